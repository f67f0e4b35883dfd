#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/TolmoParams.h"
#include "model/TolmoProgram.h"
#include "text/PolishText.h"

class ITolmoCommandHost;
class TTolmoCommand;
class TTolmoExecutor;
class TTolmoObject;
class TTolmoObjectList;

// What one built-in command works with.
struct TTolmoCommandCall
{
    TTolmoExecutor& Executor;
    TTolmoCommand& Command;
    // The parameters read by position: the evaluated arguments, or for a "PREDEF." command the
    // variables of its wrapper procedure (:parametr1, :parametr2, ...).
    TTolmoParamsList& Params;
    // The variables of the current frame (the global ones at the top level).
    TTolmoParamsList& Locals;
    // cmdContinue, or cmdReturn to end the current procedure with Value as its result.
    uint8_t& Code;
    TTolmoObject*& Value;
    // Set by commands whose effect must be shown at once, whatever the drawing speed.
    bool Force = false;
    // Where this command's assignment last found its variable (nil when not remembered); read
    // before the command lets the user interface run anything.
    TTolmoParamsList::TWordMemo* AssignedSlot = nullptr;
};

// The subscriber of the executor's OnCommand: recognises a built-in command by its upper-cased
// name, runs it with its parameters, and refreshes the view afterwards. One handler serves one
// code window (or one `tolmo run`); its counters live as long as it does.
class TTolmoCommandHandler
{
public:
    // The command of a run that exceeds this count stops the run.
    static constexpr int64_t MaxRunCommands = 5'000'000;

    explicit TTolmoCommandHandler(ITolmoCommandHost& host);
    TTolmoCommandHandler(const TTolmoCommandHandler&) = delete;
    TTolmoCommandHandler& operator=(const TTolmoCommandHandler&) = delete;
    ~TTolmoCommandHandler();

    // Makes this handler the executor's OnCommand subscriber.
    void Attach(TTolmoExecutor& executor);

    // Runs one built-in command. Code is cmdContinue or cmdReturn on return (cmdLimit just
    // before the command-limit error); Value, when set, is the function result and stays owned
    // by the parameter lists. Errors that end the run are thrown; soft errors go to the host.
    void HandleCommand(TTolmoExecutor& sender, TTolmoCommand& command, TTolmoParamsList& args,
                       TTolmoParamsList& locals, uint8_t& code, TTolmoObject*& value);

    // Built-in commands handled in the current run; set it to 0 before every Start.
    int64_t RunCommandCount = 0;
    // Commands counted for the drawing-speed refresh; never reset.
    int64_t CommandCount = 0;
    // Upper-cased names (without "PREDEF.") of the last two commands handled, known or not.
    std::string LastCommandName;
    std::string PreviousCommandName;

    // Every name the dispatch table recognises, in table order (code page 1250, upper case).
    static const std::vector<std::string>& BuiltInCommandNames();

    ITolmoCommandHost& Host() const { return FHost; }

private:
    using TCommandProc = void (TTolmoCommandHandler::*)(TTolmoCommandCall&);

    // What a command name dispatches to.
    struct TDispatch
    {
        TCommandProc Proc = nullptr; // nil for an unknown name
        bool Predef = false;         // the name began with "PREDEF."
        int NameId = 0;              // the upper-cased name, an index into FNames
    };

    struct TCacheEntry
    {
        const TTolmoCommand* Command = nullptr;
        std::string RawName;
        TDispatch Dispatch;
        // Where an assignment by this command last found its variable.
        TTolmoParamsList::TWordMemo AssignedSlot;
    };

    // The command's cache entry, made on its first run; a command beyond the cache gets FUncached.
    const TCacheEntry* Lookup(const TTolmoCommand& command)
    {
        const auto serial = static_cast<size_t>(command.SerialNo);
        if (serial < FCache.size())
        {
            const TCacheEntry& entry = FCache[serial];
            if (entry.Command == &command && SameShortText(entry.RawName, command.Name))
                return &entry;
        }
        return LookupMiss(command);
    }
    const TCacheEntry* LookupMiss(const TTolmoCommand& command);
    void Handle(TTolmoExecutor& sender, TTolmoCommand& command, TTolmoParamsList& args, TTolmoParamsList& locals,
                uint8_t& code, TTolmoObject*& value);
    TDispatch Resolve(const std::string& rawName);
    void UnknownNameFeedback(const std::string& name);

    // Program start and end, added to every main block.
    void CmdStartProgram(TTolmoCommandCall& call);
    void CmdEndProgram(TTolmoCommandCall& call);

