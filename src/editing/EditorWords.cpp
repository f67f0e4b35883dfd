/*
 * Keyword and word-character tables are written in UTF-8 and converted to code page 1250 on first
 * use, into function-local statics. HighlighterKeywords is built from BaseKeywords, and KeywordSet
 * is built from HighlighterKeywords. IsHighlighterKeyword therefore finds every spelling that list
 * holds. IsWordCharacter searches the converted character text.
 */
#include "editing/EditorWords.h"

#include "text/Encoding.h"
#include "text/PolishText.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Written in UTF-8 for the reader; converted to code page 1250 once.
constexpr const char* kKeywordsUtf8[] = {
    "IDŹ", "NP", "PRAWO", "PW", "LEWO", "LW", "DÓŁ", "DL", "GÓRA", "GR", "PODNIEŚ", "POD",
    "OPUŚĆ", "OPU", "CZYŚĆ", "CS", "KAMERA.PRAWO", "KAMERA.PW", "KAMERA.LEWO", "KAMERA.LW",
    "KAMERA.GÓRA", "KAMERA.GR", "KAMERA.DÓŁ", "KAMERA.DŁ", "KAMERA.RESETUJ", "EKRAN.PRAWO",
    "EKRAN.PW", "EKRAN.LEWO", "EKRAN.LW", "EKRAN.GÓRA", "EKRAN.GR", "EKRAN.DÓŁ", "EKRAN.DŁ",
    "EKRAN.BLIŻEJ", "EKRAN.DALEJ", "EKRAN.RESETUJ", "EKRAN.2D", "EKRAN.3D", "EKRAN.STEREO3D",
    "POKAŻ.STRUKTURĘ", "POKAŻ.TEKST", "POKAŻ.GRAFIKĘ", "POKAŻ.OŚ", "UKRYJ.OŚ", "POKAŻ.STOS",
    "POKAŻ.ZMIENNE", "POKAŻ.PUNKTY.PRZERWANIA", "PROGRAM.PAUZA", "PROGRAM.ZATRZYMAJ",
    "SZYBKOŚĆ.RYSOWANIA", "TOLMO.SCHOWAJ", "TOLMO.POKAŻ", "POWTORZ", "POWTÓRZ", "JEZELI",
    "JEŻELI", "PRZECIWNIE", "OTO", "JUZ", "JUŻ", "STOP", "CZEKAJ", "PRZERWIJ", "WY", "WYNIK",
    "PRZYPISZ", "PRZYP", "NAZWIJ", "TŁO", "KOL", "KOLOR", "MAT", "MATERIAŁ", "WIELOKĄT",
    "GOTOWY", "WK", "WKG", "PISZ", "LISTA.DŁUGOŚĆ", "LISTA.ELEMENT", "LISTA.WSTAW",
    "LISTA.DODAJ", "LISTA.USUŃ", "LISTA.NADPISZ", "LISTA.POŁĄCZ",
};

// The list commands that return a value.
constexpr const char* kFunctionKeywordsUtf8[] = {"LISTA.DŁUGOŚĆ", "LISTA.ELEMENT", "LISTA.POŁĄCZ"};

// After conversion each Polish letter is a single byte, so a single char can be looked up in this
// text.
constexpr const char* kWordCharactersUtf8 =
    "._0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZĄĆĘŁŃÓŚŻŹabcdefghijklmnopqrstuvwxyząćęłńóśżź";

const std::string& WordCharacterText()
{
    static const std::string text = Utf8ToCp1250(kWordCharactersUtf8);
    return text;
}

const std::unordered_set<std::string>& KeywordSet()
{
    // The set holds the upper-case spellings, including the folded ones, so a lookup needs only
    // upper-casing, not folding.
    static const std::unordered_set<std::string> set(HighlighterKeywords().begin(),
                                                     HighlighterKeywords().end());
    return set;
}

} // namespace

const std::vector<std::string>& BaseKeywords()
{
    static const std::vector<std::string> list = []
    {
        std::vector<std::string> words;
        for (const char* w : kKeywordsUtf8)
            words.push_back(Utf8ToCp1250(w));
        return words;
    }();
    return list;
}

const std::vector<std::string>& HighlighterKeywords()
{
    static const std::vector<std::string> list = []
    {
        std::vector<std::string> words;
        for (const std::string& w : BaseKeywords())
            AddSpellingVariants(words, w);
        return words;
    }();
    return list;
}

bool IsHighlighterKeyword(std::string_view word)
{
    // Only the case is changed here. A word written without its Polish marks is found because the
    // set already holds that spelling.
    return KeywordSet().count(UpperCaseCp1250(std::string(word))) != 0;
}

std::vector<std::string> FunctionNames()
{
    std::vector<std::string> names;
    for (const char* w : kFunctionKeywordsUtf8)
    {
        std::string name = Utf8ToCp1250(w);
        for (char& ch : name)
            FoldPolishLetter(ch);
        names.push_back(name);
    }
    return names;
}

std::string_view WordCharacters()
{
    return WordCharacterText();
}

bool IsWordCharacter(char ch)
{
    // The search is linear over the converted character text, made once by WordCharacterText.
    return ch != '\0' && WordCharacterText().find(ch) != std::string::npos;
}

int CommandEstimate(std::string_view text)
{
    // The unsigned cast keeps bytes 128 and above, which include the Polish letters, from counting
    // as white space.
    auto isWhite = [](char ch) { return static_cast<unsigned char>(ch) < 33; };
    size_t first = 0;
    size_t last = text.size();
    while (first < last && isWhite(text[first]))
        ++first;
    while (last > first && isWhite(text[last - 1]))
        --last;
    const auto spaces = std::count(text.begin() + first, text.begin() + last, ' ');
    // Integer division: "IDZ 10 PRAWO 90 IDZ 10" has 5 spaces, giving (5+1)/5 = 1. Text with fewer
    // than 4 spaces, including empty text, gives 0.
    return static_cast<int>((spaces + 1) / 5);
}
