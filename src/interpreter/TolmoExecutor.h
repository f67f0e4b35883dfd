#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/TolmoObject.h"
#include "model/TolmoObjectAtomValue.h"
#include "model/TolmoParams.h"
#include "model/TolmoProgram.h"

class TTolmoBlock;
class TTolmoCommand;
class TTolmoExpresion;
class TTolmoProgram;
class TTolmoCallStack;
class TTolmoMemoryManager;
class TTolmoBreakpoints;
class TTolmoExecutor;

// Run states.
enum TTolmoExecutorState : uint8_t
{
    esStopped = 0, // no run in progress; Step does nothing
    esPaused = 1,  // a run waits for the user; Step executes one step
    esRunning = 2, // the tick executes steps continuously
};

// Codes a command handler hands back through OnCommand.
enum : uint8_t
{
    cmdContinue = 0, // go on with the next command
    cmdLimit = 1,    // set just before the handler raises its command-limit error
    cmdReturn = 2,   // end the current procedure (with Value as a function result, if any)
};

// What the executor needs from its surroundings: the user interface's tick, event loop and clock,
// and the texture names. The IDE gives it a 1 ms timer and its event loop; a console driver may
// leave the tick alone and call Tick or Step in a loop.
class ITolmoExecutorHost
{
public:
    virtual ~ITolmoExecutorHost() = default;
    // Switches the periodic tick (requested every millisecond) whose handler calls Tick.
    virtual void SetTickEnabled(bool enabled) = 0;
    // Lets the user interface process its pending events, then returns.
    virtual void ProcessEvents() = 0;
    // A monotonic clock in milliseconds (any fixed origin, fractions allowed).
    virtual double Now() = 0;
    // Whether a command word names a texture of the texture list; a host without textures says no.
    virtual bool IsTextureName(const std::string& name);
    // Changes whenever the answers of IsTextureName may change; 0, the default, means they may
    // change at any time, so the executor asks every time.
    virtual uint64_t TextureNamesVersion();
};

// The value of an evaluated expression: owned (a new object, freed by this reference) or borrowed
// (a constant, a variable's value or a function result, which belong to others).
class TTolmoValueRef
{
public:
    TTolmoValueRef() = default;
    static TTolmoValueRef Borrowed(TTolmoObject* value);
    static TTolmoValueRef Owned(std::unique_ptr<TTolmoObject> value);
    // Inline: the evaluator moves references at every node.
    TTolmoValueRef(TTolmoValueRef&& other) noexcept : FValue(other.FValue), FOwned(other.FOwned)
    {
        other.FValue = nullptr;
        other.FOwned = false;
    }
    TTolmoValueRef& operator=(TTolmoValueRef&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            FValue = other.FValue;
            FOwned = other.FOwned;
            other.FValue = nullptr;
            other.FOwned = false;
        }
        return *this;
    }
    TTolmoValueRef(const TTolmoValueRef&) = delete;
    TTolmoValueRef& operator=(const TTolmoValueRef&) = delete;
    ~TTolmoValueRef() { Reset(); }

    TTolmoObject* Get() const { return FValue; }
    TTolmoObject* operator->() const { return FValue; }
    bool IsOwned() const { return FOwned; }
    // Hands an owned value over to the caller; nil for a borrowed one.
    std::unique_ptr<TTolmoObject> Release();

private:
    void Reset()
    {
        if (FOwned)
            FreeOwned();
        FValue = nullptr;
        FOwned = false;
    }
    void FreeOwned();

    TTolmoObject* FValue = nullptr;
    bool FOwned = false;
};

// Runs a built program one command per step, entering procedures, branches, loop bodies and
// pre-blocks through the call stack and handing built-in commands to OnCommand.
class TTolmoExecutor
{
public:
    // A block is not entered when the call stack already holds more frames than this.
    static constexpr int MaxFrames = 4096;
    // Steps run by one tick, so that the user interface stays responsive between ticks.
    static constexpr int StepsPerTick = 11;
    // The executor yields to the user interface at every this many block entries.
    static constexpr int YieldEveryBlockEntries = 64;

