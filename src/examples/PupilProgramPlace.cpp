#include "examples/PupilProgramPlace.h"

#include "text/AtomicFile.h"
#include "text/Encoding.h"
#include "text/ProgramFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr std::u16string_view kFallbackName = u"Zadanie";
constexpr std::string_view kExtension = ".tgo";
// Leaves room for the folder, " (99)" and the extension within any file system's limit.
constexpr size_t kMaxNameUnits = 80;
// Numbers tried before giving up on a folder full of same-named files.
constexpr int kMaxNumber = 9999;

// A character no file name can hold on Windows or Linux: what it becomes, or 0 to keep it.
char16_t Replacement(char16_t ch)
{
    if (ch == u'/' || ch == u'\\')
        return u'-';
    if (ch < 0x20 || ch == 0x7F || std::u16string_view(u"<>:\"|?*").find(ch) != std::u16string_view::npos)
        return u' ';
    return 0;
}

bool IsTrimmed(char16_t ch)
{
    return ch == u' ' || ch == u'.';
}

bool IsDeviceName(std::u16string_view name)
{
    std::string upper;
    for (char16_t ch : name)
        upper += ch < 0x80 ? static_cast<char>(ch >= u'a' && ch <= u'z' ? ch - u'a' + u'A' : ch) : '?';
    for (const char* device : {"CON", "PRN", "AUX", "NUL"})
        if (upper == device)
            return true;
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1'
           && upper[3] <= '9';
}

// The title made into a name a file can have, without extension; "" when nothing is left.
std::u16string SafeName(std::string_view text)
{
    std::u16string name;
    for (char16_t ch : Utf8ToUtf16(text))
    {
        if (const char16_t other = Replacement(ch))
            ch = other;
        // One space where several were, so the name reads as the title did.
        if (ch == u' ' && (name.empty() || name.back() == u' '))
            continue;
        name += ch;
    }
    if (name.size() > kMaxNameUnits)
    {
        size_t cut = kMaxNameUnits;
        // Never half a character written with two units.
        if (name[cut - 1] >= 0xD800 && name[cut - 1] <= 0xDBFF)
            --cut;
        name.resize(cut);
    }
    while (!name.empty() && IsTrimmed(name.back()))
        name.pop_back();
    const size_t first = std::min(name.find_first_not_of(u" ."), name.size());
    name.erase(0, first);
    if (IsDeviceName(name))
        name += u'_';
    return name;
}

using TRecord = std::vector<std::pair<std::string, std::string>>; // program name, exercise path

std::string RecordPath(const std::string& folder)
{
    return (fs::path(folder) / kAttemptRecordName).string();
}

