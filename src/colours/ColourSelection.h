#pragma once

#include "colours/ColourList.h"

#include <string>

// Where a colour given to the picker came from; the picker does not echo it back there.
enum class TColourSource
{
    None,    // the initial colour, the screen picker
    List,    // the colour list
    Wheel,   // one of the HSL, HSV, ring or SLH pickers (the widget skips that one itself)
    Preview, // the preview
};

// What "Wybór koloru" hands back.
struct TTolmoSelectColorResult
{
    float Red = 0.0f; // 0..1
    float Green = 0.0f;
    float Blue = 0.0f;
    TColourRef Colour = 0;
    std::string Name; // code page 1250; empty for a colour without a name
    bool Accepted = false;
};

// The state of the colour dialog that is not about widgets: the list with its placeholder, the
// chosen colour, its name and the texts of the name, "Hex" and "RGB" fields. The widgets show
// these after every SetColour and guard against their own change signals.
class TTolmoColourSelection
{
public:
    // The list filled, the placeholder white, nothing chosen yet.
    TTolmoColourSelection();

    // The colour the dialog opens with, from the caller's 0..1 channels.
    static TColourRef InitialColour(double red, double green, double blue);

    // Makes the colour the chosen one, named after the first entry of that colour (a colour
    // picked by its value). Unless it came from the list, the list selects that entry (the
    // placeholder when it has no name) and the placeholder takes the colour.
    void SetColour(TColourRef colour, TColourSource source);

    // The pupil picked the entry at index of the list: its colour is chosen, and a named entry
    // keeps its own name even when an earlier entry has the same colour ("wiśniowy" stays
    // "wiśniowy", although "rdzawy" comes first). An index outside the list changes nothing.
    void ChooseListEntry(int index);

    // The result of "Wybierz" (accepted) or of cancelling.
    TTolmoSelectColorResult Result(bool accepted) const;

    // The text "Wstaw kolor ..." types at the caret; only for an accepted result.
    static std::string InsertText(const TTolmoSelectColorResult& result);

    const TColourList& List() const { return FList; }
    TColourRef SelectedColour() const { return FSelectedColour; }
    // Empty when the colour has no name.
    const std::string& SelectedName() const { return FSelectedName; }
    // The entry the list should select; only changed by colours from outside the list.
    int ListIndex() const { return FListIndex; }
    const std::string& NameField() const { return FNameField; }
    const std::string& HexField() const { return FHexField; }
    const std::string& RgbField() const { return FRgbField; }

private:
    TColourList FList;
    TColourRef FSelectedColour = TColourList::PlaceholderStart;
    std::string FSelectedName;
    int FListIndex = -1;
    std::string FNameField;
    std::string FHexField;
    std::string FRgbField;
};
