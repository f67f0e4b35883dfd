#include "recovery/ProcessIdentity.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace {

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The boot id without its dashes and line end: 32 hexadecimal digits.
std::string BootId()
{
    std::string id;
    for (char c : ReadWholeFile("/proc/sys/kernel/random/boot_id"))
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))
            id += c;
    return id;
}

// Field `number` (from 3 on) of /proc/<pid>/stat; "" when it cannot be read. The name in field 2
// may hold spaces and parentheses, so counting starts after its last ')'.
std::string StatField(int pid, int number)
{
    const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return {};
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int at = 3; at <= number; ++at)
        if (!(fields >> field))
            return {};
    return field;
}

// Field 22: clock ticks from boot to the start of the process.
std::string StartTime(int pid)
{
    std::string field = StatField(pid, 22);
    for (char c : field)
        if (c < '0' || c > '9')
            return {};
    return field;
}

// Field 3: a process that was killed but not yet reaped by its parent (Z) or is being removed (X)
// still has its number, yet runs no more.
bool HasEnded(int pid)
{
    const std::string state = StatField(pid, 3);
    return state == "Z" || state == "X";
}

bool ProcessExists(int pid)
{
    if (pid <= 0)
        return false;
    // EPERM: it runs, under another user.
    return (::kill(pid, 0) == 0 || errno == EPERM) && !HasEnded(pid);
}

} // namespace

TProcessIdentity IdentityOf(int pid)
{
    TProcessIdentity identity;
    identity.Pid = pid;
    if (pid <= 0)
        return identity;
    const std::string boot = BootId();
    const std::string start = StartTime(pid);
    if (!boot.empty() && !start.empty())
        identity.Stamp = boot + "x" + start;
    return identity;
}

const TProcessIdentity& CurrentProcess()
{
    static const TProcessIdentity self = IdentityOf(static_cast<int>(::getpid()));
    return self;
}

bool IsProcessAlive(const TProcessIdentity& owner)
{
    if (!ProcessExists(owner.Pid))
        return false;
    if (owner.Stamp.empty())
        return true;
    const TProcessIdentity now = IdentityOf(owner.Pid);
    // Without /proc nothing more can be told: a running process is taken for the owner.
    if (now.Stamp.empty())
        return ProcessExists(owner.Pid);
    return now.Stamp == owner.Stamp;
}
