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

// Frees a value and whatever it owns, without allocating.
void FreeValue(TTolmoObject* value)
{
    FreeTolmoObject(value);
}

bool IsList(const TTolmoObject* value)
{
    return value && value->ObjectKind() == okList;
}

// Whether a division by this value gives INF or NAN (the empty value fails on its own).
bool IsZeroDivisor(const TTolmoData& divisor)
{
    switch (divisor.Kind())
    {
    case vkInteger:
    case vkFloat:
    case vkBoolean:
    case vkString:
        try
        {
            return divisor.ToNumber() == 0;
        }
        catch (...)
        {
            return false;
        }
    default:
        return false;
    }
}

bool IsComposite(const TTolmoExpresion* expression)
{
    return expression->ExprKind == ekOperation || expression->ExprKind == ekList;
}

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

void TTolmoExecutor::Tick()
{
    SetTick(false);
    struct TReenable
    {
        TTolmoExecutor& Executor;
        ~TReenable() { Executor.SetTick(Executor.FState == esRunning); }
    } reenable{*this};
    for (int i = 0; i < StepsPerTick && FState == esRunning; ++i)
        Step();
}

void TTolmoExecutor::Step()
{
    if (FState == esStopped || FInStep)
        return;
    struct TStepGuard
    {
        bool& InStep;
        explicit TStepGuard(bool& inStep) : InStep(inStep) { InStep = true; }
        ~TStepGuard() { InStep = false; }
    } guard(FInStep);

    try
    {
        ExecuteStep(FCurrentCommand, FCurrentLocals);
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
            std::unique_ptr<TTolmoObject> spare(std::exchange(item->Value, nullptr));
            item->Value = EvaluateArgumentInto(argument, FCurrentLocals, spare).release();
        }
        else
        {
            std::unique_ptr<TTolmoObject> value = EvaluateArgument(argument, FCurrentLocals);
            FArgs.Append(ArgName(i), value);
        }
    }
    FPlainArgSlots = std::max(FPlainArgSlots, count);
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
    ReleaseArgs();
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
    // One cache look-up answers both questions for a command seen before.
    const TColourCacheEntry* entry = CacheEntry(next);
    if (entry && !entry->IsColour && FHost && entry->TextureVersion != 0
        && entry->TextureVersion == FHost->TextureNamesVersion() && !entry->IsTexture)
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
            std::unique_ptr<TTolmoObject> copy = value->Clone();
            FreeValue(caller->ResultSlot->Value.release());
            caller->ResultSlot->Value = std::move(copy);
            return;
        }
    }
}

void TTolmoExecutor::EndStep()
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

// --- Evaluation ---

TTolmoValueRef TTolmoExecutor::EvaluateLeaf(TTolmoExpresion* expression, TTolmoParamsList* locals)
{
    switch (expression->ExprKind)
    {
    case ekConstant:
    case ekFunctionResult:
        return TTolmoValueRef::Borrowed(expression->Value.get());
    case ekVariable:
    {
        TTolmoObject* word = expression->Value.get();
        if (!word)
            throw std::logic_error("Variable expression without a name");
        const TTolmoParamsList* globals = FMemory ? &FMemory->Variables() : nullptr;
        TTolmoExpresion::TVariableMemo& memo = expression->VariableMemo;
        if (memo.Item && memo.Word == word && memo.Locals == locals && memo.Globals == globals
            && (!locals || memo.LocalsVersion == locals->NamesVersion())
            && (!globals || memo.GlobalsVersion == globals->NamesVersion()))
            return TTolmoValueRef::Borrowed(memo.Item->Value);

        std::string text;
        if (word->ObjectKind() != okVariable)
            text = word->AsText();
        const std::string& name =
            word->ObjectKind() == okVariable ? static_cast<const TTolmoObjectVariable*>(word)->Name : text;
        // A quoted word is its own value.
        if (!name.empty() && name[0] == '"')
            return TTolmoValueRef::Borrowed(word);
        TTolmoParamItem* item = nullptr;
        int localIndex = -1;
        if (locals)
        {
            localIndex = locals->IndexOf(name);
            item = locals->Items(localIndex);
        }
        if (!item && globals)
            item = globals->Items(globals->IndexOf(name));
        if (!item)
            throw ETolmoVariableNotFound(name);
        memo = {word, locals, locals ? locals->NamesVersion() : 0, globals, globals ? globals->NamesVersion() : 0, item,
                item && locals && item == locals->Items(localIndex) ? localIndex : -1, false};
        return TTolmoValueRef::Borrowed(item->Value);
    }
    default:
        return TTolmoValueRef();
    }
}