    // The host may be nil: then nothing ticks, yielding does nothing and the clock is the
    // system's monotonic clock. A host must outlive the executor or be detached with SetHost.
    explicit TTolmoExecutor(ITolmoExecutorHost* host = nullptr);
    TTolmoExecutor(const TTolmoExecutor&) = delete;
    TTolmoExecutor& operator=(const TTolmoExecutor&) = delete;
    // Switches its tick off and, when the call stack still exists and holds the frames of this
    // executor's run, clears it: frames never outlive the executor that can account for them.
    ~TTolmoExecutor();

    void SetHost(ITolmoExecutorHost* host);
    ITolmoExecutorHost* Host() const { return FHost; }

    // Fired for every built-in command (a ckCommand without Body). Args holds the evaluated
    // arguments ("0", "1", ...) and then the colour or texture name commands taken from the
    // following commands; locals are the caller's frame variables. Code is cmdContinue and
    // Value nil on entry; cmdReturn ends the current procedure, Value (owned by Args or the
    // handler) being the function result. Exceptions thrown here stop the run as errors.
    std::function<void(TTolmoExecutor& sender, TTolmoCommand& command, TTolmoParamsList& args,
                       TTolmoParamsList& locals, uint8_t& code, TTolmoObject*& value)>
        OnCommand;
    // Fired after Start and at the end of every step with the new current line, -1 at the end.
    std::function<void(int line)> OnLine;
    // Fired once for a run-time error, after the run has been stopped.
    std::function<void(int line, const std::string& text)> OnError;
    // Fired the first time in a run that a division on a line divides by zero; the run goes on
    // with the INF or NAN the division gives.
    std::function<void(int line)> OnDivisionByZero;

    // Why the latest run-time error happened, for explaining it beside its message.
    enum class TErrorCause : uint8_t
    {
        None,
        StackOverflow,
        VariableNotFound, // Subject: the variable's name
        ValueType,        // Subject: the message
        CommandLimit,
        MemoryLimit,
        DivisionByZero,   // a whole-number division (DZIEL, RESZTA)
        Internal,
    };
    struct TErrorInfo
    {
        TErrorCause Cause = TErrorCause::None;
        std::string Subject;
        // The command that failed and its program; valid while the program lives.
        const TTolmoCommand* Command = nullptr;
        const TTolmoProgram* Program = nullptr;
    };
    const TErrorInfo& LastError() const { return FLastError; }

    // The earliest host time (Now, milliseconds) at which the next step may execute its command.
    // CZEKAJ sets it to Now() + its milliseconds; Start sets it to Now().
    double WaitUntil = 0;

    // Starts a run when stopped: clears the call stack and the global memory, pushes the main
    // block's frame, makes the first command current, pauses and fires OnLine. breakpoints may
    // be nil. The program, memory, breakpoints and call stack must outlive the run.
    void Start(TTolmoProgram& program, TTolmoMemoryManager& memory, TTolmoBreakpoints* breakpoints,
               TTolmoCallStack& callStack);
    // As Start, but the global variables stay: the direct-command console runs every typed line
    // as a program of its own on the memory the earlier lines filled.
    void StartKeepingGlobals(TTolmoProgram& program, TTolmoMemoryManager& memory, TTolmoBreakpoints* breakpoints,
                             TTolmoCallStack& callStack);
    // Paused -> running, with the tick switched on.
    void Run();
    // Running -> paused.
    void Pause();
    // Ends the run; the call stack, current command and variables stay for the debug panels.
    void Stop();
    // Executes one step when paused or running; errors stop the run and fire OnError. A step
    // asked for while another step of this executor is yielding is ignored.
    void Step();
    // Up to most steps, each only while the run is running (what a plain loop of Step would do).
    void RunSteps(int most);
    // The tick's handler: up to StepsPerTick steps while running, the tick off meanwhile.
    void Tick();
    // Ends any run and forgets it: clears the call stack and the current command and block, so
    // that the program given to Start may be rebuilt or freed. Call it before rebuilding or
    // freeing that program. A step yielding at the time is abandoned when it resumes.
    void ReleaseRun();

