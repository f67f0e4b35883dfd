/*
 * Holds the colour dialog's state: the selected colour, its list index, the hex, RGB and name
 * fields, and the name to report. SetColour updates all of them from one colour, and
 * ChooseListEntry is the list's way into it. Result and InsertText turn the final state into what
 * the caller gets.
 */
#include "colours/ColourSelection.h"

TTolmoColourSelection::TTolmoColourSelection() = default;

TColourRef TTolmoColourSelection::InitialColour(double red, double green, double blue)
{
    return MakeColourRef(ChannelByte(red), ChannelByte(green), ChannelByte(blue));
}

void TTolmoColourSelection::SetColour(TColourRef colour, TColourSource source)
{
    // A colour from outside the list moves the selection to its first matching entry, or to the
    // placeholder. The placeholder takes the colour either way.
    if (source != TColourSource::List)
    {
        const int index = FList.FirstEntryOf(colour);
        FListIndex = index >= 0 ? index : FList.PlaceholderIndex();
        FList.SetPlaceholderColour(colour);
    }
    FSelectedColour = colour;
    FHexField = ColourHexText(colour);
    FRgbField = ColourRgbText(colour);

    FSelectedName.clear();
    // This can land on the placeholder, which fills the name field with the placeholder's name but
    // leaves FSelectedName empty.
    const int named = FList.FirstEntryOf(colour);
    FNameField = named >= 0 ? FList.Entry(named).Name : std::string();
    if (named >= 0 && !FList.IsPlaceholder(named))
        FSelectedName = FList.Entry(named).Name;
}

void TTolmoColourSelection::ChooseListEntry(int index)
{
    if (index < 0 || index >= FList.Count())
        return;
    SetColour(FList.Entry(index).Colour, TColourSource::List);
    // A chosen named entry reports its own name, even when an earlier entry has the same colour.
    if (!FList.IsPlaceholder(index))
    {
        FSelectedName = FList.Entry(index).Name;
        FNameField = FSelectedName;
    }
}

TTolmoSelectColorResult TTolmoColourSelection::Result(bool accepted) const
{
    TTolmoSelectColorResult result;
    // A cancelled dialog returns the result as default-constructed, with none of the fields set
    // here.
    if (!accepted)
        return result;
    result.Colour = FSelectedColour;
    // Channels go back to 0..1: 128 gives about 0.502.
    result.Red = static_cast<float>(RedOf(FSelectedColour)) / 255.0f;
    result.Green = static_cast<float>(GreenOf(FSelectedColour)) / 255.0f;
    result.Blue = static_cast<float>(BlueOf(FSelectedColour)) / 255.0f;
    result.Name = FSelectedName;
    result.Accepted = true;
    return result;
}

std::string TTolmoColourSelection::InsertText(const TTolmoSelectColorResult& result)
{
    return result.Accepted ? ColourInsertText(result.Colour, result.Name) : std::string();
}
