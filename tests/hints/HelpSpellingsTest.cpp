// The help's "Inne nazwy": every spelling of a command the language takes, so that a pupil
// without Polish keys finds POWTORZ as well as POWTÓRZ; and the words F1 finds a page by.
#include "Help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Looks a page up by Id. A missing Id records a test failure and returns the first page, so the
// caller never dereferences the end iterator.
const THelpTopic& Topic(const std::string& id)
{
    const auto& topics = HelpTopics();
    const auto found = std::find_if(topics.begin(), topics.end(), [&](const THelpTopic& t) { return t.Id == id; });
    EXPECT_NE(found, topics.end()) << id;
    return found == topics.end() ? topics.front() : *found;
}

// Words are joined with a comma and a space, with nothing before the first one; an empty list
// gives an empty string.
std::string Joined(const std::vector<std::string>& words)
{
    std::string out;
    for (const std::string& word : words)
        out += (out.empty() ? "" : ", ") + word;
    return out;
}

TEST(HelpSpellings, ListEverySpellingTheLanguageTakes)
{
    // Order matters: the title comes first, followed by the other spellings and abbreviations in
    // the order AcceptedSpellings gives them.
    const struct
    {
        const char* id;
        const char* spellings;
    } cases[] = {
        {"powtorz", "POWTÓRZ, POWTORZ"},
        {"jezeli", "JEŻELI, JEZELI"},
        {"oto", "OTO ... JUŻ, OTO ... JUZ"},
        {"idz", "IDŹ, IDZ, NP"},
        {"podnies", "PODNIEŚ, PODNIES, POD"},
        {"opusc", "OPUŚĆ, OPUŚC, OPUSĆ, OPUSC, OPU"},
        {"prawo", "PRAWO, PW"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Joined(AcceptedSpellings(Topic(c.id))), c.spellings) << c.id;
}

TEST(HelpSpellings, EveryPageHasASpellingWithoutPolishLettersAndNoneTwice)
{
    for (const THelpTopic& topic : HelpTopics())
    {
        const std::vector<std::string> spellings = AcceptedSpellings(topic);
        ASSERT_FALSE(spellings.empty()) << topic.Id;
        EXPECT_EQ(spellings.front(), topic.Title) << topic.Id;
        EXPECT_TRUE(std::any_of(spellings.begin(), spellings.end(), [](const std::string& s) {
            // Any byte of 128 or more belongs to a UTF-8 Polish letter, so only a pure ASCII
            // spelling passes.
            return std::all_of(s.begin(), s.end(), [](char ch) { return static_cast<unsigned char>(ch) < 128; });
        })) << topic.Id;
        // The set drops repeats, so equal sizes mean each spelling occurs once.
        EXPECT_EQ(std::set<std::string>(spellings.begin(), spellings.end()).size(), spellings.size()) << topic.Id;
    }
}

TEST(HelpSpellings, F1FindsAPageByEachWordOfItsSpellings)
{
    // The spellings are split into words, the ellipsis is dropped, and OTO, which both spellings
    // of its page share, is listed once.
    EXPECT_EQ(Joined(SpelledWords(Topic("oto"))), "OTO, JUŻ, JUZ");
    EXPECT_EQ(Joined(SpelledWords(Topic("idz"))), "IDŹ, IDZ, NP");
}

} // namespace
