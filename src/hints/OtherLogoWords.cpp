#include "hints/OtherLogoWords.h"

#include "hints/HintTexts.h"
#include "hints/NameSuggestions.h"

#include <unordered_map>

namespace
{

// Going back is going forward by a negative distance: never offer NP alone for it.
constexpr const char* GoBack = "Żeby Tolmo się cofnął, napisz NP z minusem, np. NP -100.";

struct TRow
{
    const char* Word;
    const char* Meant;
    const char* Advice;
};

// One row per word; words that are commands here already (PRAWO, LEWO, PODNIEŚ, OPUŚĆ, CZYŚĆ,
// CS …) need none.
constexpr TRow kRows[] = {
    // Polish turtle environments.
    {"NAPRZÓD", "NP", nullptr},
    {"DOPRZODU", "NP", nullptr},
    {"WSTECZ", "NP", GoBack},
    {"WS", "NP", GoBack},
    {"DOTYŁU", "NP", GoBack},
    {"WPRAWO", "PW", nullptr},
    {"WLEWO", "LW", nullptr},
    {"ZMAŻ", "CS", nullptr},
    {"WYCZYŚĆ", "CS", nullptr},
    {"CZYŚĆEKRAN", "CS", nullptr},
    {"CZYŚĆ.EKRAN", "CS", nullptr},
    {"NAPISZ", "PISZ", nullptr},
    {"WYPISZ", "PISZ", nullptr},
    {"DRUKUJ", "PISZ", nullptr},
    {"USTALKOLORPISAKA", "KOLOR", nullptr},
    {"USTAL.KOLOR.PISAKA", "KOLOR", nullptr},
    {"KOLORPISAKA", "KOLOR", nullptr},
    {"KOLOR.PISAKA", "KOLOR", nullptr},
    {"UKP", "KOLOR", nullptr},
    // "KOLOR PISAKA czerwony": the middle word reads as a colour name.
    {"PISAKA", "KOLOR", "Kolor pisaka zmienia samo KOLOR, np. KOLOR czerwony."},
    {"USTALKOLORTŁA", "TŁO", nullptr},
    {"KOLORTŁA", "TŁO", nullptr},
    {"KOLOR.TŁA", "TŁO", nullptr},
    {"SCHOWAJŻÓŁWIA", "TOLMO.SCHOWAJ", nullptr},
    {"SCHOWAJ.ŻÓŁWIA", "TOLMO.SCHOWAJ", nullptr},
    {"UKRYJŻÓŁWIA", "TOLMO.SCHOWAJ", nullptr},
    {"SŻ", "TOLMO.SCHOWAJ", nullptr},
    {"POKAŻŻÓŁWIA", "TOLMO.POKAŻ", nullptr},
    {"POKAŻ.ŻÓŁWIA", "TOLMO.POKAŻ", nullptr},
    {"PŻ", "TOLMO.POKAŻ", nullptr},
    {"POWTARZAJ", "POWTÓRZ", nullptr},
    {"JEŚLI", "JEŻELI", nullptr},
    {"NIECH", "PRZYPISZ", nullptr},
    {"KONIEC", "JUŻ", nullptr},
    // English Logo.
    {"FORWARD", "NP", nullptr},
    {"FD", "NP", nullptr},
    {"BACK", "NP", GoBack},
    {"BACKWARD", "NP", GoBack},
    {"BK", "NP", GoBack},
    {"RIGHT", "PW", nullptr},
    {"RT", "PW", nullptr},
    {"LEFT", "LW", nullptr},
    {"LT", "LW", nullptr},
    {"PENUP", "POD", nullptr},
    {"PU", "POD", nullptr},
    {"PENDOWN", "OPU", nullptr},
    {"PD", "OPU", nullptr},
    {"CLEARSCREEN", "CS", nullptr},
    {"HIDETURTLE", "TOLMO.SCHOWAJ", nullptr},
    {"HT", "TOLMO.SCHOWAJ", nullptr},
    {"SHOWTURTLE", "TOLMO.POKAŻ", nullptr},
    {"ST", "TOLMO.POKAŻ", nullptr},
    {"SETPENCOLOR", "KOLOR", nullptr},
    {"SETPC", "KOLOR", nullptr},
    {"REPEAT", "POWTÓRZ", nullptr},
    {"PRINT", "PISZ", nullptr},
    {"TO", "OTO", nullptr},
    {"END", "JUŻ", nullptr},
    {"IF", "JEŻELI", nullptr},
    {"MAKE", "PRZYPISZ", nullptr},
    {"WAIT", "CZEKAJ", nullptr},
    {"OUTPUT", "WYNIK", nullptr},
    {"OP", "WYNIK", nullptr},
};

} // namespace

const std::vector<TOtherLogoWord>& OtherLogoWords()
{
    static const std::vector<TOtherLogoWord> words = [] {
        std::vector<TOtherLogoWord> list;
        for (const TRow& row : kRows)
            list.push_back({Cp1250(row.Word), Cp1250(row.Meant), row.Advice ? Cp1250(row.Advice) : std::string()});
        return list;
    }();
    return words;
}

const TOtherLogoWord* FindOtherLogoWord(std::string_view word)
{
    static const std::unordered_map<std::string, const TOtherLogoWord*> byName = [] {
        std::unordered_map<std::string, const TOtherLogoWord*> map;
        for (const TOtherLogoWord& entry : OtherLogoWords())
            map.emplace(ComparableName(entry.Word), &entry);
        return map;
    }();
    const auto found = byName.find(ComparableName(word));
    return found == byName.end() ? nullptr : found->second;
}

std::string CommandSuggestion(std::string_view word, const std::vector<std::string>& candidates)
{
    if (const TOtherLogoWord* entry = FindOtherLogoWord(word))
        return entry->Advice.empty() ? SuggestionText({entry->Meant}) : entry->Advice;
    return SuggestionText(NearestNames(word, candidates));
}
