/*
 * Drives OfferCompletion with the text before and after the caret, plus the program's materials
 * and procedure names. It checks the slot found, the word to replace, the list title, the entry
 * order and whether OpensByItself lets the list open unasked. Further tests pin which names may
 * appear at all: only single-word colour and material names, procedures as ProcedureNames reads
 * them from OTO lines, and commands the command handler understands, in Polish spelling. Text
 * under test is CP1250; literals are written in UTF-8 and converted.
 */
#include "commands/CommandHandler.h"
#include "editing/CompletionOffer.h"
#include "editing/EditorWords.h"
#include "graphics/NamedColours.h"
#include "text/Encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{

std::string Cp(const char* utf8)
{
    return Utf8ToCp1250(utf8);
}

std::vector<std::string> Names(const TCompletionOffer& offer)
{
    std::vector<std::string> names;
    for (const TCompletionEntry& e : offer.Entries)
        names.push_back(Cp1250ToUtf8(e.Name));
    return names;
}

// Two procedures, KWADRAT then POWIERZCHNIA, read from a small program, and three materials, one
// of them with a Polish letter.
TCompletionSources Sources()
{
    TCompletionSources sources;
    sources.Materials = {Cp("CEGŁA"), "DREWNO", "TRAWA"};
    sources.Procedures = ProcedureNames(Cp("OTO KWADRAT :bok\r\nJUŻ\r\nOTO POWIERZCHNIA\r\nJUŻ\r\n"));
    return sources;
}

// What the list holds for the text around the caret, and whether it opens without being asked.
TEST(CompletionOffer, FollowsTheWordAndTheCommandBeforeIt)
{
    using S = TCompletionSlot;
    const struct
    {
        const char* Before;
        const char* After;
        S Slot;
        const char* Word;
        std::vector<std::string> First; // the first names offered, in order
        bool Opens;
    } cases[] = {
        // A space and a pause after a number offer nothing by themselves.
        {"NP 100 ", "", S::Command, "", {"KWADRAT", "POWIERZCHNIA", "IDŹ", "NP"}, false},
        {"KOLOR ", "", S::Colour, "", {"akwamaryna"}, false},
        // Colours after KOLOR, before the commands with the same beginning.
        {"KOLOR cz", "", S::Colour, "cz", {"czarny", "czekoladowy"}, true},
        {"kol CZ", "", S::Colour, "CZ", {"czarny", "czekoladowy"}, true},
        {"KOLOR czerwony zi", "", S::Colour, "zi", {"zieleń_butelkowa"}, true},
        {"NP 10 KOLOR czerwony PW 90 KOLOR zie", "", S::Colour, "zie", {"zieleń_butelkowa"}, true},
        {"TŁO gra", "", S::Colour, "gra", {"grafitowy", "granatowy"}, true},
        {"TLO czerwony zi", "", S::Command, "zi", {}, false},
        {"POWTÓRZ 4 [KOLOR zo", "", S::Colour, "zo", {"żółty"}, true},
        {"KOLOR żó", "", S::Colour, "żó", {"żółty"}, true},
        {"KOLOR ż", "", S::Colour, "ż", {"zieleń_butelkowa"}, false}, // ż folds to z
        // Materials after MATERIAŁ, then what else begins so.
        {"MAT tr", "", S::Material, "tr", {"TRAWA"}, true},
        {"MATERIAŁ ce", "", S::Material, "ce", {"CEGŁA"}, true},
        {"MAT cz", "", S::Material, "cz", {"CZYŚĆ", "CZEKAJ"}, true},
        // Commands with their Polish letters, and the program's own procedures first.
        {"POW", "", S::Command, "POW", {"POWIERZCHNIA", "POWTÓRZ"}, true},
        {"  jez", "", S::Command, "jez", {"JEŻELI"}, true},
        {"POWTÓRZ 4 [kw", "", S::Command, "kw", {"KWADRAT"}, true},
        {"pokaż.st", "", S::Command, "pokaż.st", {"POKAŻ.STRUKTURĘ", "POKAŻ.STOS"}, true},
        {"PISZ 'ala' ko", "", S::Command, "ko", {"KOL", "KOLOR"}, true},
        // A whole name, one letter or nothing to complete: no list by itself.
        {"NP", "", S::Command, "NP", {"NP"}, false},
        {"PW", "", S::Command, "PW", {"PW"}, false},
        {"K", "", S::Command, "K", {"KWADRAT", "KAMERA.PRAWO"}, false},
        {"xyz", "", S::Command, "xyz", {}, false},
        // The caret inside a word: the list replaces the whole word, but only on demand.
        {"KOL", "OR 5", S::Command, "KOL", {"KOL", "KOLOR"}, false},
        // Where no name belongs.
        {"; KOLOR cz", "", S::Nothing, "", {}, false},
        {"NP 10 ; ko", "", S::Nothing, "", {}, false},
        {"PISZ 'ala ko", "", S::Nothing, "", {}, false},
        {"PISZ 'it''s ko", "", S::Nothing, "", {}, false},
        {"NP :bo", "", S::Nothing, "", {}, false},
        {"PRZYPISZ \"bo", "", S::Nothing, "", {}, false},
        {"NP :", "", S::Nothing, "", {}, false},
        {"OTO KW", "", S::Nothing, "", {}, false},
        {"NP 10", "", S::Nothing, "", {}, false},
        {"NP ", "10", S::Nothing, "", {}, false},
        {"NP $F", "", S::Nothing, "", {}, false},
    };
    const TCompletionSources sources = Sources();
    for (const auto& c : cases)
    {
        const TCompletionOffer offer = OfferCompletion(Cp(c.Before), Cp(c.After), sources);
        SCOPED_TRACE(std::string(c.Before) + "|" + c.After);
        EXPECT_EQ(offer.Slot, c.Slot);
        EXPECT_EQ(Cp1250ToUtf8(offer.Word), c.Word);
        std::vector<std::string> names = Names(offer);
        // Cases in the Command slot with an empty First list check nothing about the list, since
        // unmatched words such as xyz may still offer commands.
        if (c.First.empty() && c.Slot != S::Command)
        {
            EXPECT_TRUE(names.empty());
        }
        // Only the leading names are compared; a list shorter than First stays shorter and fails
        // the comparison.
        names.resize(std::min(names.size(), c.First.size()));
        EXPECT_EQ(names, c.First);
        EXPECT_EQ(OpensByItself(offer), c.Opens);
    }
}