bool TTolmoExecutor::ApplyNumericByTable(uint8_t op, const TNumeric& left, const TNumeric* right, TNumeric& result)
{
    // Everything else goes through the one table of operators; kept apart so that the
    // everyday path carries no variant objects.
    auto toData = [](const TNumeric& n) {
        switch (n.Kind)
        {
        case vkInteger:
            return TTolmoData::FromInteger(n.Integer);
        case vkFloat:
            return TTolmoData::FromFloat(n.Float);
        default:
            return TTolmoData::FromBoolean(n.Boolean);
        }
    };
    const TTolmoData leftData = toData(left);
    const TTolmoData rightData = right ? toData(*right) : TTolmoData();
    const TTolmoData data = ::ApplyOperator(op, leftData, right ? &rightData : nullptr);
    switch (data.Kind())
    {
    case vkInteger:
        result.Kind = vkInteger;
        result.Integer = data.Integer();
        return true;
    case vkFloat:
        result.Kind = vkFloat;
        result.Float = data.Float();
        return true;
    case vkBoolean:
        result.Kind = vkBoolean;
        result.Boolean = data.Boolean();
        return true;
    default:
        return false;
    }
}

inline bool TTolmoExecutor::EvaluateNumeric(TTolmoExpresion* expression, TTolmoParamsList* locals, TNumeric& result)
{
    bool sawTemporary = false;
    if (expression->ExprKind != ekOperation || !TryEvaluateNumeric(expression, locals, result, sawTemporary))
        return false;
    // Function results used by the tree are freed as the general path frees them.
    if (sawTemporary)
    {
        ReleaseTemporaries(expression->Left.get());
        ReleaseTemporaries(expression->Right.get());
    }
    return true;
}

inline TTolmoObject* TTolmoExecutor::LeafObject(TTolmoExpresion* expression, TTolmoParamsList* locals)
{
    if (expression->ExprKind != ekVariable)
        return expression->Value.get();
    // The remembered slot of EvaluateLeaf, checked here so that a loop's variables cost no call.
    const TTolmoExpresion::TVariableMemo& memo = expression->VariableMemo;
    const TTolmoParamsList* globals = FMemory ? &FMemory->Variables() : nullptr;
    if (memo.Item && memo.Word == expression->Value.get() && memo.Locals == locals && memo.Globals == globals
        && (!locals || memo.LocalsVersion == locals->NamesVersion())
        && (!globals || memo.GlobalsVersion == globals->NamesVersion()))
        return memo.Item->Value;
    if (memo.Quoted && memo.Word == expression->Value.get())
        return expression->Value.get();
    return VariableObject(expression, locals);
}

