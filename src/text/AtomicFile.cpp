/*
 * Saves a file by writing the new bytes to a temporary file beside the target, flushing it to disk
 * and renaming it over the target, so the file on disk is either the old one or the new one. The
 * folder is flushed afterwards as well. Also reads whole files and turns errno values into Polish
 * messages. Every failure leaves a message in errorUtf8 and returns false.
 */
#include "text/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Retries interrupted writes and carries on after partial ones until every byte is written.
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
    // A link is followed so the rename replaces the file it points to rather than the link itself;
    // if resolving fails, the path is used as given.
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
    // The mask can only be read by setting it, so it is restored at once. Example: a mask of 022
    // gives 0644.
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
    // The temporary file sits in the target's folder so the rename stays on one filesystem;
    // mkostemp replaces the Xs in place.
    std::string tempName = (folder / ".tolmo-XXXXXX").string();

    int fd = -1;
    // Once the temporary file exists, every failure removes it.
    auto fail = [&](const char* what, int error) {
        // fd is captured by reference and set to -1 once closed, so it is never closed twice.
        if (fd >= 0)
            ::close(fd);
        ::unlink(tempName.c_str());
        errorUtf8 = "Nie można zapisać pliku " + path + " (" + what + "): " + FileErrorText(error);
        return false;
    };

    // A folder standing where the file should go is never replaced.
    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
    {
        errorUtf8 = "Nie można zapisać pliku " + path + ": " + FileErrorText(EISDIR);
        return false;
    }

    fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0)
    {
        errorUtf8 = "Nie można zapisać pliku " + path + " (plik tymczasowy): " + FileErrorText(errno);
        return false;
    }
    // The new file keeps the old one's permissions; a new file gets the usual ones.
    const mode_t mode = exists ? (old.st_mode & 07777) : NewFileMode();
    if (::fchmod(fd, mode) != 0)
        return fail("uprawnienia", errno);
    // fsync runs before the rename, so the contents are on disk before they replace the old file.
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0)
        return fail("zapis", errno);
    // A failing close can report a delayed write error, so it counts as a failed write.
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

// The reason of a failed file operation in Polish (UTF-8), as the pupil reads every other message.
std::string FileErrorText(int error)
{
    // Common errors get a short Polish reason; any other error shows its number and the system's
    // own text.
    switch (error)
    {
    case ENOENT:
        return "nie ma takiego pliku";
    case EACCES:
    case EPERM:
        return "brak uprawnień";
    case EISDIR:
        return "to jest folder";
    case ENOTDIR:
        return "część ścieżki nie jest folderem";
    case ENOSPC:
        return "brak miejsca na dysku";
    case EROFS:
        return "dysk jest tylko do odczytu";
    case ENAMETOOLONG:
        return "za długa nazwa";
    case ELOOP:
        return "zapętlone dowiązania symboliczne";
    case EIO:
        return "błąd wejścia-wyjścia";
    case EMFILE:
    case ENFILE:
        return "za dużo otwartych plików";
    case ENOMEM:
        return "brak pamięci";
    default:
        return "błąd systemu nr " + std::to_string(error) + " (" + std::strerror(error) + ")";
    }
}


bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& errorUtf8)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        errorUtf8 = "Nie można otworzyć pliku " + path + ": " + FileErrorText(errno);
        return false;
    }
    // A folder opens for reading on this system; it is refused here, where the pupil expects it.
    struct stat info {};
    // A failing fstat is not treated as an error, and reading goes on.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
    {
        ::close(fd);
        errorUtf8 = "Nie można otworzyć pliku " + path + ": " + FileErrorText(EISDIR);
        return false;
    }
    // bytes changes only once the file is open, and a read error leaves whatever was read so far.
    bytes.clear();
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            // errno is saved before close, which may change it.
            const int error = errno;
            ::close(fd);
            errorUtf8 = "Nie można odczytać pliku " + path + ": " + FileErrorText(error);
            return false;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}
