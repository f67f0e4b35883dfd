// Waiting, returning from procedures, assignments, printing and the list commands.
#include "commands/CommandHandler.h"

#include "commands/CommandHost.h"
#include "commands/CommandParams.h"
#include "interpreter/TolmoCallStack.h"
#include "interpreter/TolmoExecutor.h"
#include "text/Encoding.h"
#include "model/TolmoExceptions.h"
#include "model/TolmoProgram.h"

namespace {

// Every list function stores its result in this call-local variable through StoreFunctionResult;
// the leading colon matches the form Assign gives names.
const std::string FunctionResultName = ":wynik.funkcji";

// The command's name as written, between double quotes, for the list messages.
std::string Quoted(const TTolmoCommand& command)
{
    return "\"" + command.Name + "\"";
}

[[noreturn]] void Fail(const std::string& text)
{
    throw ETolmoValueTypeIncorrect(text);
}

[[noreturn]] void FailCp(std::string_view utf8Begin, const TTolmoCommand& command, std::string_view utf8End)
{
    // Only the fixed parts are converted to CP1250; the command name goes in as stored.
    Fail(Utf8ToCp1250(utf8Begin) + Quoted(command) + Utf8ToCp1250(utf8End));
}

[[noreturn]] void FailIndexBelow()
{
    static const std::string text = Utf8ToCp1250("Indeks elementu w liście mniejszy od zera!");
    Fail(text);
}

[[noreturn]] void FailIndexAbove()
{
    static const std::string text = Utf8ToCp1250("Indeks elementu w liście jest większy od ilości elementów!");
    Fail(text);
}

// A 1-based position read from the parameter at index, checked against the list.
int CheckedPosition(const TTolmoCommandCall& call, const TTolmoObjectList& list, int index)
{
    const int32_t position = GetIntParam(call.Command, call.Params, index);
    // Positions are 1-based: for a list of 3, 0 or less fails low and 4 or more fails high, so
    // position - 1 is always a valid index and nothing can be placed after the last item.
    if (position <= 0)
        FailIndexBelow();
    if (position > list.Count())
        FailIndexAbove();
    return position;
}

void FreeItem(const TTolmoObjectList& list, TTolmoObject* item)
{
    // The removed item is freed only when the list's References is zero; otherwise it is left
    // allocated.
    if (list.References == 0)
        FreeTolmoObject(item);
}

// The list takes the item only once it holds it, so a refused item (the memory limit) is freed.
void AddOwned(TTolmoObjectList& list, std::unique_ptr<TTolmoObject> item)
{
    // Order matters: releasing before Add would leak the item if Add throws.
    list.Add(item.get());
    item.release();
}

void InsertOwned(TTolmoObjectList& list, int index, std::unique_ptr<TTolmoObject> item)
{
    // Same order as AddOwned, for an insert at a 0-based index.
    list.Insert(index, item.get());
    item.release();
}

// The list when the object is one, nil otherwise.
const TTolmoObjectList* AsList(const TTolmoObject* object)
{
    return object && object->ObjectKind() == okList ? static_cast<const TTolmoObjectList*>(object) : nullptr;
}

// A copy the command's run makes: a list counts in that run's budget.
std::unique_ptr<TTolmoObject> CloneOf(const TTolmoCommandCall& call, const TTolmoObject* object)
{
    // A null object yields null rather than a copy.
    return object ? CloneValue(*object, call.Executor.ItemBudget()) : nullptr;
}

} // namespace

void TTolmoCommandHandler::StoreFunctionResult(TTolmoCommandCall& call, std::unique_ptr<TTolmoObject> result)
{
    // Moves the result into the call's local variable FunctionResultName, replacing any earlier
    // value.
    call.Locals.SetValue(FunctionResultName, std::move(result));
}

void TTolmoCommandHandler::CmdWait(TTolmoCommandCall& call)
{
    // Every command counts itself first, so one that later throws on a bad parameter is still
    // counted.
    ++CommandCount;
    const int32_t milliseconds = GetIntParam(call.Command, call.Params, 0);
    // The host may name another executor to delay; when it gives none, the running one waits. The
    // replay's host always gives none.
    TTolmoExecutor* executor = FHost.WaitExecutor();
    if (!executor)
        executor = &call.Executor;
    // Nothing sleeps here: only the time to wait until is set, e.g. Now() of 1000 and a parameter
    // of 250 gives 1250.
    executor->WaitUntil = executor->Now() + milliseconds;
}

void TTolmoCommandHandler::CmdResult(TTolmoCommandCall& call)
{
    ++CommandCount;
    // The value is the parameter list's own pointer, not a copy, and is null when no parameter was
    // given.
    call.Code = cmdReturn;
    call.Value = call.Params.ValueAt(0);
}

void TTolmoCommandHandler::CmdStop(TTolmoCommandCall& call)
{
    ++CommandCount;
    // Same return code as CmdResult, but call.Value is left untouched.
    call.Code = cmdReturn;
}