TTolmoObject* TTolmoExecutor::VariableObject(TTolmoExpresion* expression, TTolmoParamsList* locals)
{
    TTolmoObject* word = expression->Value.get();
    // A quoted word ("x, the name in PRZYPISZ "x ...) is its own value, never looked up.
    if (word && word->ObjectKind() == okVariable)
    {
        const std::string& name = static_cast<const TTolmoObjectVariable*>(word)->Name;
        if (!name.empty() && name[0] == '"')
        {
            expression->VariableMemo.Word = word;
            expression->VariableMemo.Quoted = true;
            return word;
        }
    }
    // A procedure's parameter in a new frame: variable lists keep their names unique (they are
    // filled by SetValue and Add), so the same name at the same place is the one a search finds.
    TTolmoExpresion::TVariableMemo& memo = expression->VariableMemo;
    const TTolmoParamsList* globals = FMemory ? &FMemory->Variables() : nullptr;
    if (memo.LocalIndex >= 0 && memo.Word == word && locals && word && word->ObjectKind() == okVariable)
    {
        TTolmoParamItem* item = locals->Items(memo.LocalIndex);
        if (item && SameShortText(item->Name, static_cast<const TTolmoObjectVariable*>(word)->Name))
        {
            memo.Locals = locals;
            memo.LocalsVersion = locals->NamesVersion();
            memo.Globals = globals;
            memo.GlobalsVersion = globals ? globals->NamesVersion() : 0;
            memo.Item = item;
            return item->Value;
        }
    }
    return EvaluateLeaf(expression, locals).Get();
}

inline bool TTolmoExecutor::LeafNumeric(TTolmoExpresion* expression, TTolmoParamsList* locals, TNumeric& result,
                                        bool& sawTemporary)
{
    if (expression->ExprKind == ekList)
        return false;
    const TTolmoObject* object = LeafObject(expression, locals);
    if (!object || object->ObjectKind() != okValue)
        return false;
    if (object->Temporary == 1)
        sawTemporary = true;
    const TTolmoData& data = static_cast<const TTolmoObjectValue*>(object)->Data;
    switch (data.Kind())
    {
    case vkInteger:
        result = {vkInteger, data.Integer(), 0, false};
        return true;
    case vkFloat:
        result = {vkFloat, 0, data.Float(), false};
        return true;
    case vkBoolean:
        result = {vkBoolean, 0, 0, data.Boolean()};
        return true;
    default:
        return false;
    }
}

uint8_t TTolmoExecutor::Flatten(TTolmoExpresion* root)
{
    // Operands before their operation, left before right: the order in which the tree computes.
    constexpr size_t MaxFlatDepth = 48;
    struct TPending
    {
        TTolmoExpresion* Node;
        bool Expanded;
        size_t Depth;
    };
    std::vector<TPending> pending{{root, false, 1}};
    std::vector<TTolmoExpresion::TFlatStep> steps;
    bool divides = false;
    while (!pending.empty())
    {
        const TPending top = pending.back();
        pending.pop_back();
        TTolmoExpresion* node = top.Node;
        if (node->ExprKind != ekOperation)
        {
            if (node->ExprKind == ekList)
                return FlatNot;
            steps.push_back({node, opNone, true, false});
            continue;
        }
        if (top.Expanded)
        {
            steps.push_back({node, node->Operator, false, node->Right != nullptr});
            divides = divides || node->Operator == opDiv;
            continue;
        }
        if (!node->Left || top.Depth >= MaxFlatDepth)
            return FlatNot;
        pending.push_back({node, true, top.Depth});
        if (node->Right)
            pending.push_back({node->Right.get(), false, top.Depth + 1});
        pending.push_back({node->Left.get(), false, top.Depth + 1});
    }
    root->FlatSteps = std::move(steps);
    return divides ? FlatDividing : FlatPlain;
}

template <bool CheckDivisors>
inline bool TTolmoExecutor::RunFlatSteps(TTolmoExpresion* expression, TTolmoParamsList* locals, TNumeric& result,
                                         bool& sawTemporary)
{
    // A stack as deep as the tree: each operation takes its operands from the top.
    std::array<TNumeric, 50> stack;
    size_t depth = 0;
    for (const TTolmoExpresion::TFlatStep& step : expression->FlatSteps)
    {
        if (step.IsLeaf)
        {
            if (!LeafNumeric(step.Node, locals, stack[depth], sawTemporary))
                return false;
            ++depth;
            continue;
        }
        // An operation holding a value of its own takes the general path, which frees it.
        if (step.Node->Value)
            return false;
        const TNumeric* right = nullptr;
        if (step.HasRight)
            right = &stack[--depth];
        TNumeric& top = stack[depth - 1];
        // A division by zero gives INF or NAN and the run goes on; the pupil is told once per line.
        if constexpr (CheckDivisors)
        {
            if (step.Operator == opDiv && right
                && (right->Kind == vkInteger ? right->Integer == 0
                    : right->Kind == vkFloat ? right->Float == 0
                                             : right->Kind == vkBoolean && !right->Boolean))
                NoteDivisionByZero();
        }
        if (!ApplyNumeric(step.Operator, top, right, top))
            return false;
    }
    result = stack[0];
    return true;
}

