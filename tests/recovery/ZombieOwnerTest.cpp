// A recovery copy whose owner was killed but not yet reaped by its parent belongs to nobody.
#include <gtest/gtest.h>

#include "recovery/ProcessIdentity.h"
#include "recovery/RecoveryFile.h"
#include "recovery/RecoveryFolder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string StateOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? std::string() : stat.substr(close + 2, 1);
}

// A child that has ended and is left unreaped for as long as this object lives.
class Zombie
{
public:
    Zombie()
    {
        Pid = ::fork();
        if (Pid == 0)
        {
            // Waits for the parent's identity read, so the stamp is of the running child.
            ::pause();
            ::_exit(0);
        }
    }
    ~Zombie()
    {
        if (Pid > 0)
        {
            ::kill(Pid, SIGKILL);
            int status = 0;
            ::waitpid(Pid, &status, 0);
        }
    }
    // Kills the child without reaping it; false when it never showed as a zombie.
    bool Die()
    {
        ::kill(Pid, SIGKILL);
        for (int i = 0; i < 500; ++i)
        {
            if (StateOf(Pid) == "Z")
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    pid_t Pid = -1;
};

} // namespace

TEST(ZombieOwnerTest, AKilledButUnreapedOwnerHasEndedAndItsCopyIsOffered)
{
    Zombie child;
    ASSERT_GT(child.Pid, 0);
    const TProcessIdentity owner = IdentityOf(static_cast<int>(child.Pid));
    ASSERT_FALSE(owner.Stamp.empty());
    EXPECT_TRUE(IsProcessAlive(owner)) << "the child runs before it is killed";

    char pattern[] = "/tmp/tolmo-zombie-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    TRecoveryContent content;
    content.FilePath = "/home/uczeń/kwadrat.tgo";
    content.Text = u"NP 100";
    std::ofstream(folder / TRecoveryFolder::FileName(owner, 1), std::ios::binary) << RecoveryBytes(content);

    ASSERT_TRUE(child.Die());
    EXPECT_FALSE(IsProcessAlive(owner));
    EXPECT_FALSE(IsProcessAlive({owner.Pid, ""})) << "without a stamp the number alone is no proof either";

    TRecoveryFolder claimer(folder.string());
    const std::vector<TLeftRecovery> left = claimer.ClaimLeftFiles();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().Content, content);

    std::error_code ec;
    fs::remove_all(folder, ec);
}
