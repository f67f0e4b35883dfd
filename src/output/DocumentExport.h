#pragma once

#include "output/SyntaxColouring.h"

#include <string>
#include <vector>

// The text shown to the pupil when an export or save fails (UTF-8).
inline constexpr const char* ExportFailedMessage = "Nie udało się zapisać pliku.";
// The document title is this prefix followed by the code window's caption.
inline constexpr const char* ExportTitlePrefix = "Tolmo 3D LOGO - ";

enum class TExportFormat
{
    Text,  // UTF-16LE with a byte-order mark, lines joined by CR LF
    Html,  // UTF-8
    Latex, // code page 1250
    Rtf,   // 7-bit, code page 1250 declared, Unicode escapes for the rest
};

// The save dialog's filter ("description|pattern", UTF-8) and the extension forced on the name.
struct TExportFormatInfo
{
    const char* Filter;
    const char* Extension;
};
const TExportFormatInfo& ExportFormatInfo(TExportFormat format);

// What is exported: the lines (code page 1250), the code window's caption and the colouring.
struct TExportDocument
{
    std::vector<std::string> Lines;
    std::string Caption;
    const THighlightScheme* Scheme = &OutputHighlightScheme();
};

class TTextOutputBuffer;

// The text output panel's lines with the panel's colouring.
TExportDocument OutputDocument(const TTextOutputBuffer& output, const std::string& caption);
// A program editor's lines with the program colouring.
TExportDocument ProgramDocument(std::vector<std::string> lines, const std::string& caption);

// "Tolmo 3D LOGO - " and the caption (code page 1250).
std::string ExportTitle(const std::string& caption);

// The file's bytes in the format; the text format has no colours and no title.
std::string ExportBytes(TExportFormat format, const TExportDocument& document);
std::string ExportHtml(const TExportDocument& document);
std::string ExportLatex(const TExportDocument& document);
std::string ExportRtf(const TExportDocument& document);
std::string ExportPlainText(const std::vector<std::string>& lines);

// The chosen file name with its extension replaced by the format's (".htm" becomes ".html"),
// or the extension added when it has none.
std::string ExportFileName(const std::string& chosen, TExportFormat format);

// Writes the document to the chosen name with the format's extension, atomically: on failure
// any old file stays as it was, false is returned and errorUtf8 says why; the caller then shows
// ExportFailedMessage. writtenPath receives the name actually written.
bool ExportToFile(const std::string& chosen, TExportFormat format, const TExportDocument& document,
                  std::string& writtenPath, std::string& errorUtf8);