bool TTolmoExecutor::TryEvaluateNumeric(TTolmoExpresion* expression, TTolmoParamsList* locals, TNumeric& result,
                                        bool& sawTemporary)
{
    if (expression->FlatState == FlatUnknown)
        expression->FlatState = Flatten(expression);
    if (expression->FlatState != FlatPlain)
        return expression->FlatState == FlatDividing && RunDividingSteps(expression, locals, result, sawTemporary);
    return RunFlatSteps<false>(expression, locals, result, sawTemporary);
}

bool TTolmoExecutor::RunDividingSteps(TTolmoExpresion* expression, TTolmoParamsList* locals, TNumeric& result,
                                      bool& sawTemporary)
{
    return RunFlatSteps<true>(expression, locals, result, sawTemporary);
}

inline bool TTolmoExecutor::ApplyNumeric(uint8_t op, const TNumeric& left, const TNumeric* rightOperand,
                                         TNumeric& result)
{
    // result may be left itself: every path reads the operands before it writes.
    const bool hasRight = rightOperand != nullptr;
    static constexpr TNumeric None{vkNull, 0, 0, false};
    const TNumeric& right = hasRight ? *rightOperand : None;
    // The everyday cases computed in place, with the results ApplyOperator gives for them.
    if (op == opParen || op == opPlus)
    {
        result = left;
        return true;
    }
    if (op == opNeg && left.Kind == vkInteger)
    {
        // Two's complement: the most negative integer stays as it is.
        result.Kind = vkInteger;
        result.Integer = static_cast<int32_t>(0u - static_cast<uint32_t>(left.Integer));
        return true;
    }
    if (op == opNeg && left.Kind == vkFloat)
    {
        result.Kind = vkFloat;
        result.Float = -left.Float;
        return true;
    }
    const bool numbers = hasRight && (left.Kind == vkInteger || left.Kind == vkFloat)
                         && (right.Kind == vkInteger || right.Kind == vkFloat);
    if (numbers && op >= opEq && op <= opNe)
    {
        // Integers convert to doubles exactly, so one comparison serves every pair of numbers.
        const bool truth = CompareValues(op, left.Kind == vkInteger ? left.Integer : left.Float,
                                         right.Kind == vkInteger ? right.Integer : right.Float);
        result.Kind = vkBoolean;
        result.Boolean = truth;
        return true;
    }
    if (hasRight && left.Kind == vkInteger && right.Kind == vkInteger)
    {
        const int64_t a = left.Integer;
        const int64_t b = right.Integer;
        int64_t wide = 0;
        switch (op)
        {
        case opAdd:
            wide = a + b;
            break;
        case opSub:
            wide = a - b;
            break;
        case opMul:
            wide = a * b;
            break;
        case opMod:
            if (b == 0)
                throw EDivByZero();
            result.Kind = vkInteger;
            result.Integer = static_cast<int32_t>(a % b);
            return true;
        default:
            goto general;
        }
        // Beyond 32 bits the result is a float; the exact 64-bit value rounds to the same double
        // as the operation on the operands as doubles would give.
        if (wide < INT32_MIN || wide > INT32_MAX)
        {
            result.Kind = vkFloat;
            result.Float = static_cast<double>(wide);
        }
        else
        {
            result.Kind = vkInteger;
            result.Integer = static_cast<int32_t>(wide);
        }
        return true;
    }
    if (numbers)
    {
        // At least one float: the float operators work on both as doubles.
        const double a = left.Kind == vkInteger ? left.Integer : left.Float;
        const double b = right.Kind == vkInteger ? right.Integer : right.Float;
        switch (op)
        {
        case opAdd:
            result.Kind = vkFloat;
            result.Float = a + b;
            return true;
        case opSub:
            result.Kind = vkFloat;
            result.Float = a - b;
            return true;
        case opMul:
            result.Kind = vkFloat;
            result.Float = a * b;
            return true;
        case opDiv:
            result.Kind = vkFloat;
            result.Float = a / b;
            return true;
        default:
            break;
        }
    }
general:
    return ApplyNumericByTable(op, left, hasRight ? &right : nullptr, result);
}

