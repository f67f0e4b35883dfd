/*
 * Highlights program text in a QScintilla editor by assigning each UTF-8 byte one of five styles:
 * default, comment, keyword, number and string. styleText widens the requested range back to a
 * line start and reads those bytes from the editor. It hands them to StyleBytes, which scans them
 * once and reports where block comments are still open. That per-line state is stored in the
 * editor so the next call can resume in the middle of a comment. Multi-byte characters are
 * converted to code page 1250 by DecodeAt, so that word characters and keywords are tested on
 * single bytes.
 */
#include "ide/code/TolmoLexer.h"

#include "editing/EditorWords.h"
#include "text/Encoding.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QFont>

namespace {

// One decoded character: its single code-page byte plus how far the scan must advance.
struct TDecoded
{
    char Cp1250; // the character in code page 1250, CpUnrepresentable when it has none
    int Length;  // its bytes in UTF-8
};

// One character of UTF-8 at i; a broken sequence counts byte by byte.
TDecoded DecodeAt(const QByteArray& s, int i)
{
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80)
        return {static_cast<char>(lead), 1};
    // The lead byte gives the sequence length, for example 0xC5 gives 2 and 0xE2 gives 3. A stray
    // continuation byte (0x80–0xBF) counts as 1.
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A sequence cut off by the end of the range shrinks to one byte so the read never runs past
    // the buffer.
    if (i + length > s.size())
        length = 1;
    const std::string cp = Utf8ToCp1250(std::string_view(s.constData() + i, length));
    // Anything that does not convert to exactly one byte is skipped one byte at a time as a
    // non-word character.
    if (cp.size() != 1)
        return {CpUnrepresentable, 1};
    return {cp[0], length};
}

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

bool IsHexDigit(char ch)
{
    return IsDigit(ch) || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
}

} // namespace

TTolmoLexer::TTolmoLexer(QObject* parent)
    : QsciLexerCustom(parent)
{
}

const char* TTolmoLexer::language() const
{
    return "Tolmo";
}

QString TTolmoLexer::description(int style) const
{
    switch (style)
    {
    case Default: return QStringLiteral("Default");
    case Comment: return QStringLiteral("Comment");
    case Keyword: return QStringLiteral("Keyword");
    case Number: return QStringLiteral("Number");
    case String: return QStringLiteral("String");
    default: return QString();
    }
}

QColor TTolmoLexer::defaultColor(int style) const
{
    switch (style)
    {
    case Comment: return QColor(0, 113, 0);
    case Keyword: return QColor(0, 0, 255);
    case Number: return QColor(64, 0, 128);
    case String: return QColor(0, 64, 0);
    default: return QColor(0, 0, 0);
    }
}

// Every style starts from BaseFont, so a changed base font keeps keywords bold and comments
// italic.
QFont TTolmoLexer::defaultFont(int style) const
{
    QFont font = BaseFont;
    if (style == Keyword)
        font.setBold(true);
    if (style == Comment)
        font.setItalic(true);
    return font;
}

void TTolmoLexer::SetBaseFont(const QFont& font)
{
    BaseFont = font;
    // The loop relies on Default through String being consecutive style numbers.
    for (int style = Default; style <= String; ++style)
        setFont(defaultFont(style), style);
    setDefaultFont(font);
}

const char* TTolmoLexer::wordCharacters() const
{
    // Bytes from 0x80 up (the Polish letters in UTF-8) are word characters of the editor anyway.
    return "._0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
}

