/*
 * Dispatches the built-in commands of a Tolmo run. Each command the executor passes in is counted
 * against the run limit. It is then found through a cache indexed by its serial number, resolved
 * by its upper-cased name (with any "PREDEF." prefix removed) to a member function from the static
 * table, run, and followed by a refresh of the view. A name with no command gets a balloon in the
 * direct-command editor, or is reported to the host as skipped. Names are interned in FNames so
 * that a dispatch carries only an index, and the last two names handled let the feedback for an
 * unknown name recognise a colour or material typed after KOL or MAT.
 */
#include "commands/CommandHandler.h"

#include "commands/CommandHost.h"
#include "graphics/NamedColours.h"
#include "graphics/TextureCatalogue.h"
#include "interpreter/TolmoExecutor.h"
#include "text/Encoding.h"
#include "text/PolishText.h"
#include "model/TolmoExceptions.h"
#include "model/TolmoProgram.h"

#include <stdexcept>
#include <utility>

namespace {

// Compared after upper-casing, so "predef.idz" matches as well.
constexpr std::string_view PredefPrefix = "PREDEF.";
// Command serial numbers above this are looked up every time instead of being cached.
constexpr int CacheLimit = 1 << 20;

constexpr int ColourBalloonMs = 3000;
constexpr int MaterialBalloonMs = 3000;
constexpr int UnknownBalloonMs = 5000;

// Returns a copy with every Polish letter folded, so colour and texture names are found whether or
// not they were typed with Polish letters.
std::string FoldedName(const std::string& name)
{
    std::string folded = name;
    for (char& ch : folded)
        FoldPolishLetter(ch);
    return folded;
}

} // namespace

