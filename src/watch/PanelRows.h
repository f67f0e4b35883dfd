#pragma once

#include <string>
#include <vector>

class TTolmoBreakpoints;
class TTolmoCallStack;
class TTolmoMemoryManager;

// The rows of the three debug panels ("Stos wywołań", "Pamięć i zmienne", "Punkty przerwania i
// analizy"), built from the interpreter's stores as they stand. Texts are code page 1250. The
// stores must refer only to live program objects: a file's run is released before its program
// is rebuilt.

// A variable of a call-stack frame, shown as a child row of its frame.
struct TCallStackVariableRow
{
    std::string Name;
    std::string Value;
};

// A frame of the call stack.
struct TCallStackRow
{
    // Position of the frame in the stack, 0 being the program at the bottom.
    int FrameIndex = 0;
    // The block's line as a number (-1 when the block has none).
    int Line = -1;
    // "Linia": the block's line, empty when it is -1 or 0.
    std::string LineText;
    // "Typ": the block kind's label and the block's name ("Procedura KWADRAT").
    std::string TypeText;
    // "Parametry": the frame's variables as name = value joined by "; ", or "brak".
    std::string ParamsText;
    // Passes of a loop still to run, the current one included; "-" for other blocks.
    std::string RepeatText;
    std::vector<TCallStackVariableRow> Variables;
};

// The frames from the bottom to the top; function pre-blocks are left out. Nil gives no rows.
std::vector<TCallStackRow> CallStackRows(const TTolmoCallStack* stack);

// A global variable.
struct TMemoryRow
{
    std::string Name;
    // The value's text, at most MemoryValueLines lines (joined by "\n").
    std::string Value;
};

// Lines of a value shown in the memory panel; a longer value ends in "..." on the last one.
inline constexpr int MemoryValueLines = 4;

// The global variables in list order. Nil gives no rows.
std::vector<TMemoryRow> MemoryRows(const TTolmoMemoryManager* memory);

// Text cut to its first maxLines lines (CR LF, CR or LF end a line), joined by "\n"; when lines
// were dropped the last line kept ends in "...".
std::string FirstLines(const std::string& text, int maxLines);

// A breakpoint.
struct TBreakpointRow
{
    // Position of the breakpoint in its list, for writing the name back.
    int Index = 0;
    // "Numer lini": "Linia numer " and the marked line.
    std::string LineText;
    // "Nazwa przerwania".
    std::string Name;
};

// The breakpoints in list order. Nil gives no rows.
std::vector<TBreakpointRow> BreakpointRows(const TTolmoBreakpoints* breakpoints);

// Stores a name edited in the panel in the breakpoint at index; false (and nothing stored) when
// the index is outside the list. The list is not notified: the panel shows the text already.
bool RenameBreakpoint(TTolmoBreakpoints* breakpoints, int index, const std::string& name);
