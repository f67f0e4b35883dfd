#pragma once

#include <string>
#include <string_view>
#include <vector>

// The project file (".tproj"): an INI text with the sections [Project], [Options] and [Files].
// Names here are UTF-8.

struct TProjectFileContent
{
    std::string Name;                   // [Project] Name
    std::vector<std::string> FileNames; // [Files] File1 ... File<Count>, in order
};

// The project text exactly as it is stored: every line ends with CR LF, the last empty one too.
// Still UTF-8; EncodeProjectText makes the file's bytes.
std::string ProjectText(const TProjectFileContent& content);

// The file's bytes: code page 1250 when every character fits and the bytes cannot be taken for
// UTF-8, otherwise UTF-8 with a byte-order mark.
std::string EncodeProjectText(std::string_view utf8Text);

// The text of a file's bytes as UTF-8: a UTF-8 mark is skipped; a UTF-16 mark (a project saved
// as "Unicode" by a text editor) reads the text as UTF-16; bytes that are valid UTF-8 are taken
// as such, any others as code page 1250.
std::string DecodeProjectBytes(std::string_view bytes);

// Whether a text can be a project file at all: it has its [Project] section (every project file
// ever written has) and no NUL character (binary data never is text). Anything else is damaged
// or not a project, and is refused rather than opened as an empty project.
bool IsProjectText(std::string_view utf8Text);

// Reads the INI text by the usual rules: trimmed lines, empty lines and ";" comments skipped,
// section and key names compared without regard to case, the first entry of a key wins, a
// missing entry gives its default. A Count larger than the text has lines is cut to that, so a
// damaged file cannot make millions of empty entries.
TProjectFileContent ParseProjectText(std::string_view utf8Text);

// Reads and parses a project file. False (with a description of the failure) when it cannot be
// read or is not a project (MsgProjectDamaged).
bool ReadProjectFile(const std::string& path, TProjectFileContent& out, std::string& errorUtf8);

// Writes a project file through a temporary file in the same folder that then replaces the
// target, so a failed write leaves the old file as it was.
bool WriteProjectFile(const std::string& path, const TProjectFileContent& content, std::string& errorUtf8);

// Path helpers for names as the environment stores them (UTF-8).

// The bare file name: the text after the last '/' or '\' (a project made on Windows names its
// files with backslashes).
std::string BareFileName(const std::string& path);
// The folder of a path with its final separator ("" for a bare name).
std::string FolderOf(const std::string& path);
// Equal without regard to case, Polish letters included.
bool SameFileNameText(const std::string& a, const std::string& b);
// The path made absolute against the current folder and cleaned of "." and ".." parts;
// "" stays "".
std::string AbsolutePath(const std::string& path);
// The pattern with its "%d" replaced by the number.
std::string FormatNumbered(const std::string& pattern, int number);
// The extension (".tgo", ".tproj") added to a name whose bare file name has none, so that the
// file is listed by the open dialogs; a name with an extension of its own stays as typed.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);
// The name a project file records for one of its files: relative to the project's folder when
// the file lies in it or below, so a copied project folder keeps its own files; otherwise the
// full path.
std::string RecordedNameFor(const std::string& filePath, const std::string& projectPath);
// Whether the file lies in the folder of the project file or below it (compared as absolute
// paths); such files are recorded relative to the project.
bool LiesInProjectFolder(const std::string& filePath, const std::string& projectPath);
// Whether a new file can be made in the folder now (it is tried). A folder marked read-only for
// everybody counts as closed even for the superuser, who could write into it anyway.
bool FolderTakesNewFiles(const std::string& folder);
