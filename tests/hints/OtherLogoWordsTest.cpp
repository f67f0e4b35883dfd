#include "hints/OtherLogoWords.h"

#include "hints/NameSuggestions.h"
#include "hints/NameWarnings.h"
#include "text/Encoding.h"

#include <gtest/gtest.h>

#include <set>

// Every word of the table means a command or keyword of this language, and none of them is one
// already (the table would never be asked about it).
TEST(OtherLogoWords, EachWordMeansACommandHereAndIsNoneItself)
{
    std::set<std::string> spellings;
    for (const std::string& name : BuiltInSpellings())
        spellings.insert(ComparableName(name));
    std::set<std::string> words;
    for (const TOtherLogoWord& entry : OtherLogoWords())
    {
        SCOPED_TRACE(Cp1250ToUtf8(entry.Word));
        EXPECT_TRUE(spellings.count(ComparableName(entry.Meant))) << Cp1250ToUtf8(entry.Meant);
        EXPECT_FALSE(spellings.count(ComparableName(entry.Word)));
        EXPECT_TRUE(words.insert(ComparableName(entry.Word)).second) << "twice in the table";
        EXPECT_EQ(FindOtherLogoWord(entry.Word), &entry);
    }
}

// What a pupil who wrote the word is told, in the console and under the word alike; a word for
// going back is never answered with the command for going forward alone.
TEST(OtherLogoWords, ThePupilHearsWhatTheWordMeansHere)
{
    struct TCase
    {
        const char* Word;
        const char* Told;
    } cases[] = {
        {"NAPRZÓD", "Czy chodziło o: NP?"},
        {"naprzod", "Czy chodziło o: NP?"},
        {"WSTECZ", "Żeby Tolmo się cofnął, napisz NP z minusem, np. NP -100."},
        {"ws", "Żeby Tolmo się cofnął, napisz NP z minusem, np. NP -100."},
        {"BACK", "Żeby Tolmo się cofnął, napisz NP z minusem, np. NP -100."},
        {"DOTYŁU", "Żeby Tolmo się cofnął, napisz NP z minusem, np. NP -100."},
        {"ZMAŻ", "Czy chodziło o: CS?"},
        {"NAPISZ", "Czy chodziło o: PISZ?"},
        {"USTALKOLORPISAKA", "Czy chodziło o: KOLOR?"},
        {"SCHOWAJŻÓŁWIA", "Czy chodziło o: TOLMO.SCHOWAJ?"},
        {"JEŚLI", "Czy chodziło o: JEŻELI?"},
        {"REPEAT", "Czy chodziło o: POWTÓRZ?"},
        // Not in the table: the nearest names, as for any misspelt word.
        {"PRAWOO", "Czy chodziło o: PRAWO?"},
        {"zupełnieinnesłowo", ""},
    };
    for (const TCase& c : cases)
    {
        EXPECT_EQ(Cp1250ToUtf8(CommandSuggestion(Utf8ToCp1250(c.Word), BuiltInSpellings())), c.Told) << c.Word;
        EXPECT_EQ(Cp1250ToUtf8(UnknownCommandSuggestion(Utf8ToCp1250(c.Word))), c.Told) << c.Word;
    }
}
