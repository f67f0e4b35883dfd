/*
 * Tests the recovery copies kept beside open files. RecoveryBytes and ParseRecoveryBytes must
 * round-trip content exactly and report any shortened, altered or foreign bytes as Damaged. A
 * newer format version is reported as Newer. Process identities pair a pid with a start stamp, so
 * a reused pid does not count as the old owner. TRecoveryFolder names each copy by owner and
 * number. It writes by whole replacement, removes idempotently and claims only files whose owner
 * has ended. The helpers fork a reaped child for an ended pid, plant raw files and list folder
 * names sorted.
 */
#include <gtest/gtest.h>

#include "recovery/ProcessIdentity.h"
#include "recovery/RecoveryFile.h"
#include "recovery/RecoveryFolder.h"
#include "text/Encoding.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Non-ASCII paths and a text mixing CRLF and LF line ends, so the round trip must keep every byte.
TRecoveryContent Sample()
{
    TRecoveryContent content;
    content.FilePath = "/home/uczeń/programy/kółko.tgo";
    content.ProjectPath = "/home/uczeń/programy/szkoła.tproj";
    content.Text = Utf8ToUtf16("OTO kółko\r\n  POWTÓRZ 36 [NP 10 PW 10]\r\nJUŻ\n");
    return content;
}

// A process id that ran once and has ended.
int EndedPid()
{
    // The child exits at once and is reaped by waitpid, so the returned pid names no running
    // process unless the system reuses it.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<int>(child);
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    // Writes raw bytes, so tests can plant files of any content under any name.
    std::ofstream(path, std::ios::binary) << bytes;
}