void TTolmoCommandHandler::CmdAssign(TTolmoCommandCall& call)
{
    ++CommandCount;
    // The variable word is the first parameter and the value the second; CmdName takes them the
    // other way round.
    Assign(call, GetVariableNameParam(call.Command, call.Params, 0), 1);
}

void TTolmoCommandHandler::CmdName(TTolmoCommandCall& call)
{
    ++CommandCount;
    Assign(call, GetVariableNameParam(call.Command, call.Params, 1), 0);
}

// Shared by both assignment forms: word is the variable word with its leading double quote and
// valueIndex the value's position in call.Params.
void TTolmoCommandHandler::Assign(TTolmoCommandCall& call, const std::string& word, int valueIndex)
{
    // The quote alone names no variable.
    if (word.size() <= 1)
        return;
    // Read before the lookup so a missing value raises the parameter error before any variable is
    // touched.
    TTolmoObject* given = GetAnyParam(call.Command, call.Params, valueIndex);
    // A number assigned again and again (a loop's counter) is copied into the object it replaces.
    const int index = call.AssignedSlot ? call.Locals.IndexOfWord(word, *call.AssignedSlot)
                                        : call.Locals.IndexOfWord(word);
    // When SetValueInPlaceAt does not take the value, the variable gets a new object under its
    // colon name.
    if (!call.Locals.SetValueInPlaceAt(index, *given))
    {
        std::string name = word;
        // The leading double quote becomes a colon, e.g. "licznik is stored as :licznik.
        name[0] = ':';
        // The arguments are the run's own copies, so the value moves into the variable instead of
        // being copied once more; a wrapper procedure's variables (PREDEF.) are only read.
        std::unique_ptr<TTolmoObject> value =
            &call.Params != &call.Locals ? call.Params.TakeValue(valueIndex) : nullptr;
        // When TakeValue gives nothing, or the two lists are the same, a copy counted in the run's
        // budget is made instead.
        if (!value)
            value = CloneOf(call, given);
        call.Locals.SetValue(name, std::move(value));
    }
    // Any assignment, in place or not, tells the call stack that something changed.
    if (TTolmoCallStack* callStack = call.Executor.CallStack())
        callStack->NotifyChange();
}

void TTolmoCommandHandler::CmdPrint(TTolmoCommandCall& call)
{
    ++CommandCount;
    FHost.CountHiddenUpdate(wpText);
    // Called only for its check: a missing first parameter throws before anything is printed.
    GetAnyParam(call.Command, call.Params, 0);
    std::string text;
    for (int i = 0; i < call.Params.Count(); ++i)
    {
        if (const TTolmoObject* value = call.Params.ValueAt(i))
        {
            // Each present value is written followed by one space, so the line ends with a
            // trailing space; absent positions are skipped.
            text = value->AsText();
            text += ' ';
            FHost.AppendText(text);
        }
    }
    FHost.EndLine();
}

void TTolmoCommandHandler::CmdListLength(TTolmoCommandCall& call)
{
    ++CommandCount;
    if (call.Params.Count() != 1)
        FailCp("W poleceniu ", call.Command, " wymagany jest 1 parametr.");
    const TTolmoObjectList* list = AsList(call.Params.ValueAt(0));
    if (!list)
        FailCp("W poleceniu ", call.Command, " wymagana jest lista.");
    // The count becomes a new integer object, e.g. a list of 3 items gives 3.
    StoreFunctionResult(call, std::make_unique<TTolmoObjectInteger>(list->Count()));
}

void TTolmoCommandHandler::CmdListItem(TTolmoCommandCall& call)
{
    ++CommandCount;
    const int count = call.Params.Count();
    if (count < 2)
        FailCp("Funkcja ", call.Command, " wymaga przynajmniej dwóch parametrów");
    // The list comes last and the indices before it, one per nesting level.
    const TTolmoObjectList* current = AsList(call.Params.ValueAt(count - 1));
    if (!current)
        FailCp("Ostatni parametr funkcji ", call.Command, " musi być listą.");
    const TTolmoObject* item = nullptr;
    // Walks one level per index: indices 2 and 1 on [a [b c]] pick [b c], then b. When an index
    // picks a non-list and more indices follow, current stays the same list and the next index is
    // applied to it again.
    for (int i = 0; i < count - 1; ++i)
    {
        const int32_t index = GetIntParam(call.Command, call.Params, i);
        if (index <= 0)
            FailIndexBelow();
        if (index > current->Count())
            FailIndexAbove();
        item = current->Items(index - 1);
        if (const TTolmoObjectList* inner = AsList(item))
            current = inner;
    }
    // item stays null only when the chosen slot holds null, since at least one index is always
    // read.
    if (!item)
        Fail(Utf8ToCp1250("Pusty element w liście!"));
    StoreFunctionResult(call, CloneOf(call, item));
}