    // Start and ReleaseRun clear a call stack that another executor's run may stand on (a file's
    // paused run under a direct command's run): that run then ends as if released, since its
    // frames and procedure variables are gone.

    // The value of an expression in a frame with the given variables (then the global ones).
    // Iterative, so nesting depth is limited only by memory.
    TTolmoValueRef Evaluate(TTolmoExpresion* expression, TTolmoParamsList* locals);
    // An argument's value as an independent copy (Temporary = 0) owned by the caller.
    std::unique_ptr<TTolmoObject> EvaluateArgument(TTolmoExpresion* argument, TTolmoParamsList* locals);
    // Frees the values marked Temporary that the expression tree holds, without recursion.
    static void ReleaseTemporaries(TTolmoExpresion* expression);

    // The host's clock in milliseconds.
    double Now() const;

    TTolmoExecutorState State() const { return FState; }
    // The line of CurrentCommand; -1 when there is none, 0 before the first run.
    int CurrentLine() const { return FCurrentLine; }
    TTolmoCommand* CurrentCommand() const { return FCurrentCommand; }
    TTolmoBlock* CurrentBlock() const { return FCurrentBlock; }
    TTolmoParamsList* CurrentLocals() const { return FCurrentLocals; }
    // Non-empty blocks entered in this run.
    int64_t BlockEntries() const { return FBlockEntries; }
    // Steps of this run that executed their command (a step stopped while it waited did not):
    // the run replayed from its start reaches the same state after as many steps.
    int64_t StepsDone() const { return FStepsDone; }
    TTolmoProgram* Program() const { return FProgram; }
    TTolmoMemoryManager* Memory() const { return FMemory; }
    // The list items of the current run; every start makes a new budget, so runs never share one.
    TTolmoItemBudget& ItemBudget() const { return *FItemBudget; }
    TTolmoCallStack* CallStack() const { return FCallStack; }
    TTolmoBreakpoints* Breakpoints() const { return FBreakpoints; }

private:
    // A value during evaluation: an object (owned or borrowed) or, for the result of an operation
    // on scalars, plain data that becomes an object only where one is needed.
    struct TEvalValue
    {
        TTolmoValueRef Ref;
        TTolmoData Data;
        bool IsInline = false;

        TEvalValue() = default;
        TEvalValue(TEvalValue&& other) noexcept { *this = std::move(other); }
        TEvalValue& operator=(TEvalValue&& other) noexcept
        {
            Ref = std::move(other.Ref);
            IsInline = other.IsInline;
            // Data counts only while inline; moving the variant every time costs more than the rest.
            if (IsInline)
                Data = std::move(other.Data);
            return *this;
        }
        // Empty again; Data is left as it is, unused until the value is inline once more.
        void Reset()
        {
            Ref = TTolmoValueRef();
            IsInline = false;
        }

        // The scalar data of the value, nil for anything that is not a scalar.
        const TTolmoData* ScalarData() const;
        // Turns inline data into a new object (Temporary = 1), of the class ApplyOp would give.
        void Materialize();
    };

    struct TEvalFrame
    {
        TTolmoExpresion* Expr = nullptr;
        // Operation: 0 while the left operand is evaluated, 1 while the right one is.
        // List: the index of the next item entry.
        int Stage = 0;
        TEvalValue Left;
        std::unique_ptr<TTolmoObjectList> List;
        TTolmoExpresion* PendingItem = nullptr;
    };

