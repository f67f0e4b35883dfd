/*
 * Tests the parameter list, an ordered list of name and value pairs that reports each change
 * through OnChange, frees the values it owns and writes itself out as text. The fixture's callback
 * checks the sender and counts notifications in Changes. Values built with the Destroyed counter
 * let each test count exactly which values the list frees. Program objects such as commands can be
 * stored as values, but the list never frees them.
 */
#include "model/TolmoParams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "model/TolmoObjectAtomValue.h"
#include "model/TolmoProgram.h"

namespace
{

class ParamsList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test compares Changes with the number of notifications an operation must send, so
        // a change that notified twice, or not at all, shows up in the count.
        List.OnChange = [this](TTolmoParamsList* sender) {
            EXPECT_EQ(sender, &List);
            ++Changes;
        };
    }

    TTolmoParamsList List;
    int Changes = 0;
    int Destroyed = 0;
};

TEST_F(ParamsList, AddKeepsTheFirstValueOfAName)
{
    auto* first = new TCounted(Destroyed, "1");
    // The positions 5 and 8 become the item's StartPos and EndPos, checked below.
    EXPECT_TRUE(List.Add(":bok", first, 5, 8));
    EXPECT_EQ(Changes, 1);

    TCounted second(Destroyed, "2"); // stays with the caller
    // A second value for a taken name is refused: Add returns false, sends no notification and
    // leaves the pointer with the caller, so the stack object is never freed.
    EXPECT_FALSE(List.Add(":bok", &second, 1, 1));
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(List.Count(), 1);
    EXPECT_EQ(List.Find(":bok"), first);
    EXPECT_EQ(List.Items(0)->StartPos, 5);
    EXPECT_EQ(List.Items(0)->EndPos, 8);

    // With the unique_ptr overload, ownership moves only when Add succeeds: after the refusal
    // `third` still holds its value, after the success it is null.
    std::unique_ptr<TTolmoObject> third = std::make_unique<TTolmoObjectInteger>(3);
    EXPECT_FALSE(List.Add(":bok", third));
    EXPECT_NE(third, nullptr);
    EXPECT_TRUE(List.Add(":kat", third));
    EXPECT_EQ(third, nullptr);
    EXPECT_EQ(List.ValuesText(false), "1, 3");
    EXPECT_EQ(Destroyed, 0);
}

TEST_F(ParamsList, LookupsAreExactAndSafeOutOfRange)
{
    List.Add(":bok", new TTolmoObjectInteger(1));
    List.Add(":kat", new TTolmoObjectInteger(2));
    EXPECT_EQ(List.IndexOf(":bok"), 0);
    EXPECT_EQ(List.IndexOf(":kat"), 1);
    // Names match exactly: both letter case and the leading colon count.
    EXPECT_EQ(List.IndexOf(":BOK"), -1);
    EXPECT_EQ(List.IndexOf("bok"), -1);
    EXPECT_EQ(List.Find(":BOK"), nullptr);
    EXPECT_EQ(List.NameAt(1), ":kat");
    EXPECT_EQ(List.ValueAt(1)->AsText(), "2");
    // Indices below zero and at or past Count give an empty name and null pointers instead of
    // throwing.
    for (const int outside : {-1, 2, 100})
    {
        EXPECT_EQ(List.NameAt(outside), "");
        EXPECT_EQ(List.ValueAt(outside), nullptr);
        EXPECT_EQ(List.Items(outside), nullptr);
    }
}

TEST_F(ParamsList, SetValueReplacesAndFreesTheOldValue)
{
    List.SetValue(":x", new TCounted(Destroyed, "old"));
    EXPECT_EQ(Changes, 2); // a new name notifies twice
    // An item created by SetValue has no source position, so both ends are -1.
    EXPECT_EQ(List.Items(0)->StartPos, -1);
    EXPECT_EQ(List.Items(0)->EndPos, -1);

    auto* replacement = new TCounted(Destroyed, "new");
    List.SetValue(":x", replacement);
    EXPECT_EQ(Changes, 3);
    // Replacing a value notifies once and frees the value that was replaced.
    EXPECT_EQ(Destroyed, 1);
    EXPECT_EQ(List.Count(), 1);
    EXPECT_EQ(List.Find(":x"), replacement);

    // Storing the value the slot already holds keeps it alive.
    List.SetValue(":x", replacement);
    EXPECT_EQ(Destroyed, 1);
    EXPECT_EQ(List.Find(":x")->AsText(), "new");

    List.SetValue(":y", std::make_unique<TTolmoObjectInteger>(5));
    EXPECT_EQ(List.Find(":y")->AsText(), "5");
}

