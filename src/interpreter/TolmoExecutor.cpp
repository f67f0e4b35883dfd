#include "interpreter/TolmoExecutor.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>
#include <stdexcept>

#include "graphics/NamedColours.h"
#include "interpreter/TolmoBreakpoints.h"
#include "interpreter/TolmoCallStack.h"
#include "interpreter/TolmoMemoryManager.h"
#include "model/TolmoExceptions.h"
#include "model/TolmoObjectAtomValue.h"
#include "model/TolmoProgram.h"
#include "text/PolishText.h"
#include "interpreter/TolmoExecutorInline.h"

using tolmo_executor::FreeValue;

namespace
{

// Texts of run-time errors (code page 1250).
const char* const StackOverflowText = "Stos wywo\xB3" "a\xF1 procedur zosta\xB3 przepe\xB3niony, sprawd\x9F programu.";
const char* const VariableTextBegin = "Zmienna ";
const char* const VariableTextEnd = " nie zosta\xB3" "a zdefiniowana";
const char* const InternalErrorText = "Wyst\xB9pi\xB3 b\xB3\xB9" "d wewn\xEAtrzny, sprawd\x9F sk\xB3" "adni\xEA programu";
// The memory limit is no fault of the syntax, so it is not reported with the text above.
const char* const MemoryLimitText =
    "Lista lub tekst sta\xB3y si\xEA zbyt du\xBF" "e (ponad 4 000 000 element\xF3w).";

// Thrown when the run a yielding step belongs to was released or restarted meanwhile.
struct EStepAbandoned
{
};

// Names of the argument slots: "0", "1", ...; the common ones without formatting every step.
const std::string& ArgName(int index)
{
    static const std::array<std::string, 16> names = [] {
        std::array<std::string, 16> n;
        for (size_t i = 0; i < n.size(); ++i)
            n[i] = std::to_string(i);
        return n;
    }();
    static thread_local std::string other;
    if (index >= 0 && static_cast<size_t>(index) < names.size())
        return names[static_cast<size_t>(index)];
    other = std::to_string(index);
    return other;
}

// The name under which a procedure receives its i-th argument (0-based).
const std::string& ParameterName(const TTolmoBlock& body, int index)
{
    if (const TTolmoParamItem* item = body.Params.Items(index))
        return item->Name;
    static thread_local std::string extra;
    extra = ":parametr" + std::to_string(index + 1);
    return extra;
}

inline TTolmoCommand* FollowingCommand(const TTolmoCommand* command)
{
    if (!command || !command->OwnerBlock)
        return nullptr;
    const TTolmoCommandList& commands = command->OwnerBlock->Commands;
    const int index = command->Index + 1;
    return index >= 0 && index < commands.Count() ? commands.Items(index) : nullptr;
}

} // namespace

bool ITolmoExecutorHost::IsTextureName(const std::string&)
{
    return false;
}

uint64_t ITolmoExecutorHost::TextureNamesVersion()
{
    return 0;
}

// --- TTolmoValueRef ---

TTolmoValueRef TTolmoValueRef::Borrowed(TTolmoObject* value)
{
    TTolmoValueRef ref;
    ref.FValue = value;
    return ref;
}

TTolmoValueRef TTolmoValueRef::Owned(std::unique_ptr<TTolmoObject> value)
{
    TTolmoValueRef ref;
    ref.FValue = value.release();
    ref.FOwned = ref.FValue != nullptr;
    return ref;
}

void TTolmoValueRef::FreeOwned()
{
    FreeValue(FValue);
}

std::unique_ptr<TTolmoObject> TTolmoValueRef::Release()
{
    if (!FOwned)
        return nullptr;
    std::unique_ptr<TTolmoObject> value(FValue);
    FValue = nullptr;
    FOwned = false;
    return value;
}

// --- TTolmoExecutor: life and run control ---

TTolmoExecutor::TTolmoExecutor(ITolmoExecutorHost* host)
    : FHost(host)
{
    // Made once, so that recycling a frame never allocates.
    FSpareValues.reserve(SpareValuesLimit);
}

TTolmoExecutor::~TTolmoExecutor()
{
    if (FHost && FTickEnabled)
        FHost->SetTickEnabled(false);
    // A temporary executor is freed before its program: its frames must go first.
    if (FCallStack && CallStackAlive() && FCallStack->Runner == this)
    {
        FCallStack->Runner = nullptr;
        FCallStack->Clear();
    }
}