class TempFolder
{
public:
    TempFolder()
    {
        char pattern[] = "/tmp/tolmo-recovery-XXXXXX";
        // mkdtemp replaces the XXXXXX in place, and Path takes the resulting name.
        Path = ::mkdtemp(pattern);
    }
    ~TempFolder()
    {
        // The error_code overload keeps the destructor from throwing.
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
    fs::path Path;
};

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    // Directory order is unspecified, hence the sort.
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(RecoveryFileTest, WhatIsWrittenIsReadBackExactly)
{
    std::vector<TRecoveryContent> cases;
    cases.push_back(Sample());
    TRecoveryContent untitled;
    untitled.FilePath = "plik3.tgo";
    untitled.Untitled = true;
    cases.push_back(untitled); // empty text, no project
    TRecoveryContent odd = Sample();
    odd.FilePath = "/tmp/a\\b\nc\rd tekst 5.tgo"; // separators and line breaks a path may hold
    odd.ProjectPath = "\\\\serwer\\n\\projekt.tproj";
    // Appending char16_t(0) to a std::u16string puts a NUL inside the text; a single literal would
    // have ended there.
    odd.Text = std::u16string(u"tekst 3\nsuma 0\n") + char16_t(0) + u"koniec\\n";
    cases.push_back(odd);

    for (const TRecoveryContent& content : cases)
    {
        TRecoveryContent read;
        ASSERT_EQ(ParseRecoveryBytes(RecoveryBytes(content), read), TRecoveryRead::Ok) << content.FilePath;
        EXPECT_EQ(read, content) << content.FilePath;
    }
}

TEST(RecoveryFileTest, AFileCutShortOrChangedIsNeverTakenForWhole)
{
    const std::string bytes = RecoveryBytes(Sample());
    TRecoveryContent read;
    // Every proper prefix, the empty one included, must be rejected, so a write cut off at any
    // byte is never taken for a whole file.
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_EQ(ParseRecoveryBytes(bytes.substr(0, length), read), TRecoveryRead::Damaged) << length;
    EXPECT_EQ(ParseRecoveryBytes(bytes + "x", read), TRecoveryRead::Damaged);

    std::string changed = bytes;
    // A single flipped bit five bytes from the end must also be detected.
    changed[changed.size() - 5] ^= 0x01;
    EXPECT_EQ(ParseRecoveryBytes(changed, read), TRecoveryRead::Damaged);

    // Damaged cases: empty input, a plain program text, a non-numeric version, no path line, and a
    // path holding an unrecognised backslash sequence. Version 2 is Newer whatever follows it.
    const struct
    {
        std::string Bytes;
        TRecoveryRead Expected;
    } headers[] = {
        {"", TRecoveryRead::Damaged},
        {"OTO kwadrat\nJUŻ\n", TRecoveryRead::Damaged},
        {"TOLMO3D-ODZYSK x\ntekst 0\n", TRecoveryRead::Damaged},
        {"TOLMO3D-ODZYSK 1\nbez-nazwy 0\nsuma cbf29ce484222325\ntekst 0\n", TRecoveryRead::Damaged}, // no path
        {"TOLMO3D-ODZYSK 1\nplik a\\q.tgo\nbez-nazwy 0\nsuma cbf29ce484222325\ntekst 0\n", TRecoveryRead::Damaged},
        {"TOLMO3D-ODZYSK 2\nwhatever a later version writes", TRecoveryRead::Newer},
        // A key this version does not know is passed over.
        {"TOLMO3D-ODZYSK 1\nplik a.tgo\nkursor 12\nbez-nazwy 1\nsuma cbf29ce484222325\ntekst 0\n", TRecoveryRead::Ok},
    };
    for (const auto& header : headers)
        EXPECT_EQ(ParseRecoveryBytes(header.Bytes, read), header.Expected) << header.Bytes;
    // read still holds what the last, Ok, header parsed into it.
    EXPECT_EQ(read.FilePath, "a.tgo");
    EXPECT_TRUE(read.Untitled);
}

TEST(ProcessIdentityTest, OnlyTheSameStartOfTheSameProcessIsAlive)
{
    const TProcessIdentity& self = CurrentProcess();
    EXPECT_EQ(self.Pid, static_cast<int>(::getpid()));
    ASSERT_FALSE(self.Stamp.empty()) << "the start of a process should be readable under Linux";
    EXPECT_TRUE(IsProcessAlive(self));
    EXPECT_EQ(IdentityOf(self.Pid), self);

    // The same number after a reboot, or given to a later process, is another owner.
    EXPECT_FALSE(IsProcessAlive({self.Pid, "0123456789abcdef0123456789abcdefx1"}));
    EXPECT_FALSE(IsProcessAlive({EndedPid(), ""}));
    EXPECT_FALSE(IsProcessAlive({0, ""}));
    EXPECT_FALSE(IsProcessAlive({-1, ""}));
    // With no start recorded, a running process of that number is all there is to go by.
    EXPECT_TRUE(IsProcessAlive({self.Pid, ""}));
}

TEST(RecoveryFolderTest, NamesCarryTheOwnerAndAreNeverReused)
{
    TempFolder temp;
    TRecoveryFolder folder(temp.Path.string());
    const std::string first = folder.NewFilePath();
    std::string error;
    ASSERT_TRUE(folder.Write(first, Sample(), error)) << error;
    // The first path has been written, so the next number differs.
    const std::string second = folder.NewFilePath();
    EXPECT_NE(first, second);
    // A number already taken on disk (by an earlier object of this process) is skipped.
    TRecoveryFolder again(temp.Path.string());
    EXPECT_NE(again.NewFilePath(), first);

    TProcessIdentity owner;
    int number = 0;
    ASSERT_TRUE(TRecoveryFolder::ParseFileName(fs::path(first).filename().string(), owner, number));
    EXPECT_EQ(owner, CurrentProcess());
    EXPECT_EQ(number, 1);
    // Unrelated files, temporary-looking names and near-misses of the owner and number form must
    // not be parsed as recovery files.
    for (const char* other : {"notatki.txt", ".tolmo-a1b2c3", "12-abc-1.odzysk~", "x-abc-1.odzysk", "12-a-b-0.odzysk",
                              "12-AB-1.odzysk", ".odzysk", "12-1.odzysk"})
        EXPECT_FALSE(TRecoveryFolder::ParseFileName(other, owner, number)) << other;
}

TEST(RecoveryFolderTest, TheFolderIsMadeForItsUserOnlyAndWritesReplaceWhole)
{
    TempFolder temp;
    const fs::path inner = temp.Path / "dane" / "odzysk";
    // Both levels of inner are missing and must be created by Write.
    TRecoveryFolder folder(inner.string());
    const std::string path = folder.NewFilePath();
    std::string error;
    ASSERT_TRUE(folder.Write(path, Sample(), error)) << error;
    // Only the owner's rwx bits may be set on the created folder.
    EXPECT_EQ(fs::status(inner).permissions() & fs::perms::all, fs::perms::owner_all);

    TRecoveryContent later = Sample();
    later.Text = u"IDŹ 1";
    ASSERT_TRUE(folder.Write(path, later, error)) << error;
    TRecoveryContent read;
    ASSERT_EQ(ReadRecoveryFile(path, read), TRecoveryRead::Ok);
    EXPECT_EQ(read, later);
    // One entry after two writes means the replacement leaves no temporary file behind.
    EXPECT_EQ(Names(inner).size(), 1u) << "no temporary file stays behind";

    EXPECT_TRUE(folder.Remove(path));
    EXPECT_TRUE(folder.Remove(path)) << "a file already gone counts as removed";
    EXPECT_TRUE(Names(inner).empty());

    // A file in the way of the folder: the write fails and says so.
    WriteBytes(temp.Path / "plik", "x");
    // A regular file stands where a parent folder must go, so the folder cannot be created.
    TRecoveryFolder blocked((temp.Path / "plik" / "odzysk").string());
    EXPECT_FALSE(blocked.Write(blocked.NewFilePath(), Sample(), error));
    EXPECT_FALSE(error.empty());
}

TEST(RecoveryFolderTest, OnlyFilesOfEndedOwnersAreClaimedAndEachByOneEnvironment)
{
    TempFolder temp;
    const std::string dir = temp.Path.string();
    // ended has a reaped pid and no stamp. rebooted reuses this process's pid with a foreign
    // stamp, so it also counts as ended.
    const TProcessIdentity ended{EndedPid(), ""};
    const TProcessIdentity rebooted{CurrentProcess().Pid, "0123456789abcdef0123456789abcdefx7"};
    // Another environment still running: the process that started these tests.
    const TProcessIdentity running = IdentityOf(static_cast<int>(::getppid()));
    ASSERT_TRUE(IsProcessAlive(running));

    TRecoveryContent untitled;
    untitled.FilePath = "plik1.tgo";
    untitled.Untitled = true;
    untitled.Text = u"NP 100";
    // Claimable: ended #1 and rebooted #4. Not claimable: running #2 (owner alive), ended #2
    // (truncated, deleted), ended #3 (newer version, kept) and an unrelated file.
    WriteBytes(temp.Path / TRecoveryFolder::FileName(ended, 1), RecoveryBytes(Sample()));
    WriteBytes(temp.Path / TRecoveryFolder::FileName(rebooted, 4), RecoveryBytes(untitled));
    WriteBytes(temp.Path / TRecoveryFolder::FileName(running, 2), RecoveryBytes(Sample()));
    const std::string damaged = TRecoveryFolder::FileName(ended, 2);
    WriteBytes(temp.Path / damaged, RecoveryBytes(Sample()).substr(0, 40));
    const std::string newer = TRecoveryFolder::FileName(ended, 3);
    WriteBytes(temp.Path / newer, "TOLMO3D-ODZYSK 9\n");
    WriteBytes(temp.Path / "notatki.txt", "nie nasze");

    const TProcessIdentity claimer = CurrentProcess();
    TRecoveryFolder folder(dir);
    const std::vector<TLeftRecovery> left = folder.ClaimLeftFiles();

    ASSERT_EQ(left.size(), 2u);
    std::vector<TRecoveryContent> contents{left[0].Content, left[1].Content};
    EXPECT_NE(std::find(contents.begin(), contents.end(), Sample()), contents.end());
    EXPECT_NE(std::find(contents.begin(), contents.end(), untitled), contents.end());
    for (const TLeftRecovery& file : left)
    {
        TProcessIdentity owner;
        int number = 0;
        ASSERT_TRUE(fs::exists(file.Path));
        ASSERT_TRUE(TRecoveryFolder::ParseFileName(fs::path(file.Path).filename().string(), owner, number));
        // Claiming renames each file under the claimer's identity, so the files are no longer free
        // once the claimer runs.
        EXPECT_EQ(owner, claimer) << "a claimed file carries its new owner's name";
    }
    const std::vector<std::string> names = Names(temp.Path);
    EXPECT_EQ(std::count(names.begin(), names.end(), damaged), 0) << "an unreadable file of an ended owner goes";
    EXPECT_EQ(std::count(names.begin(), names.end(), newer), 1) << "a later version's file is left for it";
    EXPECT_EQ(std::count(names.begin(), names.end(), TRecoveryFolder::FileName(running, 2)), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "notatki.txt"), 1);

    // A third environment finds nothing more: the claimer still runs.
    TRecoveryFolder third(dir, {claimer.Pid, "0123456789abcdef0123456789abcdefx8"});
    // The third object shares the claimer's pid but not its stamp. The claimed files name the real
    // claimer, which is alive, so nothing is free.
    EXPECT_TRUE(third.ClaimLeftFiles().empty());
    // A folder that does not exist holds nothing.
    EXPECT_TRUE(TRecoveryFolder((temp.Path / "brak").string()).ClaimLeftFiles().empty());
}