TTolmoValueRef TTolmoExecutor::ApplyOperator(TTolmoExpresion* expression, TTolmoValueRef& left, TTolmoValueRef* right)
{
    if (!left.Get() || (right && !right->Get()))
        throw std::logic_error("Operand without a value");
    std::unique_ptr<TTolmoObject> result = left->ApplyOp(expression->Operator, right ? right->Get() : nullptr);
    if (!result)
        throw std::logic_error("Operation without a result");
    result->Temporary = 1;
    return TTolmoValueRef::Owned(std::move(result));
}

const TTolmoData* TTolmoExecutor::TEvalValue::ScalarData() const
{
    if (IsInline)
        return &Data;
    const TTolmoObject* object = Ref.Get();
    return object && object->ObjectKind() == okValue ? &static_cast<const TTolmoObjectValue*>(object)->Data : nullptr;
}

void TTolmoExecutor::TEvalValue::Materialize()
{
    if (!IsInline)
        return;
    std::unique_ptr<TTolmoObject> object = NewValueObject(std::move(Data));
    object->Temporary = 1;
    Ref = TTolmoValueRef::Owned(std::move(object));
    IsInline = false;
}

TTolmoExecutor::TEvalFrame& TTolmoExecutor::PushEvalFrame()
{
    // Frames stay in place between evaluations: zeroing a new one each time costs more than the
    // arithmetic it serves.
    if (FEvalDepth == FEvalStack.size())
        FEvalStack.emplace_back();
    TEvalFrame& frame = FEvalStack[FEvalDepth++];
    frame.Expr = nullptr;
    frame.Stage = 0;
    frame.PendingItem = nullptr;
    return frame;
}

void TTolmoExecutor::PopEvalFrame()
{
    TEvalFrame& frame = FEvalStack[--FEvalDepth];
    frame.Left.Reset();
    frame.List.reset();
}

void TTolmoExecutor::ApplyOperation(TTolmoExpresion* expression, TEvalValue& left, TEvalValue* right, TEvalValue& result)
{
    // Every scalar computes through the same table (no class overrides ApplyOp), so results of
    // scalars stay plain data here and become objects only where one is needed.
    const TTolmoData* l = left.ScalarData();
    const TTolmoData* r = right ? right->ScalarData() : nullptr;
    if (l && (!right || r))
    {
        if (expression->Operator == opDiv && r && IsZeroDivisor(*r))
            NoteDivisionByZero();
        TTolmoData data = ::ApplyOperator(expression->Operator, *l, r);
        result.Ref = TTolmoValueRef();
        result.Data = std::move(data);
        result.IsInline = true;
        return;
    }
    left.Materialize();
    if (right)
        right->Materialize();
    TTolmoValueRef value = ApplyOperator(expression, left.Ref, right ? &right->Ref : nullptr);
    result.IsInline = false;
    result.Ref = std::move(value);
}

void TTolmoExecutor::ReleaseOwnTemporary(TTolmoExpresion* node)
{
    if (node && node->Value && node->Value->Temporary == 1)
        FreeValue(node->Value.release());
}

