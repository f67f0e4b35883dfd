#pragma once

#include <string>
#include <string_view>
#include <vector>

// Program files (".tgo"): the text as lines, plus the encoding and line end it was read with,
// so that it is written back the same way.

enum class TTextEncoding
{
    Cp1250,
    Utf8,    // without a byte-order mark
    Utf8Bom, // EF BB BF
    Utf16LE, // FF FE
    Utf16BE, // FE FF
};

enum class TLineEnd
{
    CrLf,
    Lf,
    Cr,
    LineSeparator, // U+2028
};

struct TProgramFileFormat
{
    TTextEncoding Encoding = TTextEncoding::Utf16LE;
    TLineEnd LineEnd = TLineEnd::CrLf;
    bool FromFile = false; // false: a new program, written as UTF-16LE with CR LF
};

struct TProgramFileText
{
    std::vector<std::u16string> Lines{std::u16string()}; // never empty
    TProgramFileFormat Format;
};

// Splits a text at CR LF, LF, CR and U+2028. A final line end leaves a last empty line; an empty
// text gives one empty line. firstLineEnd (if given) receives the first kind found and is left
// unchanged when the text has none.
std::vector<std::u16string> SplitProgramLines(std::u16string_view text, TLineEnd* firstLineEnd = nullptr);

// The line end as text.
std::u16string LineEndText(TLineEnd lineEnd);

// The lines of a file's bytes, with the encoding recognised by the byte-order mark, or without
// one: UTF-8 when the bytes are valid UTF-8, otherwise code page 1250.
TProgramFileText DecodeProgramBytes(std::string_view bytes);

// The file bytes of a text. A new program (Format.FromFile false) is written as UTF-16LE with
// CR LF, any other in its remembered encoding and line end. When the text could not be read back
// the same from its encoding (code page 1250 cannot hold a character, or the bytes would be taken
// for UTF-8 or for a byte-order mark) it is written as UTF-8 with a mark instead, so nothing is
// lost. The format used, with FromFile set, goes to written if given. Lines are joined with the
// line end, so a final line end appears exactly when the last line is empty.
std::string EncodeProgramBytes(const TProgramFileText& text, TProgramFileFormat* written = nullptr);

// Reads a program file. On failure returns false, leaves out unchanged and describes the
// failure in errorUtf8.
bool ReadProgramFile(const std::string& path, TProgramFileText& out, std::string& errorUtf8);

// Writes a program file through a temporary file in the same folder that then replaces the
// target, so a failed write leaves the old file as it was and no temporary file behind. On
// success written (if given) receives the format used, with FromFile set, for the caller to
// remember.
bool WriteProgramFile(const std::string& path, const TProgramFileText& text, std::string& errorUtf8,
                      TProgramFileFormat* written = nullptr);

// The text as the program builder takes it: the lines joined with CR LF, one more CR LF, in code
// page 1250.
std::string ProgramTextForBuilder(const std::vector<std::u16string>& lines);
