/*
 * Splits one line of program or output text (code page 1250) into coloured runs, and builds the
 * two colour schemes that decide those runs. Each scheme is made once, on first use, and kept for
 * the rest of the run. Its word-character set and its upper-case keyword set decide which runs are
 * words and which words are keywords. ColourLine walks a line from left to right and picks one
 * token kind per step by a fixed order of tests. It carries an open block comment to the next line
 * through its flag, so lines must be coloured in order, with the flag false before the first line.
 */
#include "output/SyntaxColouring.h"

#include "text/Encoding.h"
#include "text/PolishText.h"

namespace {

// The words the program editors show as keywords, as the pupil may write them.
constexpr const char* ProgramKeywords[] = {
    "IDŹ", "NP", "PRAWO", "PW", "LEWO", "LW", "DÓŁ", "DL", "GÓRA", "GR", "PODNIEŚ", "POD", "OPUŚĆ", "OPU",
    "CZYŚĆ", "CS", "KAMERA.PRAWO", "KAMERA.PW", "KAMERA.LEWO", "KAMERA.LW", "KAMERA.GÓRA", "KAMERA.GR",
    "KAMERA.DÓŁ", "KAMERA.DŁ", "KAMERA.RESETUJ", "EKRAN.PRAWO", "EKRAN.PW", "EKRAN.LEWO", "EKRAN.LW",
    "EKRAN.GÓRA", "EKRAN.GR", "EKRAN.DÓŁ", "EKRAN.DŁ", "EKRAN.BLIŻEJ", "EKRAN.DALEJ", "EKRAN.RESETUJ",
    "EKRAN.2D", "EKRAN.3D", "EKRAN.STEREO3D", "POKAŻ.STRUKTURĘ", "POKAŻ.TEKST", "POKAŻ.GRAFIKĘ", "POKAŻ.OŚ",
    "UKRYJ.OŚ", "POKAŻ.STOS", "POKAŻ.ZMIENNE", "POKAŻ.PUNKTY.PRZERWANIA", "PROGRAM.PAUZA",
    "PROGRAM.ZATRZYMAJ", "SZYBKOŚĆ.RYSOWANIA", "TOLMO.SCHOWAJ", "TOLMO.POKAŻ", "POWTORZ", "POWTÓRZ",
    "JEZELI", "JEŻELI", "PRZECIWNIE", "OTO", "JUZ", "JUŻ", "STOP", "CZEKAJ", "PRZERWIJ", "WY", "WYNIK",
    "PRZYPISZ", "PRZYP", "NAZWIJ", "TŁO", "KOL", "KOLOR", "MAT", "MATERIAŁ", "WIELOKĄT", "GOTOWY", "WK",
    "WKG", "PISZ", "LISTA.DŁUGOŚĆ", "LISTA.ELEMENT", "LISTA.WSTAW", "LISTA.DODAJ", "LISTA.USUŃ",
    "LISTA.NADPISZ", "LISTA.POŁĄCZ",
};

// The cast to unsigned char makes the high code page bytes index positions 128 to 255 instead of a
// negative position.
void AddWordChars(std::bitset<256>& set, std::string_view chars)
{
    for (char ch : chars)
        set.set(static_cast<unsigned char>(ch));
}

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

bool IsHexDigit(char ch)
{
    return IsDigit(ch) || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
}

// The end of a number starting at i: digits, a decimal part after "," or "." and an exponent.
size_t NumberEnd(std::string_view line, size_t i)
{
    const size_t n = line.size();
    while (i < n && IsDigit(line[i]))
        ++i;
    // The separator counts only when a digit follows it, so in "3, 4" the number ends at the 3 and
    // the comma is coloured as plain text.
    if (i + 1 < n && (line[i] == ',' || line[i] == '.') && IsDigit(line[i + 1]))
    {
        ++i;
        while (i < n && IsDigit(line[i]))
            ++i;
    }
    // The exponent is taken only when a digit follows the E and its optional sign; otherwise i
    // stays before the E.
    if (i < n && (line[i] == 'E' || line[i] == 'e'))
    {
        size_t j = i + 1;
        if (j < n && (line[j] == '+' || line[j] == '-'))
            ++j;
        if (j < n && IsDigit(line[j]))
        {
            i = j;
            while (i < n && IsDigit(line[i]))
                ++i;
        }
    }
    return i;
}

// Merges the run into the previous token when that token has the same kind and ends exactly where
// this run starts, so "+ -" becomes one Plain token rather than three. Empty runs are dropped.
void Push(std::vector<TColourToken>& tokens, size_t start, size_t end, TTokenKind kind)
{
    if (end <= start)
        return;
    if (!tokens.empty() && tokens.back().Kind == kind && tokens.back().Start + tokens.back().Length == start)
    {
        tokens.back().Length += end - start;
        return;
    }
    tokens.push_back({start, end - start, kind});
}

} // namespace