    struct TColourCacheEntry
    {
        const TTolmoCommand* Command = nullptr;
        bool IsColour = false;
        // The host's TextureNamesVersion of IsTexture; 0 while not known.
        uint64_t TextureVersion = 0;
        bool IsTexture = false;
    };

    void ExecuteStep(TTolmoCommand* command, TTolmoParamsList* locals);
    // Within a catch handler: reports what the step's exception means (an abandoned step needs no
    // word), which stops the run.
    void ReportStepError();
    void ExecuteBuiltIn(TTolmoCommand* command, TTolmoParamsList* locals);
    void TakeFollowingNames(TTolmoCommand* command);
    void StoreFunctionResult(TTolmoObject* value);
    void ReleaseArgs();
    void EndStep();
    // Returns whether a frame was pushed (an empty block pushes none and moves on).
    bool EnterBlock(TTolmoBlock* block, TTolmoParamsList* locals, int32_t repeatCount);
    // Inline: most commands have no pre-block.
    TTolmoCommand* EnterPreBlock(TTolmoCommand* command)
    {
        if (!command || !command->PreBlock)
            return command;
        return EnterPreBlocks(command);
    }
    TTolmoCommand* EnterPreBlocks(TTolmoCommand* command);
    // Puts the results already computed by the pending pre-blocks of call's activation into the
    // procedure frame just pushed for call.
    void SavePendingResults(const TTolmoCommand* call);
    TTolmoCommand* NextCommand(TTolmoCommand* command, bool leave, bool enterPre, bool unwind);
    void PopFrame();
    // Procedure frames' variable lists come from a pool and go back to it, slots and all, so that
    // calls stop allocating once the pool has grown.
    std::unique_ptr<TTolmoParamsList> NewLocals();
    void RecycleLocals(std::unique_ptr<TTolmoParamsList> locals);
    void YieldToHost();
    void SetTick(bool enabled);
    void ReportError(int line, const std::string& text);
    void ReportError(int line, const std::string& text, TErrorCause cause, std::string subject = {});
    int ErrorLine() const;
    // A division by zero that gives INF or NAN; told once per line (rare, so kept out of line).
    void NoteDivisionByZero();
    bool IsColourCommand(const TTolmoCommand* command);
    // The cache entry of a command (nil for serial numbers beyond the cache), reset for another
    // command object.
    TColourCacheEntry* CacheEntry(const TTolmoCommand* command)
    {
        const int serial = command->SerialNo;
        if (serial >= 0 && static_cast<size_t>(serial) < FColourCache.size()
            && FColourCache[static_cast<size_t>(serial)].Command == command)
            return &FColourCache[static_cast<size_t>(serial)];
        return NewCacheEntry(command);
    }
    TColourCacheEntry* NewCacheEntry(const TTolmoCommand* command);
    // Whether the command's name was found to be neither a colour nor a texture, and the host's
    // texture names have not changed since: one cache look-up answers both questions.
    bool IsKnownPlainName(const TTolmoCommand* command)
    {
        const TColourCacheEntry* entry = CacheEntry(command);
        return entry && !entry->IsColour && FHost && entry->TextureVersion != 0
               && entry->TextureVersion == FHost->TextureNamesVersion() && !entry->IsTexture;
    }
    bool IsTextureCommand(const TTolmoCommand* command);
    bool CallStackAlive() const;
    // Takes this executor's run off the call stack before that stack is cleared or reused.
    void LeaveCallStack();
    // Clears the call stack, ending the run of another executor that stands on it.
    void ClearCallStack(TTolmoCallStack& stack);
    // Ends the run because another run cleared the call stack it stood on.
    void LoseRun();