    // Turtle, pen and colour commands (TurtleCommands.cpp).
    void CmdForward(TTolmoCommandCall& call);
    void CmdRight(TTolmoCommandCall& call);
    void CmdLeft(TTolmoCommandCall& call);
    void CmdDown(TTolmoCommandCall& call);
    void CmdUp(TTolmoCommandCall& call);
    void CmdPenUp(TTolmoCommandCall& call);
    void CmdPenDown(TTolmoCommandCall& call);
    void CmdClear(TTolmoCommandCall& call);
    void CmdBackground(TTolmoCommandCall& call);
    void CmdColour(TTolmoCommandCall& call);
    void CmdMaterial(TTolmoCommandCall& call);
    void CmdPolygon(TTolmoCommandCall& call);
    void CmdPolygonDone(TTolmoCommandCall& call);

    // Waiting, returning, variables, output and lists (DataCommands.cpp).
    void CmdWait(TTolmoCommandCall& call);
    void CmdResult(TTolmoCommandCall& call);
    void CmdStop(TTolmoCommandCall& call);
    void CmdAssign(TTolmoCommandCall& call);
    void CmdName(TTolmoCommandCall& call);
    void CmdPrint(TTolmoCommandCall& call);
    void CmdListLength(TTolmoCommandCall& call);
    void CmdListItem(TTolmoCommandCall& call);
    void CmdListAdd(TTolmoCommandCall& call);
    void CmdListInsert(TTolmoCommandCall& call);
    void CmdListDelete(TTolmoCommandCall& call);
    void CmdListOverwrite(TTolmoCommandCall& call);
    void CmdListJoin(TTolmoCommandCall& call);
    void Assign(TTolmoCommandCall& call, const std::string& word, int valueIndex);
    TTolmoObjectList& ListVariable(TTolmoCommandCall& call);
    static void StoreFunctionResult(TTolmoCommandCall& call, std::unique_ptr<TTolmoObject> result);

    // View, camera and program-control commands (ViewCommands.cpp).
    void CmdCameraRight(TTolmoCommandCall& call);
    void CmdCameraLeft(TTolmoCommandCall& call);
    void CmdCameraUp(TTolmoCommandCall& call);
    void CmdCameraDown(TTolmoCommandCall& call);
    void CmdCameraReset(TTolmoCommandCall& call);
    void CmdScreenRight(TTolmoCommandCall& call);
    void CmdScreenLeft(TTolmoCommandCall& call);
    void CmdScreenUp(TTolmoCommandCall& call);
    void CmdScreenDown(TTolmoCommandCall& call);
    void CmdScreenCloser(TTolmoCommandCall& call);
    void CmdScreenFarther(TTolmoCommandCall& call);
    void CmdScreenReset(TTolmoCommandCall& call);
    void CmdScreen2D(TTolmoCommandCall& call);
    void CmdScreen3D(TTolmoCommandCall& call);
    void CmdScreenStereo(TTolmoCommandCall& call);
    void CmdShowStructure(TTolmoCommandCall& call);
    void CmdShowText(TTolmoCommandCall& call);
    void CmdShowGraphics(TTolmoCommandCall& call);
    void CmdShowAxes(TTolmoCommandCall& call);
    void CmdHideAxes(TTolmoCommandCall& call);
    void CmdShowCallStack(TTolmoCommandCall& call);
    void CmdShowVariables(TTolmoCommandCall& call);
    void CmdShowBreakpoints(TTolmoCommandCall& call);
    void CmdProgramPause(TTolmoCommandCall& call);
    void CmdProgramStop(TTolmoCommandCall& call);
    void CmdTurtleHide(TTolmoCommandCall& call);
    void CmdTurtleShow(TTolmoCommandCall& call);
    void CmdDrawingSpeed(TTolmoCommandCall& call);
    int64_t ViewAmount(TTolmoCommandCall& call);

    struct TTableEntry
    {
        const char* Utf8Name;
        TCommandProc Proc;
    };
    static const TTableEntry Table[];

    ITolmoCommandHost& FHost;
    // Upper-cased name -> command; the first table entry of a name wins.
    std::unordered_map<std::string, TCommandProc> FProcs;
    // Interned upper-cased names, so that dispatch results are copied cheaply.
    std::vector<std::string> FNames;
    std::unordered_map<std::string, int> FNameIds;
    // Dispatch results by command serial number; an entry is trusted only for the same command
    // object with the same name, so rebuilt programs never see stale results.
    std::vector<TCacheEntry> FCache;
    // The answer for a command beyond the cache, made afresh each time.
    TCacheEntry FUncached;
};