void TTolmoCommandHandler::CmdListJoin(TTolmoCommandCall& call)
{
    ++CommandCount;
    const int count = call.Params.Count();
    if (count < 2)
        FailCp("Funkcja ", call.Command, " wymaga przynajmniej dwóch parametrów.");
    auto joined = std::make_unique<TTolmoObjectList>();
    // The new list counts against the run's item budget before any item is added.
    joined->CountAsValue(call.Executor.ItemBudget());
    for (int i = 0; i < count; ++i)
    {
        const TTolmoObject* value = call.Params.ValueAt(i);
        // A list argument is flattened by one level and its items copied one by one; any other
        // value is copied whole, e.g. [[1] 2] and 3 give [[1] 2 3].
        if (const TTolmoObjectList* list = AsList(value))
        {
            for (int k = 0; k < list->Count(); ++k)
                AddOwned(*joined, CloneOf(call, list->Items(k)));
        }
        else
        {
            AddOwned(*joined, CloneOf(call, value));
        }
    }
    StoreFunctionResult(call, std::move(joined));
}

TTolmoObjectList& TTolmoCommandHandler::ListVariable(TTolmoCommandCall& call)
{
    // The first parameter must be the variable word itself, not the list's value, so the list is
    // changed where the variable keeps it.
    const TTolmoObject* first = call.Params.ValueAt(0);
    const auto* word = first && first->ObjectKind() == okVariable ? static_cast<const TTolmoObjectVariable*>(first) : nullptr;
    if (!word)
        FailCp("Pierwszy parametr funkcji ", call.Command, " musi być zmienną, która przechowuje listę.");
    // Looked up only in the call's locals, under the colon form of the name.
    TTolmoObject* held = call.Locals.Find(word->NameWithColon());
    auto* list = held && held->ObjectKind() == okList ? static_cast<TTolmoObjectList*>(held) : nullptr;
    if (!list)
        FailCp("Pierwszy parametr funkcji ", call.Command, " musi być listą.");
    return *list;
}

void TTolmoCommandHandler::CmdListAdd(TTolmoCommandCall& call)
{
    ++CommandCount;
    const int count = call.Params.Count();
    if (count < 2)
        FailCp("Funkcja ", call.Command, " wymaga przynajmniej dwóch parametrów.");
    TTolmoObjectList& list = ListVariable(call);
    // Each value from the second on is appended as a copy, in order.
    for (int i = 1; i < count; ++i)
        AddOwned(list, CloneOf(call, call.Params.ValueAt(i)));
}

void TTolmoCommandHandler::CmdListInsert(TTolmoCommandCall& call)
{
    ++CommandCount;
    const int count = call.Params.Count();
    if (count < 3)
        FailCp("Funkcja ", call.Command, " wymaga przynajmniej trzech parametrów.");
    TTolmoObjectList& list = ListVariable(call);
    const int position = CheckedPosition(call, list, 1);
    // Values go in one after another from the checked position and keep their order, e.g.
    // inserting x y at 2 in [a b c] gives [a x y b c].
    for (int i = 2; i < count; ++i)
        InsertOwned(list, position - 1 + (i - 2), CloneOf(call, call.Params.ValueAt(i)));
}

void TTolmoCommandHandler::CmdListDelete(TTolmoCommandCall& call)
{
    ++CommandCount;
    const int count = call.Params.Count();
    if (count != 2 && count != 3)
        FailCp("Funkcja ", call.Command, " wymaga dwóch lub trzech parametrów.");
    TTolmoObjectList& list = ListVariable(call);
    const int position = CheckedPosition(call, list, 1);
    int32_t remove = 1;
    if (count == 3)
    {
        // The optional third parameter is how many to remove; 0 or a negative count fails.
        remove = GetIntParam(call.Command, call.Params, 2);
        if (remove <= 0)
            Fail(Utf8ToCp1250("Liczba elementów do usunięcia mniejsza od zera!"));
    }
    // Removing at the same index each time pulls the next item in; the loop stops at the list's
    // end, e.g. 5 removals from position 3 of a 4-item list remove only 2.
    for (int32_t i = 0; i < remove && position <= list.Count(); ++i)
    {
        // Taken before Delete so it can be handed to FreeItem afterwards.
        TTolmoObject* item = list.Items(position - 1);
        list.Delete(position - 1);
        FreeItem(list, item);
    }
}

void TTolmoCommandHandler::CmdListOverwrite(TTolmoCommandCall& call)
{
    ++CommandCount;
    if (call.Params.Count() != 3)
        FailCp("Funkcja ", call.Command, " wymaga trzech parametrów.");
    TTolmoObjectList& list = ListVariable(call);
    const int position = CheckedPosition(call, list, 1);
    // The copy is made before the old item is touched, so a failing copy leaves the list
    // unchanged.
    std::unique_ptr<TTolmoObject> value = CloneOf(call, call.Params.ValueAt(2));
    TTolmoObject* old = list.Items(position - 1);
    // The new item is put in first and the old one freed only afterwards, and only when References
    // is zero.
    list.Put(position - 1, value.release());
    FreeItem(list, old);
}