    TTolmoValueRef EvaluateLeaf(TTolmoExpresion* expression, TTolmoParamsList* locals);
    // A number or truth value met while computing an arithmetic tree without objects.
    // Plain data, so that a stack of them costs nothing to set up; written whole before use.
    using TNumeric = TTolmoExpresion::TFlatNumber;
    // Computes an operation tree of numbers and truth values through its flat steps, without
    // objects, exactly as EvaluateInto would; false (nothing changed that EvaluateInto relies on)
    // when the tree holds anything else or nests deeper than a few dozen levels.
    bool TryEvaluateNumeric(TTolmoExpresion* expression, TTolmoParamsList* locals, TNumeric& result,
                            bool& sawTemporary);
    // States of an expression's flat steps (TTolmoExpresion::FlatState).
    enum : uint8_t
    {
        FlatUnknown = 0,
        FlatPlain = 1,
        FlatNot = 2,      // holds a list or nests too deep
        FlatDividing = 3, // flat, with a division whose divisor is checked for zero
    };
    // Makes root's flat steps and answers the state.
    static uint8_t Flatten(TTolmoExpresion* root);
    // The flat steps computed; with CheckDivisors a zero divisor is told (NoteDivisionByZero).
    template <bool CheckDivisors>
    [[gnu::always_inline]] bool RunFlatSteps(TTolmoExpresion* expression, TTolmoParamsList* locals, TNumeric& result,
                                             bool& sawTemporary);
    // The steps of an expression that divides, kept out of the everyday path.
    [[gnu::noinline]] bool RunDividingSteps(TTolmoExpresion* expression, TTolmoParamsList* locals, TNumeric& result,
                                            bool& sawTemporary);
    // One operation of the flat steps; false when the table's result is not a number or truth value.
    [[gnu::always_inline]] static bool ApplyNumeric(uint8_t op, const TNumeric& left, const TNumeric* right,
                                                    TNumeric& result);
    // The operator table's result for numbers and truth values; false when it is not one.
    [[gnu::noinline]] static bool ApplyNumericByTable(uint8_t op, const TNumeric& left, const TNumeric* right,
                                                      TNumeric& result);
    // The number or truth value of a leaf; false for anything else.
    bool LeafNumeric(TTolmoExpresion* expression, TTolmoParamsList* locals, TNumeric& result, bool& sawTemporary);
    // The number or truth value of a leaf's object; false for anything else.
    static bool ObjectNumeric(const TTolmoObject* object, TNumeric& result, bool& sawTemporary);
    // TryEvaluateNumeric for a whole expression, freeing the function results it used as the
    // general path does.
    bool EvaluateNumeric(TTolmoExpresion* expression, TTolmoParamsList* locals, TNumeric& result);
    // LeafObject for a variable whose remembered slot does not hold: quoted words, a new frame's
    // parameters, and the full look-up.
    TTolmoObject* VariableObject(TTolmoExpresion* expression, TTolmoParamsList* locals);
    // The object a constant, function result or variable leaf stands for.
    TTolmoObject* LeafObject(TTolmoExpresion* expression, TTolmoParamsList* locals);
    void EvaluateInto(TTolmoExpresion* expression, TTolmoParamsList* locals, TEvalValue& value);
    // A condition's or repeat count's value as AsInteger gives it.
    int32_t EvaluateCount(TTolmoExpresion* expression, TTolmoParamsList* locals);
    // Fills the object in an argument slot again with a leaf's value or a computed number, when
    // that needs no general evaluation; false, with nothing changed, otherwise.
    [[gnu::always_inline]] bool RefillArgument(TTolmoExpresion* argument, TTolmoParamsList* locals, TTolmoObject*& slot);
    // Puts the spare of the given class into the slot, keeping the slot's object as a spare of its
    // own class; false when there is no such spare.
    bool SwapSpareOfClass(TTolmoObject*& slot, uint8_t scalarClass);
    // Keeps a scalar object for a later argument of its class (anything else is freed).
    void KeepSpare(std::unique_ptr<TTolmoObject> object);
    // EvaluateArgument that fills spare (when of the right class) instead of making an object.
    std::unique_ptr<TTolmoObject> EvaluateArgumentInto(TTolmoExpresion* argument, TTolmoParamsList* locals,
                                                       std::unique_ptr<TTolmoObject>& spare);
    void ApplyOperation(TTolmoExpresion* expression, TEvalValue& left, TEvalValue* right, TEvalValue& result);
    // Frees the value the node itself holds when it is marked temporary.
    static void ReleaseOwnTemporary(TTolmoExpresion* node);
    TTolmoExpresion* NextListItem(TEvalFrame& frame);
    static TTolmoValueRef ApplyOperator(TTolmoExpresion* expression, TTolmoValueRef& left, TTolmoValueRef* right);

