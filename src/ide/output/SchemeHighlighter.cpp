/*
 * Colours text with a highlight scheme, both for a live QTextDocument through QSyntaxHighlighter
 * and for a document filled from scratch. Both routes convert lines to code page 1250 and run
 * ColourLine, passing a comment state from line to line. The live highlighter keeps that state in
 * Qt's block state.
 */
#include "ide/output/SchemeHighlighter.h"

#include "ide/text/QtText.h"
#include "text/Encoding.h"

#include <QTextCursor>
#include <QTextDocument>

namespace {

// The block state marks a line that ends inside a block comment; 0 means it does not.
constexpr int InsideBlockComment = 1;

QColor ToQColor(const TRgb8& colour)
{
    return QColor(colour.R, colour.G, colour.B);
}

} // namespace

TSchemeHighlighter::TSchemeHighlighter(const THighlightScheme& scheme, QTextDocument* document)
    : QSyntaxHighlighter(document)
    , FScheme(scheme)
{
}

void TSchemeHighlighter::highlightBlock(const QString& text)
{
    // Qt's previous block state is -1 before any state has been set, which counts as not being in
    // a comment.
    bool inComment = previousBlockState() == InsideBlockComment;
    if (text.isEmpty())
    {
        // An empty line passes the incoming comment state on unchanged.
        setCurrentBlockState(inComment ? InsideBlockComment : 0);
        return;
    }
    // Code page 1250 keeps one byte per character, so token positions are character positions.
    const std::string line = Utf16ToCp1250(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                               static_cast<size_t>(text.size())));
    // When the conversion changes the length, token positions would not match characters. The line
    // is then left uncoloured and the incoming state is passed on.
    if (static_cast<qsizetype>(line.size()) == text.size())
    {
        for (const TColourToken& token : ColourLine(line, FScheme, inComment))
        {
            // Plain tokens keep the editor's default format.
            if (token.Kind == TTokenKind::Plain)
                continue;
            QTextCharFormat format;
            format.setForeground(ToQColor(FScheme.ColourOf(token.Kind)));
            setFormat(static_cast<int>(token.Start), static_cast<int>(token.Length), format);
        }
    }
    // inComment here is the value ColourLine leaves after this line, which the next block reads as
    // its previous state.
    setCurrentBlockState(inComment ? InsideBlockComment : 0);
}

void FillColouredDocument(QTextDocument& document, const std::vector<std::string>& lines, const THighlightScheme& scheme,
                          const QFont& font)
{
    document.clear();
    document.setDefaultFont(font);
    QTextCursor cursor(&document);
    bool inComment = false;
    bool first = true;
    for (const std::string& line : lines)
    {
        // A block is inserted before every line but the first, so n lines give exactly n blocks
        // with no trailing empty one.
        if (!first)
            cursor.insertBlock();
        first = false;
        for (const TColourToken& token : ColourLine(line, scheme, inComment))
        {
            QTextCharFormat format;
            format.setFont(font);
            format.setForeground(ToQColor(scheme.ColourOf(token.Kind)));
            // Unlike the highlighter, Plain tokens are also written in their scheme colour,
            // because each piece of text is inserted with its own format.
            cursor.insertText(FromCp1250(line.substr(token.Start, token.Length)), format);
        }
    }
}
