#pragma once

#include <array>
#include <string>

#include "diagram/DiagramGeometry.h"
#include "diagram/TextMeasure.h"

class TTolmoBlock;
class TTolmoCallStack;
class TTolmoObjectProgram;
class TTolmoProgram;

// One piece of the hint's line: label, name, "=" and value.
struct THintPiece
{
    std::string Text;
    // Space before the piece.
    int Gap = 0;
    TArgb Colour = 0;
    bool Bold = false;
    // Where the piece is drawn (its top is THintPicture::TextTop) and how wide it is.
    int Left = 0;
    int Width = 0;
};

// The hint's picture: four pieces on one line over a pale yellow background.
struct THintPicture
{
    static constexpr int TextTop = 5;
    static constexpr TArgb Background = 0xFFFEFCC6;

    std::array<THintPiece, 4> Pieces;
    int Width = 0;
    int Height = 24;
};

// The value hint of the program editor: the current value of the variable, parameter or list
// literal under the mouse while a program is paused or running, read from the call stack.
class TValueHint
{
public:
    // The hint's font (Tahoma in the widget).
    static constexpr TTextFont Font{9, false};
    // A list literal's items are cut to this many characters.
    static constexpr size_t ListTextLimit = 120;

    // measure must outlive the hint.
    explicit TValueHint(const ITextMeasure& measure);

    // Prepares the hint for a program object (what the program's ObjectAt gave for the text under
    // the mouse); false when it has nothing to show. The same object as last time answers at once
    // with the picture made then. program is the file's program (unused beyond the object).
    bool BuildHint(const TTolmoProgram* program, const TTolmoCallStack* callStack, const TTolmoObjectProgram* object);
    // Forgets the last object, so that the next BuildHint reads the values afresh. Call it when
    // the program is rebuilt and when a run starts: a new object may take a freed one's address.
    void Forget();

    const THintPicture& Picture() const { return FPicture; }
    // The hint window's size.
    int HintWidth() const { return FPicture.Width; }
    int HintHeight() const { return FPicture.Height - 2; }
    // The cache key; never dereferenced.
    const void* LastObject() const { return FLastObject; }

private:
    void Compose(const std::string& label, const std::string& name, const std::string& value);

    const ITextMeasure& FMeasure;
    THintPicture FPicture;
    const void* FLastObject = nullptr;
    // The program keeps one object for every parameter a lookup finds, so a parameter is told
    // apart by its block and name as well.
    const TTolmoBlock* FLastParamBlock = nullptr;
    std::string FLastParamName;
};

// The variable name a hint shows and looks up: a leading double quote becomes ':'.
std::string HintVariableName(const std::string& written);

// The value text of the variable name in the frames of frameBlock's activation (the nearest
// procedure or the program above a branch or loop block), searched from the top of the stack
// down; "?" when no such frame has it.
std::string FrameVariableText(const TTolmoCallStack* callStack, const TTolmoBlock* block, const std::string& name);