    ITolmoExecutorHost* FHost = nullptr;
    bool FTickEnabled = false;

    int FCurrentLine = 0;
    int64_t FBlockEntries = 0;
    int64_t FStepsDone = 0;
    TTolmoMemoryManager* FMemory = nullptr;
    TTolmoExecutorState FState = esStopped;
    TTolmoProgram* FProgram = nullptr;
    TTolmoCallStack* FCallStack = nullptr;
    std::weak_ptr<void> FCallStackLifetime;
    TTolmoBlock* FCurrentBlock = nullptr;
    TTolmoCommand* FCurrentCommand = nullptr;
    TTolmoParamsList* FCurrentLocals = nullptr;
    TTolmoBreakpoints* FBreakpoints = nullptr;

    // Changes whenever a run is started or released; a yielding step that sees a change
    // gives up instead of touching a program that may be gone.
    uint64_t FRunSerial = 0;
    bool FInStep = false;
    // Set only while StartKeepingGlobals runs Start.
    bool FKeepGlobals = false;
    // A host time known to have been reached, so that steps without a pending wait skip the clock.
    double FReachedTime = 0;

    // Leading slots of FArgs known to be named "0", "1", ... as arguments are; the colour and
    // texture names taken after the arguments are named otherwise.
    int FPlainArgSlots = 0;
    // Reused by every built-in command, so that steps do not rebuild the list. Between commands
    // it keeps the last arguments' scalars in their slots for reuse.
    TTolmoParamsList FArgs;
    // Args slots holding command objects (colour or texture names) rather than owned values.
    std::vector<int> FArgsCommandSlots;
    // Whether an argument slot may hold something other than a scalar or a word (a list), which
    // ReleaseArgs frees; slots refilled in place never do.
    bool FArgsMayHoldLists = true;
    // One scalar object per class, left over when an argument slot needed another class: slots
    // that alternate between integers and floats (NP :l, LW 30) then stop allocating.
    std::array<std::unique_ptr<TTolmoObject>, scVariable + 1> FSparesByClass;
    // Handed to OnCommand as Locals if a command ever ran without a frame.
    TTolmoParamsList FNoLocals;
    std::vector<TEvalFrame> FEvalStack;
    // Frames of FEvalStack in use; the others wait empty for reuse.
    size_t FEvalDepth = 0;
    TEvalFrame& PushEvalFrame();
    void PopEvalFrame();
    // The right operand while an operation is applied, kept so that its data need not be rebuilt.
    TEvalValue FRightOperand;
    std::vector<TColourCacheEntry> FColourCache;
    // Enough for the deepest recursion; lists beyond it are freed.
    static constexpr size_t LocalsPoolLimit = MaxFrames + 1;
    std::vector<std::unique_ptr<TTolmoParamsList>> FLocalsPool;
    // Scalars of finished procedure frames, reused by the next call's arguments.
    static constexpr size_t SpareValuesLimit = 64;
    std::vector<std::unique_ptr<TTolmoObject>> FSpareValues;
    // Kept behind the fields every step uses, which stay where they were.
    TErrorInfo FLastError;
    TTolmoItemBudgetRef FItemBudget;
    // Lines whose division by zero was already told in this run.
    std::vector<int> FDivisionWarnedLines;
};