// Plain, and any value outside the named kinds, takes TextColour.
TRgb8 THighlightScheme::ColourOf(TTokenKind kind) const
{
    switch (kind)
    {
    case TTokenKind::Keyword:
        return KeywordColour;
    case TTokenKind::Comment:
        return CommentColour;
    case TTokenKind::Number:
        return NumberColour;
    case TTokenKind::String:
        return StringColour;
    case TTokenKind::Plain:
        break;
    }
    return TextColour;
}

bool THighlightScheme::IsKeyword(std::string_view word) const
{
    // When the scheme has no keywords, as in the output scheme, the word is not upper-cased at
    // all. Otherwise the word is upper-cased in code page 1250 first, so "idź" finds "IDŹ".
    return !Keywords.empty() && Keywords.count(UpperCaseCp1250(std::string(word))) > 0;
}

const THighlightScheme& ProgramHighlightScheme()
{
    // The lambda runs only on the first call, and later calls return the same object.
    static const THighlightScheme scheme = [] {
        THighlightScheme s;
        AddWordChars(s.WordChars, "._0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // The Polish letters are converted first, so the set holds the code page bytes that the
        // lines actually carry.
        AddWordChars(s.WordChars, Utf8ToCp1250("ĄĆĘŁŃÓŚŻŹąćęłńóśżź"));
        std::vector<std::string> spellings;
        for (const char* keyword : ProgramKeywords)
            AddSpellingVariants(spellings, Utf8ToCp1250(keyword));
        s.Keywords.insert(spellings.begin(), spellings.end());
        return s;
    }();
    return scheme;
}

const THighlightScheme& OutputHighlightScheme()
{
    static const THighlightScheme scheme = [] {
        THighlightScheme s;
        // This set has no Polish letters, so each Polish letter in output text becomes a
        // one-character Plain step, which Push joins to the plain runs beside it.
        AddWordChars(s.WordChars, "_0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz.");
        s.NumberColour = {15, 0, 196};
        return s;
    }();
    return scheme;
}

std::vector<TColourToken> ColourLine(std::string_view line, const THighlightScheme& scheme, bool& inBlockComment)
{
    std::vector<TColourToken> tokens;
    const size_t n = line.size();
    size_t i = 0;
    while (i < n)
    {
        const size_t start = i;
        if (inBlockComment)
        {
            const size_t close = line.find("*/", i);
            i = close == std::string_view::npos ? n : close + 2;
            inBlockComment = close == std::string_view::npos;
            Push(tokens, start, i, TTokenKind::Comment);
            continue;
        }
        const char ch = line[i];
        // An apostrophe string is consumed whole before this test is reached again, so a ";"
        // inside a string does not start a comment.
        if (ch == ';')
        {
            Push(tokens, start, n, TTokenKind::Comment);
            break;
        }
        if (ch == '/' && i + 1 < n && line[i + 1] == '*')
        {
            inBlockComment = true;
            i += 2;
            Push(tokens, start, i, TTokenKind::Comment);
            continue;
        }
        if (ch == '\'')
        {
            // A doubled apostrophe stands for one inside the text.
            ++i;
            // For example, "'it''s'" becomes one String token. An unclosed string runs to the end
            // of the line and is not carried to the next line.
            for (;;)
            {
                const size_t close = line.find('\'', i);
                if (close == std::string_view::npos)
                {
                    i = n;
                    break;
                }
                i = close + 1;
                if (i < n && line[i] == '\'')
                {
                    ++i;
                    continue;
                }
                break;
            }
            Push(tokens, start, i, TTokenKind::String);
            continue;
        }
        // The digit test comes before the word test, so "12abc" gives Number "12" and then the
        // word "abc". Words may contain digits but never start with one here.
        if (IsDigit(ch))
        {
            i = NumberEnd(line, i);
            Push(tokens, start, i, TTokenKind::Number);
            continue;
        }
        // "#FF8000" and "$1F" become Number tokens. A "#" or "$" without a hex digit after it
        // falls through to a one-character plain step.
        if ((ch == '#' || ch == '$') && i + 1 < n && IsHexDigit(line[i + 1]))
        {
            ++i;
            while (i < n && IsHexDigit(line[i]))
                ++i;
            Push(tokens, start, i, TTokenKind::Number);
            continue;
        }
        if (scheme.IsWordChar(ch))
        {
            while (i < n && scheme.IsWordChar(line[i]))
                ++i;
            // The whole run is looked up, dots included, so "KAMERA.PRAWO" is checked as one word,
            // never as two.
            const bool keyword = scheme.IsKeyword(line.substr(start, i - start));
            Push(tokens, start, i, keyword ? TTokenKind::Keyword : TTokenKind::Plain);
            continue;
        }
        // A variable or word literal (":a", "\"a") is one plain run, so its name is no keyword.
        if ((ch == ':' || ch == '"') && i + 1 < n && scheme.IsWordChar(line[i + 1]))
        {
            ++i;
            while (i < n && scheme.IsWordChar(line[i]))
                ++i;
            Push(tokens, start, i, TTokenKind::Plain);
            continue;
        }
        // Any other byte is coloured as one plain character.
        ++i;
        Push(tokens, start, i, TTokenKind::Plain);
    }
    return tokens;
}
