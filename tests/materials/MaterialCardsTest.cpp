#include "materials/MaterialCards.h"

#include "text/Encoding.h"

#include <gtest/gtest.h>

namespace {

std::string Cp(const char* utf8)
{
    return Utf8ToCp1250(utf8);
}

TEST(MaterialCards, SearchKeepsNamesContainingTheTrimmedTextInAnyCase)
{
    struct Case
    {
        const char* Name;
        const char* Search;
        bool Kept;
    };
    const Case cases[] = {
        {"CEGŁA", "ce", true},          // anywhere, lower-case text
        {"LICE", "ce", true},           // at the end
        {"DREWNO", "ce", false},
        {"CEGŁA", "  gł\t", true},      // blanks around the text do not count, Polish letters upper-cased
        {"CEGŁA", "gl", false},         // Ł is not L
        {"KAMIEŃ", "mień", true},
        {"WODA", "", true},             // nothing typed: every card
        {"WODA", "   ", true},
        {"WODA", "wodaa", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesMaterialSearch(Cp(c.Name), Cp(c.Search)), c.Kept) << c.Name << " / '" << c.Search << "'";
}

TEST(MaterialCards, CompletionNameFindsItsCardWithoutRegardToCase)
{
    const std::vector<std::string> names = {Cp("CEGŁA"), Cp("DREWNO"), Cp("KAMIEŃ")};
    EXPECT_EQ(FindMaterialCard(names, Cp("DREWNO")), 1);
    EXPECT_EQ(FindMaterialCard(names, Cp("cegła")), 0);
    EXPECT_EQ(FindMaterialCard(names, Cp("Kamień")), 2);
    // A colour name of the same list, or a part of a name, selects nothing.
    EXPECT_EQ(FindMaterialCard(names, Cp("czerwony")), -1);
    EXPECT_EQ(FindMaterialCard(names, Cp("DREW")), -1);
    EXPECT_EQ(FindMaterialCard(names, ""), -1);
}

} // namespace