// The names in the order they are compared; the spellings with Polish letters follow the plain ones.
const TTolmoCommandHandler::TTableEntry TTolmoCommandHandler::Table[] = {
    {"START PROGRAMU", &TTolmoCommandHandler::CmdStartProgram},
    {"KONIEC PROGRAMU", &TTolmoCommandHandler::CmdEndProgram},

    {"IDZ", &TTolmoCommandHandler::CmdForward},
    {"IDŹ", &TTolmoCommandHandler::CmdForward},
    {"NP", &TTolmoCommandHandler::CmdForward},
    {"PRAWO", &TTolmoCommandHandler::CmdRight},
    {"PW", &TTolmoCommandHandler::CmdRight},
    {"LEWO", &TTolmoCommandHandler::CmdLeft},
    {"LW", &TTolmoCommandHandler::CmdLeft},
    {"DOL", &TTolmoCommandHandler::CmdDown},
    {"DÓŁ", &TTolmoCommandHandler::CmdDown},
    {"DL", &TTolmoCommandHandler::CmdDown},
    {"GORA", &TTolmoCommandHandler::CmdUp},
    {"GÓRA", &TTolmoCommandHandler::CmdUp},
    {"GR", &TTolmoCommandHandler::CmdUp},
    {"PODNIES", &TTolmoCommandHandler::CmdPenUp},
    {"PODNIEŚ", &TTolmoCommandHandler::CmdPenUp},
    {"POD", &TTolmoCommandHandler::CmdPenUp},
    {"OPUSC", &TTolmoCommandHandler::CmdPenDown},
    {"OPUŚĆ", &TTolmoCommandHandler::CmdPenDown},
    {"OPU", &TTolmoCommandHandler::CmdPenDown},
    {"CZYSC", &TTolmoCommandHandler::CmdClear},
    {"CZYŚĆ", &TTolmoCommandHandler::CmdClear},
    {"CS", &TTolmoCommandHandler::CmdClear},
    {"TLO", &TTolmoCommandHandler::CmdBackground},
    {"KOL", &TTolmoCommandHandler::CmdColour},
    {"KOLOR", &TTolmoCommandHandler::CmdColour},
    {"MAT", &TTolmoCommandHandler::CmdMaterial},
    {"MATERIAL", &TTolmoCommandHandler::CmdMaterial},
    {"MATERIAŁ", &TTolmoCommandHandler::CmdMaterial},
    {"WIELOKAT", &TTolmoCommandHandler::CmdPolygon},
    {"WIELOKĄT", &TTolmoCommandHandler::CmdPolygon},
    {"WK", &TTolmoCommandHandler::CmdPolygon},
    {"GOTOWY", &TTolmoCommandHandler::CmdPolygonDone},
    {"WKG", &TTolmoCommandHandler::CmdPolygonDone},

    {"CZEKAJ", &TTolmoCommandHandler::CmdWait},
    {"WY", &TTolmoCommandHandler::CmdResult},
    {"WYNIK", &TTolmoCommandHandler::CmdResult},
    {"STOP", &TTolmoCommandHandler::CmdStop},
    {"PRZERWIJ", &TTolmoCommandHandler::CmdStop},
    {"PRZYPISZ", &TTolmoCommandHandler::CmdAssign},
    {"PRZYP", &TTolmoCommandHandler::CmdAssign},
    {"NAZWIJ", &TTolmoCommandHandler::CmdName},
    {"PISZ", &TTolmoCommandHandler::CmdPrint},
    {"LISTA.DLUGOSC", &TTolmoCommandHandler::CmdListLength},
    {"LISTA.ELEMENT", &TTolmoCommandHandler::CmdListItem},
    {"LISTA.DODAJ", &TTolmoCommandHandler::CmdListAdd},
    {"LISTA.WSTAW", &TTolmoCommandHandler::CmdListInsert},
    {"LISTA.USUN", &TTolmoCommandHandler::CmdListDelete},
    {"LISTA.NADPISZ", &TTolmoCommandHandler::CmdListOverwrite},
    {"LISTA.POLACZ", &TTolmoCommandHandler::CmdListJoin},

    {"KAMERA.PRAWO", &TTolmoCommandHandler::CmdCameraRight},
    {"KAMERA.PW", &TTolmoCommandHandler::CmdCameraRight},
    {"KAMERA.LEWO", &TTolmoCommandHandler::CmdCameraLeft},
    {"KAMERA.LW", &TTolmoCommandHandler::CmdCameraLeft},
    {"KAMERA.GORA", &TTolmoCommandHandler::CmdCameraUp},
    {"KAMERA.GR", &TTolmoCommandHandler::CmdCameraUp},
    {"KAMERA.DOL", &TTolmoCommandHandler::CmdCameraDown},
    {"KAMERA.DL", &TTolmoCommandHandler::CmdCameraDown},
    {"KAMERA.RESETUJ", &TTolmoCommandHandler::CmdCameraReset},
    {"EKRAN.PRAWO", &TTolmoCommandHandler::CmdScreenRight},
    {"EKRAN.PW", &TTolmoCommandHandler::CmdScreenRight},
    {"EKRAN.LEWO", &TTolmoCommandHandler::CmdScreenLeft},
    {"EKRAN.LW", &TTolmoCommandHandler::CmdScreenLeft},
    {"EKRAN.GORA", &TTolmoCommandHandler::CmdScreenUp},
    {"EKRAN.GR", &TTolmoCommandHandler::CmdScreenUp},
    {"EKRAN.DOL", &TTolmoCommandHandler::CmdScreenDown},
    {"EKRAN.DL", &TTolmoCommandHandler::CmdScreenDown},
    {"EKRAN.BLIZEJ", &TTolmoCommandHandler::CmdScreenCloser},
    {"EKRAN.DALEJ", &TTolmoCommandHandler::CmdScreenFarther},
    {"EKRAN.RESETUJ", &TTolmoCommandHandler::CmdScreenReset},
    {"EKRAN.2D", &TTolmoCommandHandler::CmdScreen2D},
    {"EKRAN.3D", &TTolmoCommandHandler::CmdScreen3D},
    {"EKRAN.STEREO3D", &TTolmoCommandHandler::CmdScreenStereo},
    {"POKAZ.STRUKTURE", &TTolmoCommandHandler::CmdShowStructure},
    {"POKAZ.TEKST", &TTolmoCommandHandler::CmdShowText},
    {"POKAZ.GRAFIKE", &TTolmoCommandHandler::CmdShowGraphics},
    {"POKAZ.OS", &TTolmoCommandHandler::CmdShowAxes},
    {"UKRYJ.OS", &TTolmoCommandHandler::CmdHideAxes},
    {"POKAZ.STOS", &TTolmoCommandHandler::CmdShowCallStack},
    {"POKAZ.ZMIENNE", &TTolmoCommandHandler::CmdShowVariables},
    {"POKAZ.PUNKTY.PRZERWANIA", &TTolmoCommandHandler::CmdShowBreakpoints},
    {"PROGRAM.PAUZA", &TTolmoCommandHandler::CmdProgramPause},
    {"PROGRAM.ZATRZYMAJ", &TTolmoCommandHandler::CmdProgramStop},
    {"TOLMO.SCHOWAJ", &TTolmoCommandHandler::CmdTurtleHide},
    {"TOLMO.POKAZ", &TTolmoCommandHandler::CmdTurtleShow},
    {"SZYBKOSC.RYSOWANIA", &TTolmoCommandHandler::CmdDrawingSpeed},
};

