#include "text/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteAll(int fd, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string ResolveTarget(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec))
    {
        std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
        if (!ec)
            return resolved.string();
    }
    return path;
}

mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& errorUtf8)
{
    const std::string target = ResolveTarget(path);
    std::filesystem::path folder = std::filesystem::path(target).parent_path();
    if (folder.empty())
        folder = ".";
    std::string tempName = (folder / ".tolmo-XXXXXX").string();

    int fd = -1;
    // Once the temporary file exists, every failure removes it.
    auto fail = [&](const char* what, int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(tempName.c_str());
        errorUtf8 = "Nie można zapisać pliku " + path + " (" + what + "): " + std::strerror(error);
        return false;
    };

    // A folder standing where the file should go is never replaced.
    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
    {
        errorUtf8 = "Nie można zapisać pliku " + path + ": " + std::strerror(EISDIR);
        return false;
    }

    fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0)
    {
        errorUtf8 = "Nie można zapisać pliku " + path + " (plik tymczasowy): " + std::strerror(errno);
        return false;
    }
    // The new file keeps the old one's permissions; a new file gets the usual ones.
    const mode_t mode = exists ? (old.st_mode & 07777) : NewFileMode();
    if (::fchmod(fd, mode) != 0)
        return fail("uprawnienia", errno);
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0)
        return fail("zapis", errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail("zapis", errno);
    if (::rename(tempName.c_str(), target.c_str()) != 0)
        return fail("zamiana", errno);
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0)
    {
        ::fsync(dirFd); // makes the rename itself durable; a failure here changes nothing
        ::close(dirFd);
    }
    return true;
}
