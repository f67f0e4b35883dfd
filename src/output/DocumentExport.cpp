/*
 * Writes a document of code page 1250 lines as HTML, LaTeX, RTF or plain text. ForEachToken splits
 * each line into coloured runs with the document's highlight scheme and carries the in-comment
 * state from line to line. Each format supplies how a run and a line end are written. HTML is
 * converted to UTF-8, LaTeX keeps the code page 1250 bytes, RTF is 7-bit with escapes, and plain
 * text goes through the program-file encoder. ExportToFile derives the name from the format's
 * extension and writes the bytes atomically.
 */
#include "output/DocumentExport.h"

#include "text/AtomicFile.h"
#include "output/TextOutputBuffer.h"
#include "text/Encoding.h"
#include "text/ProgramFile.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace {

// ExportFormatInfo indexes this array by the enum's numeric value, so the entries must stay in the
// enum's order. Each first string is a "description|pattern" filter, and the second is the
// extension ExportFileName puts on the name.
constexpr TExportFormatInfo FormatInfos[] = {
    {"Dokument tekstowy (*.txt)|*.txt", ".txt"},
    {"Dokument HTML (*.htm;*.html)|*.htm;*.html", ".html"},
    {"Plik LaTeX  (*.tex)|*.tex", ".tex"},
    {"Plik RTF (*.rtf)|*.rtf", ".rtf"},
};

// The font of the exports: Courier New, 13 pixels.
constexpr const char* FontFamily = "Courier New";
// The LaTeX and RTF sizes below are fixed numbers derived from this value, so changing it does not
// change them.
constexpr int FontPixels = 13;

std::string HexColour(const TRgb8& colour)
{
    // Eight bytes hold '#', six hex digits and the terminator; for example, {255, 128, 0} gives
    // "#FF8000".
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.R, colour.G, colour.B);
    return text;
}