// The table's UTF-8 names are converted because Resolve looks up names upper-cased in code page
// 1250; "IDŹ" only matches after this conversion.
TTolmoCommandHandler::TTolmoCommandHandler(ITolmoCommandHost& host) : FHost(host)
{
    for (const TTableEntry& entry : Table)
        FProcs.emplace(Utf8ToCp1250(entry.Utf8Name), entry.Proc);
}

TTolmoCommandHandler::~TTolmoCommandHandler() = default;

const std::vector<std::string>& TTolmoCommandHandler::BuiltInCommandNames()
{
    // Built once on the first call; the language makes that initialisation happen once even with
    // concurrent callers.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const TTableEntry& entry : Table)
            list.push_back(Utf8ToCp1250(entry.Utf8Name));
        return list;
    }();
    return names;
}

void TTolmoCommandHandler::Attach(TTolmoExecutor& executor)
{
    // The lambda captures this, so the handler must outlive every call the executor makes through
    // OnCommand.
    executor.OnCommand = [this](TTolmoExecutor& sender, TTolmoCommand& command, TTolmoParamsList& args,
                                TTolmoParamsList& locals, uint8_t& code, TTolmoObject*& value) {
        Handle(sender, command, args, locals, code, value);
    };
}

void TTolmoCommandHandler::HandleCommand(TTolmoExecutor& sender, TTolmoCommand& command, TTolmoParamsList& args,
                                         TTolmoParamsList& locals, uint8_t& code, TTolmoObject*& value)
{
    // Callers that do not go through the executor's subscription reach the same path as Attach.
    Handle(sender, command, args, locals, code, value);
}

// Every command of a run passes here: kept in one piece with the executor's call into it.
[[gnu::always_inline]] inline void TTolmoCommandHandler::Handle(TTolmoExecutor& sender, TTolmoCommand& command,
                                                                TTolmoParamsList& args, TTolmoParamsList& locals,
                                                                uint8_t& code, TTolmoObject*& value)
{
    // A command that leaves Code alone lets the current procedure go on.
    code = cmdContinue;
    // The count rises before the check, so with a limit of 5,000,000 the 5,000,001st command
    // throws, and every later command throws too until RunCommandCount is reset.
    if (++RunCommandCount > MaxRunCommands)
    {
        code = cmdLimit;
        throw ETolmoCommandLimit();
    }
    // Taken before the command runs, because asking clears the request; it forces the refresh of
    // this command.
    const bool stepRequested = FHost.TakeStepRequest();

    // A copy: the command may let the user interface run another command through this handler.
    const TCacheEntry* entry = Lookup(command);
    // A nested lookup can resize FCache and move the entry, which the copied dispatch does not
    // depend on.
    const TDispatch dispatch = entry->Dispatch;
    // A "PREDEF." command reads its parameters from the locals, where its wrapper procedure keeps
    // them, instead of from the evaluated arguments.
    TTolmoCommandCall call{sender, command, dispatch.Predef ? locals : args, locals, code, value};
    call.Force = stepRequested;
    // Outside the cache the memo is not kept: a command beyond it searches every time.
    call.AssignedSlot = entry == &FUncached ? nullptr : &const_cast<TCacheEntry*>(entry)->AssignedSlot;

    // Read once, so that the choice of feedback and the choice of refresh below agree.
    const bool direct = FHost.DirectEditorShown();
    if (dispatch.Proc)
        (this->*dispatch.Proc)(call);
    else if (direct)
        UnknownNameFeedback(FNames[dispatch.NameId]);
    else
        FHost.CommandSkipped(command);

    // A typed command is shown at once; a program command follows the drawing-speed policy unless
    // Force was set.
    if (direct)
        FHost.RefreshNow();
    else
        FHost.RefreshAfterCommand(CommandCount, call.Force);

    // A command repeated in a loop leaves both names as they are; no copying then.
    const std::string& name = FNames[dispatch.NameId];
    // The names are updated only after the command ran, so UnknownNameFeedback sees the commands
    // before it: for "KOL" then "CZERWONY", it finds KOL in LastCommandName. A repeated IDZ, with
    // both names already IDZ, copies nothing.
    if (!SameShortText(LastCommandName, name) || !SameShortText(PreviousCommandName, name))
    {
        PreviousCommandName = LastCommandName;
        LastCommandName = name;
    }
}