TTolmoExpresion* TTolmoExecutor::NextListItem(TEvalFrame& frame)
{
    const TTolmoObjectList* items = frame.Expr->Items.get();
    while (items && frame.Stage < items->Count())
    {
        TTolmoObject* entry = items->Items(frame.Stage++);
        if (!entry)
            continue;
        if (entry->ObjectKind() == okExpression)
        {
            auto* item = static_cast<TTolmoExpresion*>(entry);
            frame.PendingItem = item;
            return item;
        }
        std::unique_ptr<TTolmoObject> copy = entry->Clone();
        copy->Temporary = 1;
        frame.List->Add(std::move(copy));
    }
    frame.PendingItem = nullptr;
    return nullptr;
}

TTolmoValueRef TTolmoExecutor::Evaluate(TTolmoExpresion* expression, TTolmoParamsList* locals)
{
    TEvalValue value;
    EvaluateInto(expression, locals, value);
    value.Materialize();
    // Values the expressions held and marked temporary are freed once they have been used.
    ReleaseOwnTemporary(expression);
    return std::move(value.Ref);
}

void TTolmoExecutor::EvaluateInto(TTolmoExpresion* expression, TTolmoParamsList* locals, TEvalValue& value)
{
    value.Reset();
    if (!expression)
        return;
    if (!IsComposite(expression))
    {
        value.Ref = EvaluateLeaf(expression, locals);
        return;
    }
    if (expression->ExprKind == ekOperation)
    {
        // Most arithmetic is on numbers only: computed without frames or objects.
        TNumeric numeric;
        if (EvaluateNumeric(expression, locals, numeric))
        {
            switch (numeric.Kind)
            {
            case vkInteger:
                value.Data = TTolmoData::FromInteger(numeric.Integer);
                break;
            case vkFloat:
                value.Data = TTolmoData::FromFloat(numeric.Float);
                break;
            default:
                value.Data = TTolmoData::FromBoolean(numeric.Boolean);
                break;
            }
            value.IsInline = true;
            return;
        }
    }

    // Operations and list literals nest as deep as the pupil writes them, so the tree is walked
    // with an explicit stack of pending operations and lists instead of native recursion. Each
    // node is visited once; a temporary value a node holds is freed right after its parent used it.
    const size_t base = FEvalDepth;
    try
    {
        TTolmoExpresion* descend = expression;
        for (;;)
        {
            while (descend)
            {
                TTolmoExpresion* node = descend;
                descend = nullptr;
                if (node->ExprKind == ekOperation)
                {
                    FreeValue(node->Value.release());
                    if (!node->Left)
                        throw std::logic_error("Operation without an operand");
                    TEvalFrame& frame = PushEvalFrame();
                    frame.Expr = node;
                    descend = node->Left.get();
                }
                else if (node->ExprKind == ekList)
                {
                    TEvalFrame& frame = PushEvalFrame();
                    frame.Expr = node;
                    frame.List = std::make_unique<TTolmoObjectList>(0);
                    frame.List->CountAsValue();
                    frame.List->Temporary = 1;
                    descend = NextListItem(frame);
                    if (!descend)
                    {
                        value.Reset();
                        value.Ref = TTolmoValueRef::Owned(std::move(frame.List));
                        PopEvalFrame();
                    }
                }
                else
                {
                    value.Reset();
                    value.Ref = EvaluateLeaf(node, locals);
                }
            }

            // Combine finished values upwards until an operation needs its right operand or a
            // list its next item.
            for (;;)
            {
                if (FEvalDepth == base)
                    return;
                TEvalFrame& frame = FEvalStack[FEvalDepth - 1];
                if (frame.Expr->ExprKind == ekOperation)
                {
                    if (frame.Stage == 0)
                    {
                        frame.Left = std::move(value);
                        if (frame.Expr->Right)
                        {
                            frame.Stage = 1;
                            descend = frame.Expr->Right.get();
                            break;
                        }
                        ApplyOperation(frame.Expr, frame.Left, nullptr, value);
                    }
                    else
                    {
                        FRightOperand = std::move(value);
                        ApplyOperation(frame.Expr, frame.Left, &FRightOperand, value);
                        FRightOperand.Reset();
                    }
                    ReleaseOwnTemporary(frame.Expr->Left.get());
                    ReleaseOwnTemporary(frame.Expr->Right.get());
                    PopEvalFrame();
                }
                else
                {
                    // An item: a new value is taken over, a borrowed one copied.
                    value.Materialize();
                    std::unique_ptr<TTolmoObject> item = value.Ref.Release();
                    if (!item)
                    {
                        if (!value.Ref.Get())
                            throw std::logic_error("List item without a value");
                        item = value.Ref->Clone();
                    }
                    value.Reset();
                    item->Temporary = 1;
                    frame.List->Add(std::move(item));
                    ReleaseOwnTemporary(frame.PendingItem);
                    descend = NextListItem(frame);
                    if (descend)
                        break;
                    value.Ref = TTolmoValueRef::Owned(std::move(frame.List));
                    PopEvalFrame();
                }
            }
        }
    }
    catch (...)
    {
        while (FEvalDepth > base)
            PopEvalFrame();
        throw;
    }
}