// Returns one style per input byte. inBlockComment is read as the state at the start and left as
// the state at the end. lineEnds, when given, gets one flag per line break, true when a block
// comment is still open after it.
std::vector<char> TTolmoLexer::StyleBytes(const QByteArray& s, bool& inBlockComment,
                                          std::vector<bool>* lineEnds)
{
    std::vector<char> styles(s.size(), Default);
    const int n = static_cast<int>(s.size());
    auto fill = [&](int from, int to, char style)
    {
        for (int k = from; k < to; ++k)
            styles[k] = style;
    };
    // CRLF counts as one break, at its '\n'. A lone '\r' counts on its own.
    auto lineBreakAt = [&](int k) { return s[k] == '\n' || (s[k] == '\r' && (k + 1 >= n || s[k + 1] != '\n')); };

    int i = 0;
    while (i < n)
    {
        if (inBlockComment)
        {
            const int start = i;
            while (i < n && !(s[i] == '*' && i + 1 < n && s[i + 1] == '/'))
            {
                // A line ending inside the comment records that the comment carries over to the
                // next line.
                if (lineEnds && lineBreakAt(i))
                    lineEnds->push_back(true);
                ++i;
            }
            if (i < n)
            {
                i += 2;
                inBlockComment = false;
            }
            // An unclosed comment styles the rest of the bytes and leaves the flag set for the
            // following lines.
            fill(start, i, Comment);
            continue;
        }

        const char ch = s[i];
        if (lineBreakAt(i))
        {
            if (lineEnds)
                lineEnds->push_back(false);
            ++i;
            continue;
        }
        if (ch == '/' && i + 1 < n && s[i + 1] == '*')
        {
            fill(i, i + 2, Comment);
            i += 2;
            inBlockComment = true;
            continue;
        }
        if (ch == ';')
        {
            const int start = i;
            while (i < n && s[i] != '\r' && s[i] != '\n')
                ++i;
            fill(start, i, Comment);
            continue;
        }
        if (ch == '\'')
        {
            // A doubled apostrophe stands for one inside the text; a string never spans lines.
            const int start = i++;
            while (i < n && s[i] != '\r' && s[i] != '\n')
            {
                if (s[i] == '\'')
                {
                    if (i + 1 < n && s[i + 1] == '\'')
                    {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            fill(start, i, String);
            continue;
        }
        // "$1F" and "#ff" are hex numbers. A '$' or '#' without a hex digit after it falls through
        // to the other cases.
        if ((ch == '$' || ch == '#') && i + 1 < n && IsHexDigit(s[i + 1]))
        {
            const int start = i++;
            while (i < n && IsHexDigit(s[i]))
                ++i;
            fill(start, i, Number);
            continue;
        }
        if (IsDigit(ch))
        {
            const int start = i;
            while (i < n && IsDigit(s[i]))
                ++i;
            // A fraction needs a digit after the separator: "3,5" is one number, while in "3."
            // only the 3 is.
            if (i + 1 < n && (s[i] == '.' || s[i] == ',') && IsDigit(s[i + 1]))
            {
                ++i;
                while (i < n && IsDigit(s[i]))
                    ++i;
            }
            // For an exponent such as "2E-3", the digits are required. In "1e+" the exponent is
            // not taken, and the following loop swallows the "e" unstyled.
            if (i + 1 < n && (s[i] == 'E' || s[i] == 'e'))
            {
                int k = i + 1;
                if (k < n && (s[k] == '+' || s[k] == '-'))
                    ++k;
                if (k < n && IsDigit(s[k]))
                {
                    i = k;
                    while (i < n && IsDigit(s[i]))
                        ++i;
                }
            }
            fill(start, i, Number);
            // What follows a number without a break belongs to no word of its own ("3D").
            while (i < n)
            {
                const TDecoded d = DecodeAt(s, i);
                if (!IsWordCharacter(d.Cp1250))
                    break;
                i += d.Length;
            }
            continue;
        }

        const TDecoded first = DecodeAt(s, i);
        if (IsWordCharacter(first.Cp1250))
        {
            const int start = i;
            std::string word;
            while (i < n)
            {
                const TDecoded d = DecodeAt(s, i);
                if (!IsWordCharacter(d.Cp1250))
                    break;
                word += d.Cp1250;
                i += d.Length;
            }
            // After ':' or '"' the word names a variable, even when it is spelled like a command.
            const bool variable = start > 0 && (s[start - 1] == ':' || s[start - 1] == '"');
            if (!variable && IsHighlighterKeyword(word))
                fill(start, i, Keyword);
            continue;
        }
        // A character that begins no token is skipped unstyled, by its full UTF-8 length.
        i += first.Length;
    }
    return styles;
}

void TTolmoLexer::styleText(int start, int end)
{
    QsciScintilla* ed = editor();
    if (!ed || end <= start)
        return;
    // Restart at a line's start, where the stored line state says whether a comment is open.
    const int firstLine = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
    start = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, firstLine));
    bool inBlockComment = firstLine > 0
        && ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, firstLine - 1) != 0;

    // One extra byte holds the terminating NUL that SCI_GETTEXTRANGE writes. The resize drops it.
    QByteArray bytes(end - start + 1, '\0');
    ed->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, end, bytes.data());
    bytes.resize(end - start);

    std::vector<bool> lineEnds;
    const std::vector<char> styles = StyleBytes(bytes, inBlockComment, &lineEnds);
    for (size_t k = 0; k < lineEnds.size(); ++k)
    {
        // Flag k describes the end of line firstLine + k, which is the state the next styling pass
        // reads for the line after it.
        ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(firstLine + k),
                          static_cast<long>(lineEnds[k] ? 1 : 0));
    }

    // Equal neighbouring styles are sent as one run, so styles D D K K K become setStyling(2,
    // Default) followed by setStyling(3, Keyword).
    startStyling(start);
    size_t run = 0;
    while (run < styles.size())
    {
        size_t next = run;
        while (next < styles.size() && styles[next] == styles[run])
            ++next;
        setStyling(static_cast<int>(next - run), styles[run]);
        run = next;
    }
}