TEST(CompletionOffer, KolorOffersEveryColourOnceThenTheProceduresThenTheCommands)
{
    const TCompletionOffer offer = OfferCompletion("KOLOR ", "", Sources());
    EXPECT_EQ(offer.Title, "Kolory");
    std::set<std::string> colours;
    for (int i = 0; i < kNamedColourCount; ++i)
        colours.insert(NamedColours()[i].Name);
    // "biały" stands twice in the table; three names are no single words.
    ASSERT_EQ(colours.size(), size_t(kNamedColourCount - 1));
    // These three contain a space, a hyphen or é, none of them a word character, so they cannot be
    // offered.
    for (const char* name : {"stare złoto", "lapis-lazuli", "błękit_Thénarda"})
        colours.erase(Cp(name));
    ASSERT_GT(offer.Entries.size(), colours.size() + 2);
    // The first n entries are colour-kind names from the set, where n is the number of one-word
    // colour names.
    for (size_t i = 0; i < colours.size(); ++i)
    {
        EXPECT_EQ(offer.Entries[i].Kind, ColourKindWord()) << i;
        EXPECT_EQ(colours.count(offer.Entries[i].Name), 1u) << offer.Entries[i].Name;
    }
    EXPECT_EQ(offer.Entries[colours.size()].Name, "KWADRAT");
    EXPECT_EQ(offer.Entries[colours.size()].Kind, ProcedureKindWord());
    // Two procedures come after the colours, so index n + 2 is already a command.
    EXPECT_EQ(offer.Entries[colours.size() + 2].Kind, CommandKindWord());
    // No material where a colour belongs: KOLOR CEGŁA fails when run.
    for (const TCompletionEntry& e : offer.Entries)
        EXPECT_NE(e.Kind, MaterialKindWord()) << e.Name;

    // Materiały holds ł and needs converting; the other two titles are plain ASCII.
    EXPECT_EQ(OfferCompletion("MAT ", "", Sources()).Title, Cp("Materiały"));
    EXPECT_EQ(OfferCompletion("", "", Sources()).Title, "Polecenia i procedury");
}

