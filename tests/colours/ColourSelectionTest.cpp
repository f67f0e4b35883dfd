/*
 * Tests the model behind choosing a colour. TColourList holds the named colours in table order and
 * then one placeholder entry, and TTolmoColourSelection keeps the chosen colour, its name, the
 * list index and the name, hex and RGB fields. A colour set from a wheel takes the name of the
 * first entry with that value, or no name at all, while an entry picked from the list keeps its
 * own name. The placeholder takes on the last colour chosen that no entry has. Result makes an
 * accepted or cancelled result, and InsertText turns it into the name, the hex code, or nothing.
 */
#include <gtest/gtest.h>

#include "colours/ColourSelection.h"
#include "graphics/NamedColours.h"
#include "text/Encoding.h"

#include <string>

namespace {

// The list's names are in code page 1250; converting them lets the expectations be written as
// UTF-8 literals.
std::string Utf8(const std::string& cp1250)
{
    return Cp1250ToUtf8(cp1250);
}

TEST(ColourList, HoldsTheNamedColoursInTableOrderAndThenThePlaceholder)
{
    const TColourList list;
    // One entry for each named colour, plus the placeholder at the end.
    ASSERT_EQ(list.Count(), kNamedColourCount + 1);
    EXPECT_EQ(Utf8(list.Entry(0).Name), "akwamaryna");
    EXPECT_EQ(list.Entry(0).Colour, MakeColourRef(0x7F, 0xFF, 0xD4));
    EXPECT_EQ(Utf8(list.Entry(10).Name), "biały");
    // Index 10 and the last named index are both biały, so a name may appear more than once in the
    // table.
    EXPECT_EQ(Utf8(list.Entry(kNamedColourCount - 1).Name), "biały");
    EXPECT_EQ(Utf8(list.Entry(list.PlaceholderIndex()).Name), "[Brak nazwy]");
    EXPECT_EQ(list.Entry(list.PlaceholderIndex()).Colour, MakeColourRef(255, 255, 255));
    // Looking up the name and looking up the first entry of its colour give the same index, so
    // stare złoto is the first entry with that value.
    EXPECT_EQ(list.NamedEntry(Utf8ToCp1250("stare złoto")), list.FirstNamedEntryOf(MakeColourRef(0xCF, 0xB5, 0x3B)));
    // The placeholder's label is not a name that NamedEntry finds.
    EXPECT_EQ(list.NamedEntry("[Brak nazwy]"), -1);
}

TEST(ColourList, PacksRedLowAndKeepsTheLowByteOfRoundedChannels)
{
    // Red is the low byte: 0x12, 0x34, 0x56 pack to 0x563412.
    EXPECT_EQ(MakeColourRef(0x12, 0x34, 0x56), 0x563412u);
    struct Case
    {
        double Channel;
        int Byte;
    };
    // A channel is multiplied by 255 and rounded, and only the low byte is kept: 0.5 gives 127.5
    // and so 128, -1/255 gives -1 whose low byte is 255, 256/255 gives 256 whose low byte is 0,
    // and 1e30 is expected to give 0.
    const Case cases[] = {{0.0, 0}, {1.0, 255}, {0.5, 128}, {128.0 / 255.0, 128}, {-1.0 / 255.0, 255},
                          {256.0 / 255.0, 0}, {1e30, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ChannelByte(c.Channel), c.Byte) << c.Channel;
}

TEST(ColourSelection, FieldsForAColourFromAWheel)
{
    struct Case
    {
        TColourRef Colour;
        const char* Name; // UTF-8
        // What the name field shows: the name, or the placeholder's label when there is none.
        const char* NameField;
        const char* Hex;
        const char* Rgb;
        // What InsertText gives for an accepted result: the name, or the hex code when the colour
        // has no name.
        const char* Inserted;
    };
    const Case cases[] = {
        {MakeColourRef(255, 0, 0), "czerwony", "czerwony", "#FF0000", "255 0 0", "czerwony"},
        // Two entries share the colour: the earlier one wins.
        {MakeColourRef(255, 0, 255), "fuksja", "fuksja", "#FF00FF", "255 0 255", "fuksja"},
        {MakeColourRef(255, 255, 255), "biały", "biały", "#FFFFFF", "255 255 255", "biały"},
        {MakeColourRef(255, 128, 0), "tycjan", "tycjan", "#FF8000", "255 128 0", "tycjan"},
        {MakeColourRef(0xCF, 0xB5, 0x3B), "stare złoto", "stare złoto", "#CFB53B", "207 181 59", "stare złoto"},
        // No entry has it: the placeholder is shown but its name never becomes the colour's.
        {MakeColourRef(18, 52, 86), "", "[Brak nazwy]", "#123456", "18 52 86", "#123456"},
        {MakeColourRef(0, 0, 1), "", "[Brak nazwy]", "#000001", "0 0 1", "#000001"},
    };
    for (const Case& c : cases)
    {
        // A fresh selection for each case, so no placeholder colour is carried over from an
        // earlier case.
        TTolmoColourSelection selection;
        selection.SetColour(c.Colour, TColourSource::Wheel);
        EXPECT_EQ(Utf8(selection.SelectedName()), c.Name) << c.Hex;
        EXPECT_EQ(Utf8(selection.NameField()), c.NameField) << c.Hex;
        EXPECT_EQ(selection.HexField(), c.Hex);
        EXPECT_EQ(selection.RgbField(), c.Rgb) << c.Hex;
        // The entry at ListIndex shows the same text as the name field, placeholder label
        // included.
        EXPECT_EQ(Utf8(selection.List().Entry(selection.ListIndex()).Name), c.NameField) << c.Hex;
        EXPECT_EQ(Utf8(TTolmoColourSelection::InsertText(selection.Result(true))), c.Inserted);
    }
}

TEST(ColourSelection, ThePlaceholderCarriesTheLastColourChosenOutsideTheList)
{
    TTolmoColourSelection selection;
    const TColourList& list = selection.List();
    selection.SetColour(MakeColourRef(18, 52, 86), TColourSource::Wheel);
    EXPECT_EQ(selection.ListIndex(), list.PlaceholderIndex());
    EXPECT_EQ(list.Entry(list.PlaceholderIndex()).Colour, MakeColourRef(18, 52, 86));

    // Picking a named entry in the list leaves the placeholder and the list's selection alone.
    const int magenta = list.NamedEntry("magenta");
    ASSERT_GT(magenta, 0);
    selection.ChooseListEntry(magenta);
    // ListIndex stays on the placeholder, so choosing a named entry does not move the list's own
    // selection.
    EXPECT_EQ(selection.ListIndex(), list.PlaceholderIndex());
    EXPECT_EQ(list.Entry(list.PlaceholderIndex()).Colour, MakeColourRef(18, 52, 86));
    EXPECT_EQ(selection.SelectedName(), "magenta");

    // Picking the placeholder itself chooses its colour, still without a name.
    selection.ChooseListEntry(list.PlaceholderIndex());
    // An empty name means the colour has none; the hex field still shows the colour the
    // placeholder carries.
    EXPECT_EQ(selection.SelectedName(), "");
    EXPECT_EQ(selection.HexField(), "#123456");
}

TEST(ColourSelection, AColourPickedByNameKeepsThatNameAndOnePickedByValueTakesTheFirst)
{
    const struct
    {
        const char* Picked; // in the list
        // Name of the first entry in the table with the picked entry's colour.
        const char* FirstOfItsColour;
    } cases[] = {
        {"wiśniowy", "rdzawy"},
        {"magenta", "fuksja"},
        {"rdzawy", "rdzawy"},
    };
    for (const auto& c : cases)
    {
        TTolmoColourSelection selection;
        const int entry = selection.List().NamedEntry(Utf8ToCp1250(c.Picked));
        ASSERT_GE(entry, 0) << c.Picked;
        selection.ChooseListEntry(entry);
        EXPECT_EQ(Utf8(selection.SelectedName()), c.Picked);
        EXPECT_EQ(Utf8(selection.NameField()), c.Picked);
        EXPECT_EQ(Utf8(TTolmoColourSelection::InsertText(selection.Result(true))), c.Picked);

        // The same colour from a wheel has no name of its own to keep.
        selection.SetColour(selection.SelectedColour(), TColourSource::Wheel);
        EXPECT_EQ(Utf8(selection.SelectedName()), c.FirstOfItsColour) << c.Picked;
    }
}

TEST(ColourSelection, OpensOnTheTurtlesPenColourAndCancelInsertsNothing)
{
    TTolmoColourSelection selection;
    // InitialColour takes the pen's channels in 0..1; a green of 128/255 becomes byte 128, which
    // gives the value listed as tycjan.
    const TColourRef start = TTolmoColourSelection::InitialColour(1.0, 128.0 / 255.0, 0.0);
    // Starting from TColourSource::None, the colour is named and placed in the list as a wheel
    // colour would be.
    selection.SetColour(start, TColourSource::None);
    EXPECT_EQ(selection.SelectedName(), "tycjan");
    EXPECT_EQ(Utf8(selection.List().Entry(selection.ListIndex()).Name), "tycjan");

    const TTolmoSelectColorResult accepted = selection.Result(true);
    EXPECT_TRUE(accepted.Accepted);
    // Result turns bytes back into 0..1 values, so 128 becomes 128/255 and not 0.5.
    EXPECT_FLOAT_EQ(accepted.Red, 1.0f);
    EXPECT_FLOAT_EQ(accepted.Green, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(accepted.Blue, 0.0f);

    const TTolmoSelectColorResult cancelled = selection.Result(false);
    EXPECT_FALSE(cancelled.Accepted);
    // A cancelled result inserts nothing, even though the selection still holds tycjan.
    EXPECT_EQ(TTolmoColourSelection::InsertText(cancelled), "");
}

} // namespace
