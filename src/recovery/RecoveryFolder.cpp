/*
 * Manages a shared folder of recovery files whose names encode the owning process as pid, stamp
 * and number. FileName and ParseFileName convert between identity and name; NewFilePath hands out
 * unused names for this process from a counter; Write and Remove act on single files.
 * ClaimLeftFiles finds files whose owner no longer runs, renames each to a fresh name of this
 * process and reads it; since the old name vanishes with the first rename, a second environment's
 * rename of the same file fails.
 */
#include "recovery/RecoveryFolder.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view Extension = ".odzysk";

bool ParseInt(std::string_view text, int& out)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Only positive whole numbers pass, so a pid or number of 0, a sign or trailing text rejects
    // the name.
    return error == std::errc() && end == text.data() + text.size() && !text.empty() && out > 0;
}

bool IsStampText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        // An empty stamp also passes, matching FileName for an owner whose stamp could not be
        // read.
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
    });
}

// Moves the file only when the new name is free; where the file system cannot promise that, a
// plain rename does, since names of a running process are made by that process alone.
bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only an unsupported flag or call falls back; an existing target or a missing source is a
    // real refusal.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    std::error_code ec;
    if (fs::exists(to, ec))
        return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

TRecoveryFolder::TRecoveryFolder(std::string folder, TProcessIdentity self)
    : FFolder(std::move(folder))
    , FSelf(std::move(self))
{
}

std::string TRecoveryFolder::FileName(const TProcessIdentity& owner, int number)
{
    return std::to_string(owner.Pid) + "-" + owner.Stamp + "-" + std::to_string(number) + std::string(Extension);
}

bool TRecoveryFolder::ParseFileName(const std::string& bareName, TProcessIdentity& owner, int& number)
{
    std::string_view name = bareName;
    if (name.size() <= Extension.size() || !name.ends_with(Extension))
        return false;
    name.remove_suffix(Extension.size());
    // The first dash ends the pid and the last starts the number; a name with a single dash has no
    // stamp field and is refused.
    const size_t first = name.find('-');
    const size_t last = name.rfind('-');
    if (first == std::string_view::npos || first == last)
        return false;
    const std::string_view stamp = name.substr(first + 1, last - first - 1);
    int pid = 0;
    if (!ParseInt(name.substr(0, first), pid) || !ParseInt(name.substr(last + 1), number) || !IsStampText(stamp))
        return false;
    owner.Pid = pid;
    owner.Stamp = std::string(stamp);
    return true;
}

std::string TRecoveryFolder::NewFilePath()
{
    std::error_code ec;
    while (true)
    {
        // The counter advances on every call, so a path handed out earlier in this run is not
        // handed out again even before its file is written.
        const std::string path = (fs::path(FFolder) / FileName(FSelf, FNextNumber++)).string();
        if (!fs::exists(path, ec))
            return path;
    }
}

bool TRecoveryFolder::Write(const std::string& path, const TRecoveryContent& content, std::string& errorUtf8)
{
    std::error_code ec;
    if (!fs::is_directory(FFolder, ec))
    {
        fs::create_directories(FFolder, ec);
        // The texts are the user's own work: other users of a shared computer do not read them.
        fs::permissions(FFolder, fs::perms::owner_all, ec);
    }
    return WriteRecoveryFile(path, content, errorUtf8);
}

bool TRecoveryFolder::Remove(const std::string& path)
{
    // A missing file counts as removed, so removing twice is not an error.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

std::vector<TLeftRecovery> TRecoveryFolder::ClaimLeftFiles()
{
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be listed ends the scan with nothing; sorting gives the documented
    // claim order.
    for (fs::directory_iterator it(FFolder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());

    std::vector<TLeftRecovery> left;
    for (const std::string& name : names)
    {
        TProcessIdentity owner;
        int number = 0;
        if (!ParseFileName(name, owner, number) || owner == FSelf || IsProcessAlive(owner))
            continue;
        const std::string oldPath = (fs::path(FFolder) / name).string();
        TRecoveryContent content;
        // This first read only spots files of a later version, which stay under their owner's
        // name; damaged ones are still claimed and then removed.
        if (ReadRecoveryFile(oldPath, content) == TRecoveryRead::Newer)
            continue;
        const std::string path = NewFilePath();
        // Another environment that took it first wins; this one leaves it be.
        if (!RenameNoReplace(oldPath, path))
            continue;
        // The returned content comes only from the claimed path; anything not Ok there now belongs
        // to this process and is deleted.
        if (ReadRecoveryFile(path, content) != TRecoveryRead::Ok)
        {
            Remove(path);
            continue;
        }
        left.push_back({path, std::move(content)});
    }
    return left;
}