TEST_F(ParamsList, ClearFreesValuesButNotProgramObjects)
{
    TTolmoCommand command; // a colour-name command taken as an argument belongs to its program
    command.Name = "czerwony";
    // One owned value, one program object and one null value, so Clear meets each case.
    List.Add("0", new TCounted(Destroyed));
    List.Add("1", &command);
    List.Add("2", nullptr);
    Changes = 0;
    List.Clear();
    // Clear sends a single notification for the whole list, not one per item.
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(List.Count(), 0);
    EXPECT_EQ(Destroyed, 1);
    EXPECT_EQ(command.Name, "czerwony");

    // Neither replacing nor destroying the list frees a program object.
    List.SetValue(":c", &command);
    List.SetValue(":c", new TTolmoObjectInteger(1));
    List.Add(":d", &command);
    List.Clear(); // before the command goes out of scope
    EXPECT_EQ(command.Name, "czerwony");
}

TEST_F(ParamsList, DestructionFreesValuesWithoutNotifying)
{
    bool notified = false;
    {
        TTolmoParamsList list;
        list.Add(":a", new TCounted(Destroyed));
        // The callback is set after the Add, so only the list's destruction could trigger it.
        list.OnChange = [&notified](TTolmoParamsList*) { notified = true; };
    }
    EXPECT_FALSE(notified);
    EXPECT_EQ(Destroyed, 1);
}

TEST_F(ParamsList, TextForms)
{
    TSeparatorGuard guard(',');
    EXPECT_EQ(List.ValuesText(true), "");
    EXPECT_EQ(List.ValuesText(false), "");
    EXPECT_EQ(List.ListingText(), "");

    List.Add(":a", new TTolmoObjectInteger(1));
    List.Add(":b", new TTolmoObjectString("x"));
    List.Add(":c", new TTolmoObjectFloat(2.5));
    // ValuesText(true) writes "name=value" pairs separated by "\r"; with the guard set to ',' the
    // float 2.5 is written "2,5".
    EXPECT_EQ(List.ValuesText(true), ":a=1\r:b=x\r:c=2,5");
    EXPECT_EQ(List.ValuesText(false), "1, x, 2,5");
    EXPECT_EQ(List.ListingText(), ":a = 1; :b = x; :c = 2,5");

    List.Add(":d", nullptr);
    // A null value is listed as "?".
    EXPECT_EQ(List.ListingText(), ":a = 1; :b = x; :c = 2,5; :d = ?");
    EXPECT_EQ(List.TypeName(), Cp("[Lista parametrów]"));
}

TEST_F(ParamsList, ValuesTextPutsSeparatorsOnlyAfterText)
{
    List.Add("0", new TTolmoObjectString(""));
    List.Add("1", new TTolmoObjectString(""));
    List.Add("2", new TTolmoObjectString("a"));
    List.Add("3", new TTolmoObjectString(""));
    List.Add("4", new TTolmoObjectString("b"));
    // A separator goes in only once some text has been written: "", "" add nothing, "a" gives "a",
    // then "" gives "a, " and "b" gives "a, , b".
    EXPECT_EQ(List.ValuesText(false), "a, , b");
    EXPECT_EQ(List.ValuesText(true), "0=\r1=\r2=a\r3=\r4=b");
}

// ReverseTail keeps the first item in place and reverses the rest: a, b, c, d becomes a, d, c, b;
// lists of two or fewer items stay as they are.
TEST_F(ParamsList, ReverseTail)
{
    const struct
    {
        std::vector<std::string> Names;
        std::string Expected;
    } cases[] = {
        {{"a", "b", "c", "d"}, "a = ?; d = ?; c = ?; b = ?"},
        {{"a", "b"}, "a = ?; b = ?"},
        {{"a"}, "a = ?"},
        {{}, ""},
    };
    for (const auto& c : cases)
    {
        TTolmoParamsList list;
        for (const std::string& name : c.Names)
            list.Add(name, nullptr);
        list.ReverseTail();
        EXPECT_EQ(list.ListingText(), c.Expected);
    }
}

TEST_F(ParamsList, ItemsAreProgramObjects)
{
    List.Add(":a", nullptr);
    // The list's items are program objects, but an atom value and a null pointer are not.
    EXPECT_TRUE(IsProgramObject(List.Items(0)));
    TTolmoObjectInteger value(1);
    EXPECT_FALSE(IsProgramObject(&value));
    EXPECT_FALSE(IsProgramObject(nullptr));
}

} // namespace
