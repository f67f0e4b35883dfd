/*
 * Builds the rows of the debug panels from the interpreter's stores. These are call-stack frames
 * with their local variables, global variables with values cut to a few lines, and breakpoints. It
 * also writes an edited breakpoint name back. Each builder reads its store in order and returns no
 * rows for nil.
 */
#include "watch/PanelRows.h"

#include "interpreter/TolmoBreakpoints.h"
#include "interpreter/TolmoCallStack.h"
#include "interpreter/TolmoMemoryManager.h"
#include "model/TolmoProgram.h"

std::vector<TCallStackRow> CallStackRows(const TTolmoCallStack* stack)
{
    std::vector<TCallStackRow> rows;
    if (!stack)
        return rows;
    for (int i = 0; i < stack->Count(); ++i)
    {
        const TTolmoCallStackItem* frame = stack->Items(i);
        const TTolmoBlock* block = frame->Block;
        // Pre-blocks only compute function results for their command: not a place of the program.
        if (!block || block->Kind == bkFunctions)
            continue;

        TCallStackRow& row = rows.emplace_back();
        row.FrameIndex = i;
        row.Line = block->Line;
        // Lines -1 and 0 both show an empty cell.
        row.LineText = block->Line == -1 || block->Line == 0 ? std::string() : std::to_string(block->Line);
        row.TypeText = BlockKindLabel(block->Kind);
        if (!block->Name.empty())
            row.TypeText += " " + block->Name;
        const TTolmoParamsList* locals = frame->Locals;
        // "brak" stands for both a frame without locals and one with an empty list.
        row.ParamsText = locals && locals->Count() > 0 ? locals->ListingText() : "brak";
        row.RepeatText = block->Kind == bkLoop ? std::to_string(frame->RepeatCount) : "-";
        if (!locals)
            continue;
        for (int v = 0; v < locals->Count(); ++v)
        {
            const TTolmoObject* value = locals->ValueAt(v);
            // A null value shows "?".
            row.Variables.push_back({locals->NameAt(v), value ? value->AsText() : std::string("?")});
        }
    }
    return rows;
}

std::string FirstLines(const std::string& text, int maxLines)
{
    std::string result;
    // lines counts the line being built; on the maxLines-th break the text stops. A maxLines below
    // 1 never matches, so the whole text is kept with its breaks turned into "\n".
    int lines = 1;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c != '\r' && c != '\n')
        {
            result += c;
            continue;
        }
        // CR LF counts as one break by skipping its LF.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        if (lines == maxLines)
        {
            // A line break at the very end drops nothing.
            if (i + 1 < text.size())
                result += "...";
            return result;
        }
        result += '\n';
        ++lines;
    }
    return result;
}

std::vector<TMemoryRow> MemoryRows(const TTolmoMemoryManager* memory)
{
    std::vector<TMemoryRow> rows;
    if (!memory)
        return rows;
    const TTolmoParamsList& variables = memory->Variables();
    for (int i = 0; i < variables.Count(); ++i)
    {
        const TTolmoObject* value = variables.ValueAt(i);
        rows.push_back({variables.NameAt(i), FirstLines(value ? value->AsText() : std::string("?"), MemoryValueLines)});
    }
    return rows;
}

std::vector<TBreakpointRow> BreakpointRows(const TTolmoBreakpoints* breakpoints)
{
    std::vector<TBreakpointRow> rows;
    if (!breakpoints)
        return rows;
    for (int i = 0; i < breakpoints->Count(); ++i)
    {
        const TTolmoBreakpointsItem* item = breakpoints->Items(i);
        // i is what RenameBreakpoint takes back as its index.
        rows.push_back({i, "Linia numer " + std::to_string(item->Line()), item->Name});
    }
    return rows;
}

bool RenameBreakpoint(TTolmoBreakpoints* breakpoints, int index, const std::string& name)
{
    // A null list or a null item is reported as false.
    TTolmoBreakpointsItem* item = breakpoints ? breakpoints->Items(index) : nullptr;
    if (!item)
        return false;
    item->Name = name;
    return true;
}