TEST(CompletionOffer, OnlyNamesAProgramCanHoldAsOneWordAreOffered)
{
    TCompletionSources sources = Sources();
    sources.Materials.push_back(Cp("STARA CEGŁA"));
    for (const char* before : {"KOLOR ", "MAT "})
    {
        for (const TCompletionEntry& e : OfferCompletion(before, "", sources).Entries)
        {
            // Names with a space, such as STARA CEGŁA, are dropped; each entry shows its name
            // shortened for the list.
            EXPECT_TRUE(std::all_of(e.Name.begin(), e.Name.end(), IsWordCharacter)) << Cp1250ToUtf8(e.Name);
            EXPECT_EQ(e.Display, ShortenForList(e.Name));
        }
    }
    // "stare złoto", "lapis-lazuli" and "błękit_Thénarda" stand in the colour table.
    EXPECT_TRUE(OfferCompletion("KOLOR stare", "", sources).Entries.empty());
    // lapis-lazuli is excluded for its hyphen, and nothing else begins with lapis, so even the
    // commands list stays empty.
    EXPECT_TRUE(OfferCompletion("KOLOR lapis", "", sources).Entries.empty());
    EXPECT_EQ(Names(OfferCompletion(Cp("KOLOR zieleń_v"), "", sources)), std::vector<std::string>{"zieleń_Veronese"});
    for (const TCompletionEntry& e : OfferCompletion("MAT st", "", sources).Entries)
        EXPECT_NE(e.Kind, MaterialKindWord()) << e.Name;
}

TEST(CompletionOffer, TheProceduresOfAProgramAreTheNamesAfterOto)
{
    // Only the word after OTO at a line's start counts, in any case and after spaces or a tab. OTO
    // without a name, a number, a comment, OTOCZ and OTO in mid-line add nothing. kwadrat repeats
    // KWADRAT, and the first spelling is kept.
    const std::string text = Cp("OTO KWADRAT :bok\r\n  NP :bok\r\nJUŻ\r\n  oto Trójkąt\r\nOTO\r\nOTO 12\r\n"
                                "; OTO KOMENTARZ\r\nOTOCZ X\r\nOTO kwadrat\r\n\toto\tSZLACZEK\nNP 10 OTO ŚRODEK");
    const std::vector<std::string> expected = {"KWADRAT", Cp("Trójkąt"), "SZLACZEK"};
    EXPECT_EQ(ProcedureNames(text), expected);
    EXPECT_TRUE(ProcedureNames("").empty());
}

TEST(CompletionOffer, TheCommandsAreOnesTheProgramUnderstandsWithTheirPolishLetters)
{
    const std::vector<std::string>& names = OfferedCommandNames();
    std::set<std::string> understood = {"POWTORZ", "JEZELI", "PRZECIWNIE", "OTO", "JUZ"};
    for (const std::string& name : TTolmoCommandHandler::BuiltInCommandNames())
        understood.insert(CompletionMatchForm(name));
    std::set<std::string> forms;
    for (const std::string& name : names)
    {
        EXPECT_EQ(understood.count(CompletionMatchForm(name)), 1u) << Cp1250ToUtf8(name);
        // insert reports false for a form already present, so no two offered names fold alike.
        EXPECT_TRUE(forms.insert(CompletionMatchForm(name)).second) << Cp1250ToUtf8(name);
    }
    for (const char* polish : {"POWTÓRZ", "JEŻELI", "JUŻ", "IDŹ", "TŁO", "MATERIAŁ", "POKAŻ.STRUKTURĘ"})
        EXPECT_NE(std::find(names.begin(), names.end(), Cp(polish)), names.end()) << polish;
    // The Latin-only spellings are left out because their Polish forms already cover them.
    for (const char* plain : {"POWTORZ", "JEZELI", "JUZ"})
        EXPECT_EQ(std::find(names.begin(), names.end(), plain), names.end()) << plain;
}

} // namespace