void TTolmoExecutor::LeaveCallStack()
{
    if (FCallStack && CallStackAlive() && FCallStack->Runner == this)
        FCallStack->Runner = nullptr;
}

void TTolmoExecutor::ClearCallStack(TTolmoCallStack& stack)
{
    if (stack.Runner && stack.Runner != this)
        stack.Runner->LoseRun();
    stack.Clear();
}

void TTolmoExecutor::LoseRun()
{
    ++FRunSerial;
    FState = esStopped;
    FCallStack = nullptr;
    FCallStackLifetime.reset();
    FCurrentCommand = nullptr;
    FCurrentBlock = nullptr;
    FCurrentLocals = nullptr;
    FCurrentLine = -1;
}

void TTolmoExecutor::SetHost(ITolmoExecutorHost* host)
{
    if (host == FHost)
        return;
    const bool tick = FTickEnabled;
    if (FHost && tick)
        FHost->SetTickEnabled(false);
    FHost = host;
    FTickEnabled = false;
    if (tick)
        SetTick(true);
}

bool TTolmoExecutor::CallStackAlive() const
{
    return !FCallStackLifetime.expired();
}

double TTolmoExecutor::Now() const
{
    if (FHost)
        return FHost->Now();
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void TTolmoExecutor::SetTick(bool enabled)
{
    if (FTickEnabled == enabled)
        return;
    FTickEnabled = enabled;
    if (FHost)
        FHost->SetTickEnabled(enabled);
}

void TTolmoExecutor::YieldToHost()
{
    const uint64_t serial = FRunSerial;
    if (FHost)
        FHost->ProcessEvents();
    if (FRunSerial != serial)
        throw EStepAbandoned();
}

void TTolmoExecutor::Start(TTolmoProgram& program, TTolmoMemoryManager& memory, TTolmoBreakpoints* breakpoints,
                           TTolmoCallStack& callStack)
{
    if (FState != esStopped)
        return;
    ++FRunSerial;
    LeaveCallStack();
    FProgram = &program;
    FMemory = &memory;
    FBreakpoints = breakpoints;
    FCallStack = &callStack;
    FCallStackLifetime = callStack.Lifetime();
    FColourCache.clear();

    ClearCallStack(callStack);
    callStack.Runner = this;
    if (!FKeepGlobals)
        memory.Clear();
    FItemBudget.Renew();
    FCurrentBlock = program.MainBlock.get();
    FCurrentLocals = &memory.Variables();
    FBlockEntries = 0;
    FStepsDone = 0;
    FDivisionWarnedLines.clear();
    FLastError = TErrorInfo();
    FCurrentCommand = nullptr;
    EnterBlock(program.MainBlock.get(), &memory.Variables(), 1);
    FState = esPaused;
    FCurrentLine = FCurrentCommand ? FCurrentCommand->Line : -1;
    if (OnLine)
        OnLine(FCurrentLine);
    WaitUntil = Now();
    FReachedTime = WaitUntil;
}

void TTolmoExecutor::StartKeepingGlobals(TTolmoProgram& program, TTolmoMemoryManager& memory,
                                         TTolmoBreakpoints* breakpoints, TTolmoCallStack& callStack)
{
    FKeepGlobals = true;
    try
    {
        Start(program, memory, breakpoints, callStack);
    }
    catch (...)
    {
        FKeepGlobals = false;
        throw;
    }
    FKeepGlobals = false;
}

void TTolmoExecutor::Run()
{
    if (FState != esPaused)
        return;
    FState = esRunning;
    SetTick(true);
}

void TTolmoExecutor::Pause()
{
    if (FState == esRunning)
        FState = esPaused;
}

void TTolmoExecutor::Stop()
{
    if (FState == esPaused || FState == esRunning)
        FState = esStopped;
}

void TTolmoExecutor::ReleaseRun()
{
    ++FRunSerial;
    FState = esStopped;
    if (FCallStack && CallStackAlive())
    {
        LeaveCallStack();
        ClearCallStack(*FCallStack);
    }
    FCallStack = nullptr;
    FCallStackLifetime.reset();
    FProgram = nullptr;
    FCurrentCommand = nullptr;
    FCurrentBlock = nullptr;
    FCurrentLocals = nullptr;
    FCurrentLine = -1;
    FColourCache.clear();
}

inline void TTolmoExecutor::EndStep()
{
    if (!FCurrentCommand)
    {
        FState = esStopped;
        FCurrentLine = -1;
        if (OnLine)
            OnLine(-1);
        return;
    }
    // A run stopped while the command yielded stays stopped.
    if (FState == esRunning && FBreakpoints && FBreakpoints->HasLine(FCurrentCommand->Line))
        FState = esPaused;
    FCurrentLine = FCurrentCommand->Line;
    if (OnLine)
        OnLine(FCurrentLine);
}

void TTolmoExecutor::Tick()
{
    SetTick(false);
    struct TReenable
    {
        TTolmoExecutor& Executor;
        ~TReenable() { Executor.SetTick(Executor.FState == esRunning); }
    } reenable{*this};
    RunSteps(StepsPerTick);
}

namespace
{
struct TStepGuard
{
    bool& InStep;
    explicit TStepGuard(bool& inStep) : InStep(inStep) { InStep = true; }
    ~TStepGuard() { InStep = false; }
};
} // namespace

void TTolmoExecutor::Step()
{
    if (FState == esStopped || FInStep)
        return;
    TStepGuard guard(FInStep);
    try
    {
        ExecuteStep(FCurrentCommand, FCurrentLocals);
    }
    catch (...)
    {
        ReportStepError();
    }
}

void TTolmoExecutor::RunSteps(int most)
{
    if (FInStep)
        return;
    TStepGuard guard(FInStep);
    int done = 0;
    // The guard and the handlers are set up once for the lot, not for every command of a loop.
    while (done < most && FState == esRunning)
    {
        try
        {
            while (done < most && FState == esRunning)
            {
                ++done;
                // A built-in command with no wait pending, the usual step, goes straight in.
                TTolmoCommand* command = FCurrentCommand;
                if (command && command->Kind == ckCommand && !command->Body() && WaitUntil <= FReachedTime)
                {
                    ++FStepsDone;
                    ExecuteBuiltIn(command, FCurrentLocals);
                    EndStep();
                }
                else
                {
                    ExecuteStep(command, FCurrentLocals);
                }
            }
        }
        catch (...)
        {
            ReportStepError();
        }
    }
}

void TTolmoExecutor::ReportStepError()
{
    try
    {
        throw;
    }
    catch (const EStepAbandoned&)
    {
    }
    catch (const ETolmoStackOverflow&)
    {
        ReportError(ErrorLine(), StackOverflowText, TErrorCause::StackOverflow);
    }
    catch (const ETolmoVariableNotFound& e)
    {
        ReportError(ErrorLine(), VariableTextBegin + std::string(e.what()) + VariableTextEnd,
                    TErrorCause::VariableNotFound, e.what());
    }
    catch (const ETolmoValueTypeIncorrect& e)
    {
        ReportError(ErrorLine(), e.what(), TErrorCause::ValueType, e.what());
    }
    catch (const ETolmoMemoryLimit&)
    {
        ReportError(ErrorLine(), MemoryLimitText, TErrorCause::MemoryLimit);
    }
    catch (const ETolmoCommandLimit&)
    {
        ReportError(ErrorLine(), InternalErrorText, TErrorCause::CommandLimit);
    }
    catch (const EDivByZero&)
    {
        ReportError(ErrorLine(), InternalErrorText, TErrorCause::DivisionByZero);
    }
    catch (const EZeroDivide&)
    {
        ReportError(ErrorLine(), InternalErrorText, TErrorCause::DivisionByZero);
    }
    catch (...)
    {
        ReportError(ErrorLine(), InternalErrorText, TErrorCause::Internal);
    }
}

int TTolmoExecutor::ErrorLine() const
{
    if (!FCurrentCommand)
        return 0;
    int line = FCurrentCommand->Line;
    // The closing "Koniec programu" stands on the line after the text, which the editor does not
    // have: its errors (the command limit) belong to the command before it.
    if (FProgram && FCurrentCommand->OwnerBlock == FProgram->MainBlock.get())
    {
        const TTolmoCommandList& commands = FProgram->MainBlock->Commands;
        const int count = commands.Count();
        if (count > 1 && commands.Items(count - 1) == FCurrentCommand && FCurrentCommand->Index == count - 1)
            return std::max(1, commands.Items(count - 2)->Line);
    }
    // Commands of the generated built-in function wrappers have no line of the pupil's text:
    // the error belongs to the nearest call written by the pupil.
    if (line <= 0 && FCallStack && CallStackAlive())
    {
        for (int i = FCallStack->Count() - 1; i >= 0; --i)
        {
            const TTolmoCommand* caller = FCallStack->Items(i)->Caller;
            if (caller && caller->Line > 0)
                return caller->Line;
        }
    }
    return line;
}

void TTolmoExecutor::ReportError(int line, const std::string& text, TErrorCause cause, std::string subject)
{
    FLastError.Cause = cause;
    FLastError.Subject = std::move(subject);
    FLastError.Command = FCurrentCommand;
    FLastError.Program = FProgram;
    ReportError(line, text);
}

void TTolmoExecutor::NoteDivisionByZero()
{
    const int line = ErrorLine();
    if (std::find(FDivisionWarnedLines.begin(), FDivisionWarnedLines.end(), line) != FDivisionWarnedLines.end())
        return;
    FDivisionWarnedLines.push_back(line);
    if (OnDivisionByZero)
        OnDivisionByZero(line);
}

void TTolmoExecutor::ReportError(int line, const std::string& text)
{
    FState = esStopped;
    if (OnError)
        OnError(line, text);
}

// --- Steps ---

void TTolmoExecutor::ExecuteStep(TTolmoCommand* command, TTolmoParamsList* locals)
{
    // Wait for CZEKAJ; the clock is read only while a wait may still be pending.
    if (WaitUntil > FReachedTime)
    {
        double now = Now();
        while (now < WaitUntil)
        {
            YieldToHost();
            if (FState == esStopped)
                return;
            if (FState == esPaused)
                break;
            now = Now();
        }
        FReachedTime = now;
    }

    ++FStepsDone;
    FCurrentCommand = command;
    if (!command)
    {
        EndStep();
        return;
    }

    switch (command->Kind)
    {
    case ckCommand:
        if (TTolmoBlock* body = command->Body())
        {
            std::unique_ptr<TTolmoParamsList> procedureLocals = NewLocals();
            for (int i = 0; i < command->Arguments.Count(); ++i)
            {
                std::unique_ptr<TTolmoObject> spare;
                if (!FSpareValues.empty())
                {
                    spare = std::move(FSpareValues.back());
                    FSpareValues.pop_back();
                }
                std::unique_ptr<TTolmoObject> value =
                    EvaluateArgumentInto(command->Arguments.Items(i), FCurrentLocals, spare);
                procedureLocals->SetValue(ParameterName(*body, i), std::move(value));
            }
            // Once a frame holds the list, the frame owns it.
            if (EnterBlock(body, procedureLocals.get(), 1))
                procedureLocals.release();
            else
                RecycleLocals(std::move(procedureLocals));
        }
        else
        {
            ExecuteBuiltIn(command, locals);
        }
        break;
    case ckIf:
    {
        const int32_t n = EvaluateCount(command->Arguments.Items(0), FCurrentLocals);
        if (n != 0)
            EnterBlock(command->Body(), locals, 1);
        else if (command->ElseBlock)
            EnterBlock(command->ElseBlock.get(), locals, 1);
        else
            FCurrentCommand = NextCommand(command, true, true, false);
        break;
    }
    case ckRepeat:
    {
        const int32_t n = EvaluateCount(command->Arguments.Items(0), FCurrentLocals);
        if (n <= 0)
            FCurrentCommand = NextCommand(command, true, true, false);
        else
            EnterBlock(command->Body(), locals, n);
        break;
    }
    default:
        FCurrentCommand = NextCommand(command, true, true, false);
        break;
    }
    EndStep();
}

void TTolmoExecutor::ExecuteBuiltIn(TTolmoCommand* command, TTolmoParamsList* locals)
{
    // Releases the arguments when the command throws; the normal path releases them itself.
    struct TArgsGuard
    {
        TTolmoExecutor& Executor;
        bool Armed = true;
        ~TArgsGuard()
        {
            if (Armed)
                Executor.ReleaseArgs();
        }
    } argsGuard{*this};

    // The slots of the previous command's arguments are filled again in place, their scalars
    // reused for the new values of the same class; a loop's commands then touch no list structure.
    const int count = command->Arguments.Count();
    FArgs.TruncateForReuse(count);
    for (int i = 0; i < count; ++i)
    {
        TTolmoExpresion* argument = command->Arguments.Items(i);
        if (TTolmoParamItem* item = FArgs.Items(i))
        {
            if (i >= FPlainArgSlots)
                FArgs.RenameSlot(i, ArgName(i));
            if (item->Value && RefillArgument(argument, FCurrentLocals, item->Value))
                continue;
            FArgsMayHoldLists = true;
            std::unique_ptr<TTolmoObject> spare(std::exchange(item->Value, nullptr));
            item->Value = EvaluateArgumentInto(argument, FCurrentLocals, spare).release();
        }
        else
        {
            FArgsMayHoldLists = true;
            std::unique_ptr<TTolmoObject> value = EvaluateArgument(argument, FCurrentLocals);
            FArgs.Append(ArgName(i), value);
        }
    }
    FPlainArgSlots = std::max(FPlainArgSlots, count);
    // Only a command may be a colour or texture name taken as one more argument; one known to be
    // neither is passed over here.
    if (const TTolmoCommand* next = FollowingCommand(command); next && next->Kind == ckCommand)
        if (!IsKnownPlainName(next))
            TakeFollowingNames(command);

    uint8_t code = cmdContinue;
    TTolmoObject* value = nullptr;
    if (OnCommand)
    {
        const uint64_t serial = FRunSerial;
        OnCommand(*this, *command, FArgs, locals ? *locals : FNoLocals, code, value);
        // The handler may have let the user interface restart or release the run.
        if (FRunSerial != serial)
            throw EStepAbandoned();
    }
    if (code == cmdReturn && value)
        StoreFunctionResult(value);
    argsGuard.Armed = false;
    // Arguments refilled in place (numbers and words, no taken commands) stay for the next command.
    if (FArgsMayHoldLists || !FArgsCommandSlots.empty())
        ReleaseArgs();
    // Most commands hand over to the next one in their block, or start the next pass of the loop
    // they end.
    if (code != cmdReturn && FCurrentCommand && FCurrentCommand->OwnerBlock)
    {
        if (TTolmoCommand* following = FollowingCommand(FCurrentCommand))
        {
            FCurrentCommand = EnterPreBlock(following);
            return;
        }
        const TTolmoBlock* top = FCallStack->TopBlock();
        const int32_t passes = FCallStack->TopRepeatCount();
        if (passes > 1 && top && top->Kind != bkFunctions)
        {
            FCallStack->SetTopRepeatCount(passes - 1);
            FCurrentCommand = EnterPreBlock(FCurrentCommand->OwnerBlock->Commands.Items(0));
            return;
        }
    }
    FCurrentCommand = NextCommand(FCurrentCommand, true, true, code == cmdReturn);
}

void TTolmoExecutor::TakeFollowingNames(TTolmoCommand* command)
{
    TTolmoCommand* next = FollowingCommand(command);
    if (!next || next->Kind != ckCommand)
        return;
    auto take = [this](TTolmoCommand* taken) {
        const int slot = FArgs.Count();
        FPlainArgSlots = std::min(FPlainArgSlots, slot);
        FArgsCommandSlots.push_back(slot);
        FArgs.Append(std::to_string(slot + 1), taken);
        FCurrentCommand = taken;
    };
    if (IsKnownPlainName(next))
        return;
    if (IsColourCommand(next))
    {
        take(next);
        TTolmoCommand* second = FollowingCommand(next);
        if (second && second->Kind == ckCommand && IsColourCommand(second))
            take(second);
    }
    else if (IsTextureCommand(next))
    {
        take(next);
    }
}

void TTolmoExecutor::ReleaseArgs()
{
    // The command objects belong to the program; drop the references before the list goes, so
    // that releasing it never looks at them (the program may be gone when a step is abandoned).
    for (const int slot : FArgsCommandSlots)
    {
        if (TTolmoParamItem* item = FArgs.Items(slot))
            item->Value = nullptr;
    }
    FArgsCommandSlots.clear();
    // Slots refilled in place hold scalars and words only.
    if (!FArgsMayHoldLists)
        return;
    FArgsMayHoldLists = false;
    // Scalars and words stay in their slots for the next command's arguments; lists go now.
    for (int i = 0; i < FArgs.Count(); ++i)
    {
        TTolmoParamItem* item = FArgs.Items(i);
        TTolmoObject* value = item->Value;
        if (value && value->ObjectKind() != okValue && value->ObjectKind() != okVariable)
        {
            item->Value = nullptr;
            if (!IsProgramObject(value))
                FreeValue(value);
        }
    }
}

void TTolmoExecutor::StoreFunctionResult(TTolmoObject* value)
{
    for (int i = FCallStack->Count() - 1; i >= 0; --i)
    {
        const TTolmoCommand* caller = FCallStack->Items(i)->Caller;
        if (caller && caller->ResultSlot && caller->ResultSlot->ExprKind == ekFunctionResult)
        {
            std::unique_ptr<TTolmoObject> copy = CloneValue(*value, *FItemBudget);
            FreeValue(caller->ResultSlot->Value.release());
            caller->ResultSlot->Value = std::move(copy);
            return;
        }
    }
}

TTolmoExecutor::TColourCacheEntry* TTolmoExecutor::NewCacheEntry(const TTolmoCommand* command)
{
    // Command names never change within a run, so each command is looked up in the tables once.
    constexpr int CacheLimit = 1 << 20;
    const int serial = command->SerialNo;
    if (serial < 0 || serial >= CacheLimit)
        return nullptr;
    if (static_cast<size_t>(serial) >= FColourCache.size())
        FColourCache.resize(static_cast<size_t>(serial) + 1);
    TColourCacheEntry& entry = FColourCache[static_cast<size_t>(serial)];
    if (entry.Command != command)
    {
        entry = TColourCacheEntry();
        entry.IsColour = IsColourName(command->Name);
        entry.Command = command;
    }
    return &entry;
}

bool TTolmoExecutor::IsColourCommand(const TTolmoCommand* command)
{
    const TColourCacheEntry* entry = CacheEntry(command);
    return entry ? entry->IsColour : IsColourName(command->Name);
}

bool TTolmoExecutor::IsTextureCommand(const TTolmoCommand* command)
{
    if (!FHost)
        return false;
    // The host says when its texture names change; until then an answer stays valid.
    const uint64_t version = FHost->TextureNamesVersion();
    TColourCacheEntry* entry = version != 0 ? CacheEntry(command) : nullptr;
    if (!entry)
        return FHost->IsTextureName(command->Name);
    if (entry->TextureVersion != version)
    {
        entry->IsTexture = FHost->IsTextureName(command->Name);
        entry->TextureVersion = version;
    }
    return entry->IsTexture;
}

// --- Blocks and frames ---

bool TTolmoExecutor::EnterBlock(TTolmoBlock* block, TTolmoParamsList* locals, int32_t repeatCount)
{
    FCurrentBlock = block;
    if (!block || block->Commands.Count() == 0)
    {
        FCurrentCommand = NextCommand(FCurrentCommand, true, true, false);
        return false;
    }
    if (FCallStack->Count() > MaxFrames)
        throw ETolmoStackOverflow();
    ++FBlockEntries;
    if (FBlockEntries % YieldEveryBlockEntries == 0)
        YieldToHost();
    FCurrentLocals = locals;
    FCallStack->Push(block, FCurrentCommand, repeatCount, locals);
    // A call made for a function result: the results its activation already has must survive it.
    if (FCurrentCommand && FCurrentCommand->ResultSlot)
        SavePendingResults(FCurrentCommand);
    FCurrentCommand = EnterPreBlock(block->Commands.Items(0));
    return true;
}

void TTolmoExecutor::SavePendingResults(const TTolmoCommand* call)
{
    // The pre-blocks still running below the new frame (nested ones for calls inside a call's
    // arguments) hold the results computed before this call; the callee may run the same
    // commands and overwrite them, so the new frame keeps them until it is popped.
    const TTolmoCommand* pending = call;
    for (int i = FCallStack->Count() - 2; pending && i >= 0; --i)
    {
        const TTolmoBlock* preBlock = pending->OwnerBlock;
        if (!preBlock || preBlock->Kind != bkFunctions)
            return;
        for (int k = 0; k < pending->Index; ++k)
            FCallStack->SaveResult(preBlock->Commands.Items(k)->ResultSlot);
        const TTolmoCallStackItem* frame = FCallStack->Items(i);
        if (frame->Block != preBlock)
            return;
        // The command owning this pre-block, itself a call pending in an outer pre-block or not.
        pending = frame->Caller;
    }
}

TTolmoCommand* TTolmoExecutor::EnterPreBlocks(TTolmoCommand* command)
{
    // The first call of a pre-block may itself use function results ({F {G 1}}): its own
    // pre-block runs first, down to the innermost call.
    while (command && command->PreBlock && command->PreBlock->Commands.Count() > 0)
    {
        FCallStack->Push(command->PreBlock.get(), command, 1, FCurrentLocals);
        command = command->PreBlock->Commands.Items(0);
    }
    return command;
}

std::unique_ptr<TTolmoParamsList> TTolmoExecutor::NewLocals()
{
    if (FLocalsPool.empty())
        return std::make_unique<TTolmoParamsList>();
    std::unique_ptr<TTolmoParamsList> locals = std::move(FLocalsPool.back());
    FLocalsPool.pop_back();
    return locals;
}

void TTolmoExecutor::RecycleLocals(std::unique_ptr<TTolmoParamsList> locals)
{
    // Nobody listens to a finished frame's variables; the next call starts from empty ones.
    locals->OnChange = nullptr;
    // Their scalars serve the next call's arguments, the first parameter's on top.
    for (int i = locals->Count() - 1; i >= 0 && FSpareValues.size() < SpareValuesLimit; --i)
    {
        const TTolmoObject* value = locals->ValueAt(i);
        if (value && (value->ObjectKind() == okValue || value->ObjectKind() == okVariable))
            FSpareValues.push_back(locals->TakeValue(i));
    }
    if (FLocalsPool.size() >= LocalsPoolLimit)
        return;
    locals->ClearForReuse();
    try
    {
        FLocalsPool.push_back(std::move(locals));
    }
    catch (const std::bad_alloc&)
    {
    }
}

void TTolmoExecutor::PopFrame()
{
    const TTolmoCallStackItem* top = FCallStack->Items(FCallStack->Count() - 1);
    TTolmoParamsList* locals = top ? top->Locals : nullptr;
    const bool owns = top && top->OwnsLocals;
    FCallStack->Pop();
    FCurrentLocals = FCallStack->TopLocals();
    if (owns)
        RecycleLocals(std::unique_ptr<TTolmoParamsList>(locals));
}

TTolmoCommand* TTolmoExecutor::NextCommand(TTolmoCommand* command, bool leave, bool enterPre, bool unwind)
{
    if (unwind)
    {
        // A procedure returns early: leave every frame up to and including its own.
        TTolmoBlock* block = nullptr;
        TTolmoCommand* caller = nullptr;
        do
        {
            block = FCallStack->TopBlock();
            caller = FCallStack->TopCaller();
            PopFrame();
        } while (block && block->Kind != bkProcedure);
        if (!caller)
            return nullptr;
        command = caller;
        leave = true;
        enterPre = true;
    }

    // Ending a block continues after the command that entered it, which may end further blocks.
    for (;;)
    {
        if (!command || !command->OwnerBlock)
            return nullptr;
        if (TTolmoCommand* result = FollowingCommand(command))
            return enterPre ? EnterPreBlock(result) : result;
        if (!leave)
            return nullptr;

        const TTolmoBlock* top = FCallStack->TopBlock();
        if (top && top->Kind == bkFunctions)
        {
            // The pre-block has run: its owner now runs with the function results in place.
            TTolmoCommand* owner = FCallStack->TopCaller();
            PopFrame();
            return owner;
        }
        if (FCallStack->TopRepeatCount() > 1)
        {
            FCallStack->SetTopRepeatCount(FCallStack->TopRepeatCount() - 1);
            return EnterPreBlock(command->OwnerBlock->Commands.Items(0));
        }
        TTolmoCommand* caller = FCallStack->TopCaller();
        PopFrame();
        if (!caller)
            return nullptr;
        command = caller;
    }
}