// A record that cannot be read counts as empty: then no attempt is taken up, and new names are
// chosen beside whatever is there.
TRecord ReadRecord(const std::string& folder)
{
    TRecord record;
    std::string bytes;
    std::string error;
    if (!ReadFileBytes(RecordPath(folder), bytes, error))
        return record;
    size_t start = 0;
    while (start < bytes.size())
    {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string line = bytes.substr(start, end - start);
        start = end + 1;
        const size_t tab = line.find('\t');
        if (line.empty() || line.front() == '#' || tab == std::string::npos)
            continue;
        record.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return record;
}

bool WriteRecord(const std::string& folder, const TRecord& record, std::string& errorUtf8)
{
    std::string text = "# Tolmo 3D LOGO: the exercise each program in this folder was begun for\n";
    for (const auto& [program, exercise] : record)
        text += program + '\t' + exercise + '\n';
    return WriteFileAtomically(RecordPath(folder), text, errorUtf8);
}

// The same exercise file wherever it was opened from: its absolute path with links resolved.
std::string ExerciseKey(const std::string& exercisePath)
{
    std::error_code ec;
    fs::path key = fs::weakly_canonical(fs::absolute(exercisePath, ec), ec);
    if (ec)
        key = fs::absolute(exercisePath, ec).lexically_normal();
    return key.string();
}

// A name from the record that is one file lying in the folder, never a path leading elsewhere.
bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool IsRegularFile(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::tm LocalTimeOf(const std::string& path)
{
    std::tm local{};
    struct stat info;
    if (::stat(path.c_str(), &info) == 0)
        ::localtime_r(&info.st_mtime, &local);
    return local;
}

} // namespace

std::string ProgramNameForTitle(const std::string& title, const std::string& fallbackName)
{
    std::u16string name = SafeName(title);
    if (name.empty())
        name = SafeName(fallbackName);
    if (name.empty())
        name = kFallbackName;
    return Utf16ToUtf8(name) + std::string(kExtension);
}

std::string NumberedProgramName(const std::string& programName, int number)
{
    if (number <= 1)
        return programName;
    const std::string suffix = " (" + std::to_string(number) + ")";
    if (programName.ends_with(kExtension))
        return programName.substr(0, programName.size() - kExtension.size()) + suffix + std::string(kExtension);
    return programName + suffix;
}

std::optional<TPupilProgram> PupilProgramFor(const std::string& folder, const std::string& exercisePath,
                                             const std::string& title, const std::string& starter,
                                             std::string& errorUtf8)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec))
    {
        errorUtf8 = "Nie można utworzyć folderu " + folder + ".";
        return std::nullopt;
    }
    const std::string key = ExerciseKey(exercisePath);
    TRecord record = ReadRecord(folder);

    // The attempt begun before, if the pupil has not deleted it since.
    for (const auto& [program, exercise] : record)
    {
        const std::string path = (fs::path(folder) / program).string();
        if (exercise == key && IsPlainName(program) && IsRegularFile(path))
            return TPupilProgram{path, true, LocalTimeOf(path)};
    }

    // A new program takes the first name nobody has; creating it exclusively claims the name,
    // so a file that appeared meanwhile is never replaced.
    const std::string name = ProgramNameForTitle(title, fs::path(exercisePath).stem().string());
    for (int number = 1; number <= kMaxNumber; ++number)
    {
        const std::string programName = NumberedProgramName(name, number);
        const std::string path = (fs::path(folder) / programName).string();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            errorUtf8 = "Nie można utworzyć pliku " + path + ": " + FileErrorText(errno);
            return std::nullopt;
        }
        ::close(fd);
        TProgramFileText text;
        text.Lines = SplitProgramLines(Utf8ToUtf16(starter));
        if (!WriteProgramFile(path, text, errorUtf8))
        {
            ::unlink(path.c_str());
            return std::nullopt;
        }
        std::erase_if(record, [&](const auto& entry) { return entry.first == programName || entry.second == key; });
        record.emplace_back(programName, key);
        // Without the record the program is still there; the next opening only starts another.
        std::string recordError;
        if (key.find('\n') == std::string::npos)
            WriteRecord(folder, record, recordError);
        return TPupilProgram{path, false, {}};
    }
    errorUtf8 = "W folderze " + folder + " nie ma już wolnej nazwy dla programu.";
    return std::nullopt;
}

std::string EarlierAttemptNote(const std::tm& savedAt)
{
    static constexpr std::array<const char*, 12> kMonths = {
        "stycznia", "lutego",   "marca",     "kwietnia",    "maja",     "czerwca",
        "lipca",    "sierpnia", "września", "października", "listopada", "grudnia"};
    const int month = std::clamp(savedAt.tm_mon, 0, 11);
    char time[8];
    std::snprintf(time, sizeof time, "%d:%02d", std::clamp(savedAt.tm_hour, 0, 23), std::clamp(savedAt.tm_min, 0, 59));
    return "Otwarto Twoje wcześniejsze rozwiązanie z " + std::to_string(savedAt.tm_mday) + " " + kMonths[month] + " "
           + std::to_string(savedAt.tm_year + 1900) + ", godz. " + time + ".";
}