const TTolmoCommandHandler::TCacheEntry* TTolmoCommandHandler::LookupMiss(const TTolmoCommand& command)
{
    const int serial = command.SerialNo;
    // Such commands share FUncached, whose dispatch is overwritten by each one, so nothing is
    // remembered between their runs.
    if (serial < 0 || serial >= CacheLimit)
    {
        FUncached.Dispatch = Resolve(command.Name);
        return &FUncached;
    }
    // The cache grows to serial + 1; the entries in between keep a null Command and never match in
    // Lookup.
    if (static_cast<size_t>(serial) >= FCache.size())
        FCache.resize(static_cast<size_t>(serial) + 1);
    TCacheEntry& entry = FCache[static_cast<size_t>(serial)];
    entry.Dispatch = Resolve(command.Name);
    entry.Command = &command;
    entry.RawName = command.Name;
    // A memo left by an older command at this serial does not belong to the new one.
    entry.AssignedSlot = {};
    return &entry;
}

TTolmoCommandHandler::TDispatch TTolmoCommandHandler::Resolve(const std::string& rawName)
{
    TDispatch dispatch;
    // Upper-casing before the prefix test and the lookup makes names match in any letter case.
    std::string name = UpperCaseCp1250(rawName);
    if (name.compare(0, PredefPrefix.size(), PredefPrefix) == 0)
    {
        name.erase(0, PredefPrefix.size());
        dispatch.Predef = true;
    }
    if (const auto found = FProcs.find(name); found != FProcs.end())
        dispatch.Proc = found->second;
    // A new name gets the next index (FNames.size() before the push) and a known one keeps its
    // first; FNames grows with each distinct name seen, unknown names included.
    const auto [id, added] = FNameIds.try_emplace(name, static_cast<int>(FNames.size()));
    if (added)
        FNames.push_back(name);
    dispatch.NameId = id->second;
    return dispatch;
}

void TTolmoCommandHandler::UnknownNameFeedback(const std::string& name)
{
    // Made once and converted to code page 1250, the encoding the host expects for all its texts.
    static const std::string colourText = Utf8ToCp1250("Tolmo zmienia kolor na: ");
    static const std::string materialText = Utf8ToCp1250("Tolmo zmienia materiał na: ");
    static const std::string infoTitle = "Informacja";
    static const std::string unknownText = "Nie znam polecenia: ";
    static const std::string unknownEnd = Utf8ToCp1250("\rNie wiem co chcesz zrobić.");
    static const std::string unknownTitle = "Tolmo nie rozumie!";
    static const std::string materialNames[] = {"MAT", "MATERIAL", Utf8ToCp1250("MATERIAŁ")};

    const std::string folded = FoldedName(name);
    auto isColourCommand = [](const std::string& n) { return n == "KOL" || n == "KOLOR"; };
    // A colour name counts only within two commands after KOL or KOLOR; those names have no Polish
    // letters, so they can be compared unfolded.
    if (IsColourName(folded) && (isColourCommand(LastCommandName) || isColourCommand(PreviousCommandName)))
    {
        // IsColourName has accepted the folded name, so the index is in range; the balloon shows
        // the list's own spelling, not the typed one.
        const int index = FindColourName(folded);
        FHost.ShowBalloon(colourText + NamedColours()[index].Name, infoTitle, ColourBalloonMs);
        return;
    }
    // The catalogue may be null when the host has none.
    const TTextureCatalogue* catalogue = FHost.TextureCatalogue();
    if (catalogue && catalogue->IsTextureName(folded))
    {
        // Only the command right before counts here, not the one before it; all three spellings
        // are listed because LastCommandName is not folded.
        for (const std::string& material : materialNames)
        {
            if (LastCommandName == material)
            {
                FHost.ShowBalloon(materialText + catalogue->ListedName(folded), infoTitle, MaterialBalloonMs);
                return;
            }
        }
    }
    std::string text = unknownText + name + unknownEnd;
    // The host's extra line is added only when it is not empty.
    if (const std::string hint = FHost.UnknownNameHint(name); !hint.empty())
        text += "\r" + hint;
    FHost.ShowBalloon(text, unknownTitle, UnknownBalloonMs);
}

void TTolmoCommandHandler::CmdStartProgram(TTolmoCommandCall& call)
{
    // Start and end count for the drawing speed and force a refresh, so the view is current when a
    // run begins and ends.
    ++CommandCount;
    call.Force = true;
}

void TTolmoCommandHandler::CmdEndProgram(TTolmoCommandCall& call)
{
    ++CommandCount;
    call.Force = true;
}