int32_t TTolmoExecutor::EvaluateCount(TTolmoExpresion* expression, TTolmoParamsList* locals)
{
    int32_t n = 0;
    {
        TEvalValue value;
        EvaluateInto(expression, locals, value);
        // A scalar's count is that of its data, whatever its class; no object is made for it.
        if (value.IsInline)
        {
            n = value.Data.ToInteger();
        }
        else
        {
            if (!value.Ref.Get())
                throw std::logic_error("Condition without a value");
            n = value.Ref->AsInteger();
        }
    }
    ReleaseOwnTemporary(expression);
    return n;
}

inline bool TTolmoExecutor::RefillArgument(TTolmoExpresion* argument, TTolmoParamsList* locals, TTolmoObject*& slot)
{
    if (!IsComposite(argument))
    {
        const TTolmoObject* object = LeafObject(argument, locals);
        if (!object || object->ScalarClass() == scNone)
            return false;
        if (slot->ScalarClass() != object->ScalarClass() && !SwapSpareOfClass(slot, object->ScalarClass()))
            return false;
        if (!CopyScalarInto(*slot, *object))
            return false;
        ReleaseOwnTemporary(argument);
        return true;
    }
    TNumeric numeric;
    if (!EvaluateNumeric(argument, locals, numeric))
        return false;
    // Computed now, so it is stored whatever the class of the object in the slot.
    const uint8_t needed = numeric.Kind == vkInteger ? scInteger : numeric.Kind == vkFloat ? scFloat : scBoolean;
    if (slot->ScalarClass() == needed || SwapSpareOfClass(slot, needed))
    {
        TTolmoObjectValue& target = static_cast<TTolmoObjectValue&>(*slot);
        if (numeric.Kind == vkInteger)
            target.Data.SetInteger(numeric.Integer);
        else if (numeric.Kind == vkFloat)
            target.Data.SetFloat(numeric.Float);
        else
            target.Data.SetBoolean(numeric.Boolean);
        target.Temporary = 0;
        return true;
    }
    std::unique_ptr<TTolmoObject> fresh = numeric.Kind == vkInteger ? NewValueObject(TTolmoData::FromInteger(numeric.Integer))
                                          : numeric.Kind == vkFloat ? NewValueObject(TTolmoData::FromFloat(numeric.Float))
                                                                    : NewValueObject(TTolmoData::FromBoolean(numeric.Boolean));
    fresh->Temporary = 0;
    KeepSpare(std::unique_ptr<TTolmoObject>(std::exchange(slot, fresh.release())));
    return true;
}

