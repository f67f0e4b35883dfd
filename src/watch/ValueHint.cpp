/*
 * Builds the hover hint for a program object: a variable expression, a list literal or a block
 * parameter. The result is four styled pieces (label, name, "=", value) with measured positions
 * and an overall size. BuildHint remembers the last object, and for a parameter also its block and
 * name, so hovering the same object again skips composing. Forget clears that memory. A variable's
 * value comes from the topmost call-stack frame of its procedure or program block.
 */
#include "watch/ValueHint.h"

#include <algorithm>

#include "interpreter/TolmoCallStack.h"
#include "model/TolmoProgram.h"

namespace
{

constexpr TArgb LabelColour = 0xFF7F7F7F;
constexpr TArgb NameColour = 0xFF000000;
constexpr TArgb ValueColour = 0xFF0000FF;
const std::string FunctionResultName = ":wynik.funkcji";

} // namespace

std::string HintVariableName(const std::string& written)
{
    // A leading double quote becomes ":", so "abc with that quote gives :abc; other names pass
    // through.
    if (!written.empty() && written[0] == '"')
        return ":" + written.substr(1);
    return written;
}

std::string FrameVariableText(const TTolmoCallStack* callStack, const TTolmoBlock* block, const std::string& name)
{
    // Branches and loop bodies use the variables of the procedure or program they stand in.
    while (block && block->Kind > bkProcedure)
        block = block->Parent;
    if (!callStack || !block)
        return "?";
    // Searches from the top, so in a recursion the most recent frame of the block wins.
    for (int i = callStack->Count() - 1; i >= 0; --i)
    {
        const TTolmoCallStackItem* frame = callStack->Items(i);
        if (frame->Block != block || !frame->Locals)
            continue;
        const int index = frame->Locals->IndexOf(name);
        if (index < 0)
            continue;
        const TTolmoObject* value = frame->Locals->ValueAt(index);
        return value ? value->AsText() : "?";
    }
    // "?" when no frame of the block holds the name.
    return "?";
}

TValueHint::TValueHint(const ITextMeasure& measure)
    : FMeasure(measure)
{
}

void TValueHint::Forget()
{
    FLastObject = nullptr;
    FLastParamBlock = nullptr;
    FLastParamName.clear();
}

bool TValueHint::BuildHint(const TTolmoProgram*, const TTolmoCallStack* callStack, const TTolmoObjectProgram* object)
{
    const auto* parameter = dynamic_cast<const TTolmoBlockParam*>(object);
    // On a repeat hover, the earlier picture is kept as it stands and reported as shown.
    if (object && object == FLastObject &&
        (!parameter || (parameter->Block == FLastParamBlock && parameter->Name == FLastParamName)))
        return true;

    FLastParamBlock = nullptr;
    FLastParamName.clear();
    const auto* expression = dynamic_cast<const TTolmoExpresion*>(object);
    if (expression && expression->ExprKind == ekVariable)
    {
        const std::string name = HintVariableName(expression->Value ? expression->Value->AsText() : std::string());
        // The function-result variable gets no hint, and the memory is cleared so a later hover is
        // checked afresh.
        if (name == FunctionResultName)
        {
            FLastObject = nullptr;
            return false;
        }
        // Items of a list literal belong to no command: their frame cannot be told.
        const TTolmoBlock* block = expression->OwnerCommand ? expression->OwnerCommand->OwnerBlock : nullptr;
        Compose("Zmienna ", name, block ? FrameVariableText(callStack, block, name) : std::string("?"));
        FLastObject = object;
        return true;
    }
    if (expression && expression->ExprKind == ekList)
    {
        std::string value = "[";
        int count = 0;
        // Takes the list from the constant value when it is a list, else from Items.
        const auto* list = dynamic_cast<const TTolmoObjectList*>(expression->Value.get());
        if (!list)
            list = expression->Items.get();
        if (list)
        {
            count = list->Count();
            // Appending stops once the text passes ListTextLimit; the cut below trims it, while
            // count still gives every item.
            for (int i = 0; i < count && value.size() <= ListTextLimit; ++i)
            {
                if (i > 0)
                    value += ", ";
                const TTolmoObject* item = list->Items(i);
                value += item ? item->AsText() : std::string();
            }
        }
        value += "]";
        if (value.size() > ListTextLimit)
            value = value.substr(0, ListTextLimit) + "...";
        // A list hint has an empty name piece.
        Compose("Lista " + std::to_string(count) + " elem. ", std::string(), value);
        FLastObject = object;
        return true;
    }
    if (parameter)
    {
        const std::string name = HintVariableName(parameter->Name);
        Compose("Parametr ", name, FrameVariableText(callStack, parameter->Block, name));
        FLastObject = object;
        FLastParamBlock = parameter->Block;
        FLastParamName = parameter->Name;
        return true;
    }
    // Any other object gets no hint and clears the memory.
    FLastObject = nullptr;
    return false;
}

void TValueHint::Compose(const std::string& label, const std::string& name, const std::string& value)
{
    struct TStyle
    {
        int Gap;
        TArgb Colour;
        bool Bold;
    };
    static constexpr TStyle styles[4] = {
        {0, LabelColour, false},
        {0, NameColour, true},
        {3, NameColour, false},
        {3, ValueColour, true},
    };
    const std::string texts[4] = {label, name, "=", value};
    // Pieces run left to right from x = 4, each after its gap. Widths 50, 20, 6 and 30 put them at
    // 4, 54, 77 and 86, giving a picture 126 pixels wide.
    int x = 4;
    for (size_t i = 0; i < 4; ++i)
    {
        THintPiece& piece = FPicture.Pieces[i];
        piece.Text = texts[i];
        piece.Gap = styles[i].Gap;
        piece.Colour = styles[i].Colour;
        piece.Bold = styles[i].Bold;
        x += piece.Gap;
        piece.Left = x;
        // Bold pieces are measured bold, so the width matches the drawn text.
        piece.Width = FMeasure.TextWidth(piece.Text, {Font.Points, piece.Bold});
        x += piece.Width;
    }
    FPicture.Width = x + 10;
    // Big print (a projector) makes the line taller than the usual 24 pixels.
    int textHeight = 0;
    for (const THintPiece& piece : FPicture.Pieces)
        textHeight = std::max(textHeight, FMeasure.TextHeight(piece.Text, {Font.Points, piece.Bold}));
    // The height never drops below 24.
    FPicture.Height = std::max(24, THintPicture::TextTop + textHeight + 3);
}