// Working byte by byte is enough for UTF-8, because every byte of a multibyte sequence is 128 or
// above and never matches these characters.
std::string HtmlEscaped(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (char ch : utf8)
    {
        switch (ch)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

// Calls piece(text, kind) for every coloured run of every line and lineEnd() after each line.
template <typename Piece, typename LineEnd>
void ForEachToken(const TExportDocument& document, Piece piece, LineEnd lineEnd)
{
    // A document without a scheme falls back to the output scheme. `inComment` lives across lines
    // so that a comment spanning several lines stays coloured.
    const THighlightScheme& scheme = document.Scheme ? *document.Scheme : OutputHighlightScheme();
    bool inComment = false;
    for (const std::string& line : document.Lines)
    {
        for (const TColourToken& token : ColourLine(line, scheme, inComment))
            piece(std::string_view(line).substr(token.Start, token.Length), token.Kind, scheme);
        lineEnd();
    }
}

// Text inside LaTeX's alltt environment, where only the backslash and the braces are special.
std::string LatexBodyEscaped(std::string_view text)
{
    std::string out;
    for (char ch : text)
    {
        // In alltt, for example, "a{b}\c" becomes "a\{b\}\textbackslash{}c".
        if (ch == '\\')
            out += "\\textbackslash{}";
        else if (ch == '{' || ch == '}')
            out += std::string("\\") + ch;
        else
            out += ch;
    }
    return out;
}

// Text in ordinary LaTeX mode (the title).
std::string LatexEscaped(std::string_view text)
{
    std::string out;
    for (char ch : text)
    {
        switch (ch)
        {
        case '\\':
            out += "\\textbackslash{}";
            break;
        case '{':
        case '}':
        case '#':
        case '$':
        case '%':
        case '&':
        case '_':
            out += '\\';
            out += ch;
            break;
        // A bare ^ or ~ would start an accent; the empty group stands for nothing and so prints
        // the character alone.
        case '^':
            out += "\\^{}";
            break;
        case '~':
            out += "\\~{}";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

// RTF text: 7-bit, with every other character as a Unicode escape followed by its code page 1250
// byte for readers that know no Unicode.
std::string RtfEscaped(std::string_view text)
{
    std::string out;
    for (char ch : text)
    {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '\\' || ch == '{' || ch == '}')
        {
            out += '\\';
            out += ch;
        }
        else if (ch == '\t')
            out += "\\tab ";
        else if (byte < 32)
            continue;
        else if (byte < 128)
            out += ch;
        else
        {
            const char32_t cp = Cp1250ToCodePoint(ch);
            char escape[32];
            std::snprintf(escape, sizeof escape, "\\u%d\\'%02x", static_cast<int>(static_cast<int16_t>(cp)), byte);
            out += escape;
        }
    }
    return out;
}

} // namespace

const TExportFormatInfo& ExportFormatInfo(TExportFormat format)
{
    // The format's enum value is used directly as the array index.
    return FormatInfos[static_cast<int>(format)];
}

TExportDocument OutputDocument(const TTextOutputBuffer& output, const std::string& caption)
{
    // The buffer's lines are copied into the document.
    return {{output.Lines().begin(), output.Lines().end()}, caption, &OutputHighlightScheme()};
}

TExportDocument ProgramDocument(std::vector<std::string> lines, const std::string& caption)
{
    return {std::move(lines), caption, &ProgramHighlightScheme()};
}

std::string ExportTitle(const std::string& caption)
{
    return ExportTitlePrefix + caption;
}

std::string ExportHtml(const TExportDocument& document)
{
    std::string out;
    out += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
    // The title is converted to UTF-8 before escaping, to match the declared charset.
    out += HtmlEscaped(Cp1250ToUtf8(ExportTitle(document.Caption)));
    out += "</title>\n</head>\n<body>\n<pre style=\"font-family: '";
    out += FontFamily;
    out += "', monospace; font-size: " + std::to_string(FontPixels) + "px;\">\n";
    ForEachToken(
        document,
        [&out](std::string_view text, TTokenKind kind, const THighlightScheme& scheme) {
            // Converting each run on its own keeps characters whole, since code page 1250 uses one
            // byte per character.
            const std::string escaped = HtmlEscaped(Cp1250ToUtf8(text));
            if (kind == TTokenKind::Plain)
            {
                out += escaped;
                return;
            }
            // Only runs that are not plain get a span; plain text is written bare.
            out += "<span style=\"color: " + HexColour(scheme.ColourOf(kind)) + ";\">" + escaped + "</span>";
        },
        [&out] { out += '\n'; });
    out += "</pre>\n</body>\n</html>\n";
    return out;
}

std::string ExportLatex(const TExportDocument& document)
{
    std::string out;
    // inputenc with cp1250 lets the body keep its raw bytes. alltt keeps the spaces and line
    // breaks, and xcolor provides \textcolor.
    out += "\\documentclass{article}\n"
           "\\usepackage[cp1250]{inputenc}\n"
           "\\usepackage[T1]{fontenc}\n"
           "\\usepackage{courier}\n"
           "\\usepackage{alltt}\n"
           "\\usepackage{xcolor}\n";
    out += "\\title{" + LatexEscaped(ExportTitle(document.Caption)) + "}\n";
    // 13 pixels at 96 dots per inch.
    out += "\\begin{document}\n\\fontsize{9.75pt}{11.7pt}\\selectfont\n\\begin{alltt}\n";
    ForEachToken(
        document,
        [&out](std::string_view text, TTokenKind kind, const THighlightScheme& scheme) {
            const std::string escaped = LatexBodyEscaped(text);
            if (kind == TTokenKind::Plain)
            {
                out += escaped;
                return;
            }
            // The [RGB] model takes whole numbers from 0 to 255, which is what TRgb8 holds.
            const TRgb8 c = scheme.ColourOf(kind);
            out += "\\textcolor[RGB]{" + std::to_string(c.R) + "," + std::to_string(c.G) + "," + std::to_string(c.B)
                   + "}{" + escaped + "}";
        },
        [&out] { out += '\n'; });
    out += "\\end{alltt}\n\\end{document}\n";
    return out;
}

std::string ExportRtf(const TExportDocument& document)
{
    // This must be the same fallback ForEachToken uses, so that the colour table and the runs
    // agree.
    const THighlightScheme& scheme = document.Scheme ? *document.Scheme : OutputHighlightScheme();
    // Colour table entry n + 1 belongs to the token kind n.
    const TTokenKind kinds[] = {TTokenKind::Plain, TTokenKind::Keyword, TTokenKind::Comment, TTokenKind::Number,
                                TTokenKind::String};
    // \ansicpg1250 and \fcharset238 declare the Central European code page for the \' fallback
    // bytes.
    std::string out = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1\n";
    // The colour table opens with an empty entry 0, the reader's default, so a kind's colour sits
    // at position kind + 1.
    out += std::string("{\\fonttbl{\\f0\\fmodern\\fcharset238 ") + FontFamily + ";}}\n{\\colortbl;";
    for (TTokenKind kind : kinds)
    {
        const TRgb8 c = scheme.ColourOf(kind);
        out += "\\red" + std::to_string(c.R) + "\\green" + std::to_string(c.G) + "\\blue" + std::to_string(c.B) + ";";
    }
    out += "}\n{\\info{\\title " + RtfEscaped(ExportTitle(document.Caption)) + "}}\n";
    // Font sizes are in half points: 13 pixels are 9.75 points.
    out += "\\f0\\fs20\n";
    ForEachToken(
        document,
        [&out](std::string_view text, TTokenKind kind, const THighlightScheme&) {
            // \cf uses the kind's numeric value plus one, which matches the table only while
            // `kinds` lists the kinds in their enum order. Every run restates its colour, even
            // when it is the same as before.
            out += "\\cf" + std::to_string(static_cast<int>(kind) + 1) + " " + RtfEscaped(text);
        },
        [&out] { out += "\\par\n"; });
    out += "}\n";
    return out;
}

std::string ExportPlainText(const std::vector<std::string>& lines)
{
    // Written as a new program file is: UTF-16LE with its mark, lines joined by CR LF.
    TProgramFileText file;
    file.Lines.clear();
    for (const std::string& line : lines)
        file.Lines.push_back(Cp1250ToUtf16(line));
    // An empty document still gets one empty line to encode.
    if (file.Lines.empty())
        file.Lines.emplace_back();
    return EncodeProgramBytes(file);
}

std::string ExportBytes(TExportFormat format, const TExportDocument& document)
{
    // Text and any value not listed here fall through to plain text.
    switch (format)
    {
    case TExportFormat::Html:
        return ExportHtml(document);
    case TExportFormat::Latex:
        return ExportLatex(document);
    case TExportFormat::Rtf:
        return ExportRtf(document);
    case TExportFormat::Text:
        break;
    }
    // Plain text ignores the caption and the scheme.
    return ExportPlainText(document.Lines);
}

std::string ExportFileName(const std::string& chosen, TExportFormat format)
{
    std::filesystem::path path(chosen);
    // Any extension typed is replaced: "wykres.txt" exported as HTML becomes "wykres.html". A name
    // without an extension gets one added.
    path.replace_extension(ExportFormatInfo(format).Extension);
    return path.string();
}

bool ExportToFile(const std::string& chosen, TExportFormat format, const TExportDocument& document,
                  std::string& writtenPath, std::string& errorUtf8)
{
    // writtenPath is set before the write, so it names the target even when the write fails and
    // errorUtf8 is filled.
    writtenPath = ExportFileName(chosen, format);
    return WriteFileAtomically(writtenPath, ExportBytes(format, document), errorUtf8);
}
