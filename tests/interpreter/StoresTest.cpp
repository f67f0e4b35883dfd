/*
 * Tests for the call stack, the memory manager and the breakpoint list, the stores the executor
 * shares with the interface. Each test counts OnChange calls to pin down which operations notify
 * and how often. The call-stack tests also fix ownership. A frame pushed for a procedure block
 * owns its locals list, while a loop frame shares its procedure's list. Function results saved
 * into a frame are taken out of their expression slots and put back when that frame pops. Several
 * tests rely on AddressSanitizer to catch leaks, double frees and uses after free.
 */
#include <gtest/gtest.h>

#include <memory>

#include "InterpreterTestSupport.h"

namespace
{

// Changes counts every OnChange call. Procedure and Loop get the kinds that decide whether a
// pushed frame owns its locals, while Main keeps the default kind of a block.
struct TCallStackFixture : ::testing::Test
{
    TCallStackFixture()
    {
        Stack.OnChange = [this](TTolmoCallStack* sender) {
            EXPECT_EQ(sender, &Stack);
            ++Changes;
        };
        Procedure.Kind = bkProcedure;
        Loop.Kind = bkLoop;
    }

    TTolmoBlock Main;
    TTolmoBlock Procedure;
    TTolmoBlock Loop;
    TTolmoCommand Call;
    TTolmoCallStack Stack;
    int Changes = 0;
};

// On an empty stack Pop and SetTopRepeatCount change nothing and do not notify, and every query
// answers null or zero.
TEST_F(TCallStackFixture, EmptyStackAnswersNilAndNeverNotifies)
{
    Stack.Pop();
    Stack.SetTopRepeatCount(5);
    EXPECT_EQ(Stack.Count(), 0);
    EXPECT_EQ(Stack.TopBlock(), nullptr);
    EXPECT_EQ(Stack.TopCaller(), nullptr);
    EXPECT_EQ(Stack.TopLocals(), nullptr);
    EXPECT_EQ(Stack.TopRepeatCount(), 0);
    EXPECT_EQ(Stack.Items(0), nullptr);
    EXPECT_EQ(Changes, 0);
}

// Each Push notifies once, so three pushes give Changes 3. The procedure frame owns its new list,
// and the loop frame pushed with the same list does not.
TEST_F(TCallStackFixture, PushPopAndTopQueries)
{
    TTolmoParamsList globals;
    auto* procedureLocals = new TTolmoParamsList();
    Stack.Push(&Main, nullptr, 1, &globals);
    Stack.Push(&Procedure, &Call, 1, procedureLocals);
    Stack.Push(&Loop, &Call, 3, procedureLocals);
    EXPECT_EQ(Changes, 3);
    EXPECT_EQ(Stack.Count(), 3);
    EXPECT_EQ(Stack.Items(0)->Block, &Main);
    EXPECT_EQ(Stack.Items(0)->Caller, nullptr);
    EXPECT_TRUE(Stack.Items(1)->OwnsLocals);
    EXPECT_FALSE(Stack.Items(2)->OwnsLocals);
    EXPECT_EQ(Stack.TopBlock(), &Loop);
    EXPECT_EQ(Stack.TopCaller(), &Call);
    EXPECT_EQ(Stack.TopLocals(), procedureLocals);
    EXPECT_EQ(Stack.TopRepeatCount(), 3);

    // The repeat count notifies only when it really changes: setting 3 over 3 fires nothing, and
    // setting 2 fires once.
    Stack.SetTopRepeatCount(3);
    EXPECT_EQ(Changes, 3) << "an unchanged repeat count must not notify";
    Stack.SetTopRepeatCount(2);
    EXPECT_EQ(Changes, 4);
    EXPECT_EQ(Stack.TopRepeatCount(), 2);
    Stack.NotifyChange();
    EXPECT_EQ(Changes, 5);

    // Every Pop notifies, taking the count from 5 through 6 and 7 to 8.
    Stack.Pop();
    EXPECT_EQ(Stack.TopBlock(), &Procedure);
    EXPECT_EQ(Changes, 6);
    // Pop leaves the procedure's list to its caller (the executor releases it with the frame).
    Stack.Pop();
    // The list is deleted only after both frames that used it have popped.
    delete procedureLocals;
    Stack.Pop();
    EXPECT_EQ(Stack.Count(), 0);
    EXPECT_EQ(Changes, 8);
}

// Clear fires one notification for all three frames. Only the procedure frame may free the list
// the loop frame shares.
TEST_F(TCallStackFixture, ClearReleasesProcedureLocalsAndNotifiesOnce)
{
    TTolmoParamsList globals;
    auto* locals = new TTolmoParamsList();
    locals->SetValue(":x", std::make_unique<TTolmoObjectInteger>(1));
    Stack.Push(&Main, nullptr, 1, &globals);
    Stack.Push(&Procedure, &Call, 1, locals);
    Stack.Push(&Loop, &Call, 2, locals);
    // Reset so that only Clear's notification is counted.
    Changes = 0;
    Stack.Clear(); // ASan reports the list if it leaks or is freed twice
    EXPECT_EQ(Stack.Count(), 0);
    EXPECT_EQ(Changes, 1);
}

// Clear runs after the program holding the blocks is gone, so whether a frame owns its locals must
// be known without its block. The list pushed below becomes the stack's to free.
TEST_F(TCallStackFixture, ClearNeverLooksAtBlocksOfAFreedProgram)
{
    TTolmoParamsList globals;
    auto program = std::make_unique<TTolmoProgram>();
    program->Clear();
    TTolmoBlock* procedure = program->Procedures.Add();
    procedure->Kind = bkProcedure;
    Stack.Push(program->MainBlock.get(), nullptr, 1, &globals);
    Stack.Push(procedure, &Call, 1, new TTolmoParamsList());
    program.reset();
    Stack.Clear(); // ASan: a use after free if the frame's kind were read from its block now
    EXPECT_EQ(Stack.Count(), 0);
}

// A function-result expression holding an integer, used as a slot whose value SaveResult can take.
std::unique_ptr<TTolmoExpresion> ResultSlot(int32_t value)
{
    auto slot = std::make_unique<TTolmoExpresion>();
    slot->ExprKind = ekFunctionResult;
    slot->Value = std::make_unique<TTolmoObjectInteger>(value);
    return slot;
}

// SaveResult moves a slot's value into the top frame and leaves the slot null. When that frame
// pops, the same object goes back and whatever the slot held in the meantime is freed.
TEST_F(TCallStackFixture, SavedResultsGoBackToTheirSlotsWhenTheirFramePops)
{
    TTolmoParamsList globals;
    auto first = ResultSlot(1);
    auto second = ResultSlot(2);
    TTolmoExpresion empty;
    const TTolmoObject* firstValue = first->Value.get();

    // Without any frame the value stays in its slot.
    Stack.SaveResult(first.get());
    EXPECT_EQ(first->Value.get(), firstValue) << "nothing is saved without a frame";

    Stack.Push(&Main, nullptr, 1, &globals);
    Stack.Push(&Procedure, &Call, 1, new TTolmoParamsList());
    Changes = 0;
    Stack.SaveResult(first.get());
    // A slot without a value and a null pointer are both skipped, so the frame counts one saved
    // result, and saving never notifies.
    Stack.SaveResult(&empty);
    Stack.SaveResult(nullptr);
    EXPECT_EQ(first->Value, nullptr);
    EXPECT_EQ(Stack.Items(1)->SavedResults, 1) << "empty and missing slots are skipped";
    EXPECT_EQ(Changes, 0);

    // The callee overwrites the slot, enters a loop and calls again with a result of its own.
    first->Value = std::make_unique<TTolmoObjectInteger>(99);
    // The loop frame shares the procedure's locals and saves nothing, so popping it leaves 99 in
    // the first slot.
    Stack.Push(&Loop, &Call, 2, Stack.TopLocals());
    Stack.Push(&Procedure, &Call, 1, new TTolmoParamsList());
    Stack.SaveResult(second.get());
    EXPECT_EQ(Stack.Items(3)->SavedResults, 1);
    second->Value = std::make_unique<TTolmoObjectInteger>(98);

    // The test frees the procedure's locals itself before popping, since Pop does not.
    delete Stack.TopLocals();
    Stack.Pop();
    EXPECT_EQ(second->Value->AsText(), "2");
    EXPECT_EQ(first->Value->AsText(), "99") << "a frame gives back only what it saved";
    Stack.Pop();
    EXPECT_EQ(first->Value->AsText(), "99");
    delete Stack.TopLocals();
    Stack.Pop();
    EXPECT_EQ(first->Value.get(), firstValue) << "the very object comes back; the callee's value is freed";
    EXPECT_EQ(empty.Value, nullptr);
}

// Clear must free saved values, here including a list with an item, without writing them back,
// because their slots may already be freed.
TEST_F(TCallStackFixture, ClearFreesSavedResultsWithoutTouchingTheirSlots)
{
    TTolmoParamsList globals;
    auto slot = ResultSlot(5);
    auto list = std::make_unique<TTolmoObjectList>();
    list->Add(std::make_unique<TTolmoObjectInteger>(1));
    auto listSlot = std::make_unique<TTolmoExpresion>();
    listSlot->ExprKind = ekFunctionResult;
    listSlot->Value = std::move(list);

    Stack.Push(&Main, nullptr, 1, &globals);
    Stack.Push(&Procedure, &Call, 1, new TTolmoParamsList());
    Stack.SaveResult(slot.get());
    Stack.Push(&Procedure, &Call, 1, new TTolmoParamsList());
    Stack.SaveResult(listSlot.get());
    // The program is rebuilt after a failed run: its slots are gone before the frames.
    slot.reset();
    listSlot.reset();
    Changes = 0;
    Stack.Clear(); // ASan: the saved values leak, are freed twice or their slots are written
    EXPECT_EQ(Stack.Count(), 0);
    EXPECT_EQ(Changes, 1);

    // The store starts empty again: a new frame gives back nothing it did not save.
    auto fresh = ResultSlot(7);
    // After Clear, pushing and popping a frame writes nothing into a slot that was never saved.
    Stack.Push(&Main, nullptr, 1, &globals);
    Stack.Pop();
    EXPECT_EQ(fresh->Value->AsText(), "7");
}

// Adding a variable may notify more than once, so the test asks for at least one call. After that,
// an overwrite, Clear and Changed each notify exactly once.
TEST(MemoryManager, EveryChangeOfTheVariablesNotifies)
{
    TTolmoMemoryManager memory;
    int changes = 0;
    memory.OnChange = [&](TTolmoMemoryManager* sender) {
        EXPECT_EQ(sender, &memory);
        ++changes;
    };
    memory.Variables().SetValue(":a", std::make_unique<TTolmoObjectInteger>(1));
    const int afterAdd = changes;
    EXPECT_GE(afterAdd, 1);
    memory.Variables().SetValue(":a", std::make_unique<TTolmoObjectInteger>(2));
    EXPECT_EQ(changes, afterAdd + 1);
    EXPECT_EQ(memory.Variables().Find(":a")->AsText(), "2");
    memory.Clear();
    EXPECT_EQ(changes, afterAdd + 2);
    EXPECT_EQ(memory.Variables().Count(), 0);
    memory.Changed();
    EXPECT_EQ(changes, afterAdd + 3);

    memory.OnChange = nullptr;
    memory.Variables().SetValue(":b", std::make_unique<TTolmoObjectInteger>(1)); // no subscriber: nothing fires
}

// Add returns the stored item and notifies. An index past the end gives null. Renaming an item
// does not notify by itself, which is why Changed is called.
TEST(Breakpoints, ListOperationsNotifyAndOwnTheirItems)
{
    TTolmoBreakpoints list;
    int changes = 0;
    list.OnChange = [&](TTolmoBreakpoints* sender) {
        EXPECT_EQ(sender, &list);
        ++changes;
    };
    TTestMark a(3), b(7);
    list.Add(std::make_unique<TTolmoBreakpointsItem>(&a));
    TTolmoBreakpointsItem* second = list.Add(std::make_unique<TTolmoBreakpointsItem>(&b));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(1), second);
    EXPECT_EQ(second->Name, "");
    EXPECT_EQ(list.Items(2), nullptr);

    second->Name = "petla";
    list.Changed();
    EXPECT_EQ(changes, 3);

    list.Delete(5);
    EXPECT_EQ(changes, 3) << "an index outside the list changes nothing";
    list.Delete(0);
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(list.Items(0)->Line(), 7);
    list.Clear();
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(list.Count(), 0);
}

// HasLine asks each item's mark for its line at the moment of the query, so moving the mark moves
// the breakpoint. An item without a mark matches no line, not even -1.
TEST(Breakpoints, LineComesFromTheMarkAtTheTimeOfTheTest)
{
    TTolmoBreakpoints list;
    TTestMark mark(4);
    list.Add(std::make_unique<TTolmoBreakpointsItem>(&mark));
    list.Add(std::make_unique<TTolmoBreakpointsItem>(nullptr));
    EXPECT_TRUE(list.HasLine(4));
    EXPECT_FALSE(list.HasLine(5));
    mark.LineNo = 5; // a line inserted above the breakpoint
    EXPECT_FALSE(list.HasLine(4));
    EXPECT_TRUE(list.HasLine(5));
    EXPECT_FALSE(list.HasLine(-1)) << "an item without a mark marks no line";
}

} // namespace