bool TTolmoExecutor::SwapSpareOfClass(TTolmoObject*& slot, uint8_t scalarClass)
{
    if (scalarClass >= FSparesByClass.size() || !FSparesByClass[scalarClass])
        return false;
    TTolmoObject* taken = FSparesByClass[scalarClass].release();
    KeepSpare(std::unique_ptr<TTolmoObject>(std::exchange(slot, taken)));
    return true;
}

void TTolmoExecutor::KeepSpare(std::unique_ptr<TTolmoObject> object)
{
    const uint8_t scalarClass = object ? object->ScalarClass() : uint8_t{scNone};
    if (scalarClass != scNone && scalarClass < FSparesByClass.size())
        FSparesByClass[scalarClass] = std::move(object);
}

std::unique_ptr<TTolmoObject> TTolmoExecutor::EvaluateArgumentInto(TTolmoExpresion* argument, TTolmoParamsList* locals,
                                                                   std::unique_ptr<TTolmoObject>& spare)
{
    if (!spare)
        return EvaluateArgument(argument, locals);
    // Leaves and computed numbers go straight into the spare (or a spare of their class).
    TTolmoObject* held = spare.release();
    bool refilled = false;
    try
    {
        refilled = RefillArgument(argument, locals, held);
    }
    catch (...)
    {
        spare.reset(held);
        throw;
    }
    spare.reset(held);
    if (refilled)
        return std::move(spare);
    TEvalValue value;
    EvaluateInto(argument, locals, value);
    bool filled = false;
    if (value.IsInline)
        filled = StoreDataInto(*spare, std::move(value.Data));
    else if (value.Ref.Get() && !value.Ref.IsOwned())
        filled = CopyScalarInto(*spare, *value.Ref.Get());
    if (!filled)
    {
        // Another class: the spare waits for an argument of its own class; this one is made as usual.
        KeepSpare(std::move(spare));
        std::unique_ptr<TTolmoObject> copy;
        if (value.IsInline)
            copy = NewValueObject(std::move(value.Data));
        else if (!value.Ref.Get())
            throw std::logic_error("Argument without a value");
        else if (value.Ref.IsOwned() && !IsList(value.Ref.Get()))
            copy = value.Ref.Release();
        else
            copy = value.Ref->Clone();
        copy->Temporary = 0;
        value.Reset();
        ReleaseOwnTemporary(argument);
        return copy;
    }
    value.Reset();
    ReleaseOwnTemporary(argument);
    return std::move(spare);
}

std::unique_ptr<TTolmoObject> TTolmoExecutor::EvaluateArgument(TTolmoExpresion* argument, TTolmoParamsList* locals)
{
    std::unique_ptr<TTolmoObject> copy;
    {
        TEvalValue value;
        EvaluateInto(argument, locals, value);
        if (value.IsInline)
        {
            copy = NewValueObject(std::move(value.Data));
        }
        else
        {
            if (!value.Ref.Get())
                throw std::logic_error("Argument without a value");
            // A new scalar is handed over as it is; lists and borrowed values are copied.
            if (value.Ref.IsOwned() && !IsList(value.Ref.Get()))
                copy = value.Ref.Release();
            else
                copy = value.Ref->Clone();
        }
    }
    copy->Temporary = 0;
    ReleaseOwnTemporary(argument);
    return copy;
}

void TTolmoExecutor::ReleaseTemporaries(TTolmoExpresion* expression)
{
    if (!expression)
        return;
    auto release = [](TTolmoExpresion* node) {
        if (node->Value && node->Value->Temporary == 1)
            FreeValue(node->Value.release());
    };
    if (!expression->Left && !expression->Right)
    {
        release(expression);
        return;
    }
    static thread_local std::vector<TTolmoExpresion*> pending;
    pending.clear();
    pending.push_back(expression);
    while (!pending.empty())
    {
        TTolmoExpresion* node = pending.back();
        pending.pop_back();
        release(node);
        if (node->Left)
            pending.push_back(node->Left.get());
        if (node->Right)
            pending.push_back(node->Right.get());
    }
}
