#include "model/TolmoObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "model/TolmoExceptions.h"
#include "model/TolmoObjectAtomValue.h"
#include "model/TolmoParams.h"

namespace
{

// Far deeper than any native recursion over nested lists would survive.
const int DeepNesting = 200000;

std::unique_ptr<TTolmoObjectList> ListOf(std::initializer_list<int32_t> values)
{
    auto list = std::make_unique<TTolmoObjectList>();
    for (const int32_t v : values)
        list->Add(std::make_unique<TTolmoObjectInteger>(v));
    return list;
}

// [[[ ... [7] ... ]]] with `depth` lists.
std::unique_ptr<TTolmoObjectList> Nested(int depth)
{
    auto innermost = ListOf({7});
    for (int i = 1; i < depth; ++i)
    {
        auto outer = std::make_unique<TTolmoObjectList>();
        outer->Add(std::move(innermost));
        innermost = std::move(outer);
    }
    return innermost;
}

TEST(ObjectList, TextForms)
{
    TSeparatorGuard guard(',');
    EXPECT_EQ(TTolmoObjectList().AsText(), "[]");

    TTolmoObjectList list;
    list.Add(std::make_unique<TTolmoObjectInteger>(1));
    list.Add(std::make_unique<TTolmoObjectString>("a"));
    EXPECT_EQ(list.AsText(), "[1, a]");

    list.Add(std::make_unique<TTolmoObjectFloat>(2.5));
    list.Add(std::make_unique<TTolmoObjectBoolean>(false));
    list.Add(std::make_unique<TTolmoObjectGlobalNull>());
    auto inner = ListOf({2, 3});
    inner->Add(std::make_unique<TTolmoObjectList>());
    list.Add(std::move(inner));
    list.Add(std::make_unique<TTolmoObjectString>("True"));
    EXPECT_EQ(list.AsText(), Cp("[1, a, 2,5, Fałsz, ?, [2, 3, []], Prawda]"));
    EXPECT_EQ(list.TypeName(), "Lista");
    EXPECT_EQ(list.AsInteger(), 7);
    EXPECT_EQ(ListOf({1, 2, 3})->AsInteger(), 3);
}

TEST(ObjectList, AsAnOperandItIsRefused)
{
    const auto list = ListOf({1, 2});
    const TTolmoObjectInteger one(1);
    try
    {
        list->ApplyOp(opAdd, &one);
        FAIL() << "no exception";
    }
    catch (const ETolmoValueTypeIncorrect& e)
    {
        EXPECT_EQ(std::string(e.what()), Cp("Lista nie może być argumentem!"));
    }
    EXPECT_THROW(list->ApplyOp(opNeg, nullptr), ETolmoValueTypeIncorrect);
}

TEST(ObjectList, CloneIsDeepAndIndependent)
{
    auto original = ListOf({1});
    original->Add(ListOf({2, 3}));
    original->Items(0)->Temporary = 1;
    const auto copy = original->Clone();
    auto& copied = static_cast<TTolmoObjectList&>(*copy);

    EXPECT_EQ(copied.AsText(), "[1, [2, 3]]");
    EXPECT_EQ(copied.References, 0);
    EXPECT_EQ(copied.Items(0)->Temporary, 0);
    EXPECT_NE(copied.Items(0), original->Items(0));
    EXPECT_NE(copied.Items(1), original->Items(1));

    // Changing the original's nested list leaves the copy as it was.
    auto& innerOriginal = static_cast<TTolmoObjectList&>(*original->Items(1));
    FreeTolmoObject(innerOriginal.Items(0));
    innerOriginal.Put(0, new TTolmoObjectInteger(9));
    original.reset();
    EXPECT_EQ(copied.AsText(), "[1, [2, 3]]");
}

TEST(ObjectList, CloneOfAReferringListOwnsItsCopies)
{
    TTolmoObjectInteger a(1), b(2);
    TTolmoObjectList referring(1);
    referring.Add(&a);
    referring.Add(&b);
    const auto copy = referring.Clone();
    auto& copied = static_cast<TTolmoObjectList&>(*copy);
    EXPECT_EQ(copied.References, 0);
    EXPECT_NE(copied.Items(0), &a);
    EXPECT_EQ(copied.AsText(), "[1, 2]");
}

TEST(ObjectList, OwnershipFollowsReferences)
{
    int destroyed = 0;
    {
        TTolmoObjectList owning;
        owning.Add(new TCounted(destroyed));
        owning.Add(nullptr);
        owning.Add(new TCounted(destroyed));
        owning.Clear();
        EXPECT_EQ(destroyed, 2);
        EXPECT_EQ(owning.Count(), 0);
        owning.Add(new TCounted(destroyed));
    }
    EXPECT_EQ(destroyed, 3); // freeing the list clears it first

    destroyed = 0;
    TCounted kept(destroyed);
    {
        TTolmoObjectList referring(1);
        referring.Add(&kept);
        referring.Clear();
        referring.Add(&kept);
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_THROW(TTolmoObjectList(1).Add(std::make_unique<TTolmoObjectInteger>(1)), std::logic_error);

    // Only the mark 1 refers; any other mark owns like 0.
    {
        TTolmoObjectList marked(2);
        marked.Add(new TCounted(destroyed));
        marked.Add(std::make_unique<TTolmoObjectInteger>(1));
        marked.Clear();
        EXPECT_EQ(destroyed, 1);
        marked.Add(new TCounted(destroyed));
    }
    EXPECT_EQ(destroyed, 2);
}

TEST(ObjectList, PutAndDeleteDoNotFree)
{
    int destroyed = 0;
    TCounted first(destroyed, "first");
    TCounted second(destroyed, "second");
    TTolmoObjectList list(1);
    list.Add(&first);
    list.Put(0, &second);
    EXPECT_EQ(list.Items(0), &second);
    list.Insert(0, &first);
    list.Insert(2, &first);
    EXPECT_EQ(list.AsText(), "[first, second, first]");
    EXPECT_EQ(list.IndexOf(&first), 0);
    EXPECT_EQ(list.IndexOf(&second), 1);
    list.Delete(0);
    EXPECT_EQ(list.AsText(), "[second, first]");
    EXPECT_EQ(list.IndexOf(nullptr), -1);
    EXPECT_EQ(destroyed, 0);

    EXPECT_THROW(list.Items(2), EListError);
    EXPECT_THROW(list.Items(-1), EListError);
    EXPECT_THROW(list.Put(2, &first), EListError);
    EXPECT_THROW(list.Delete(2), EListError);
    EXPECT_THROW(list.Insert(3, &first), EListError);
}

TEST(ObjectList, ReverseTailKeepsTheFirstItem)
{
    const struct
    {
        std::initializer_list<int32_t> Items;
        const char* Expected;
    } cases[] = {
        {{1, 2, 3, 4}, "[1, 4, 3, 2]"},
        {{1, 2, 3}, "[1, 3, 2]"},
        {{1, 2}, "[1, 2]"},
        {{1}, "[1]"},
        {{}, "[]"},
    };
    for (const auto& c : cases)
    {
        auto list = ListOf(c.Items);
        list->ReverseTail();
        EXPECT_EQ(list->AsText(), c.Expected);
    }
}

TEST(ObjectList, DeepNestingPrintsClonesAndFreesWithoutRecursion)
{
    auto deep = Nested(DeepNesting);
    const std::string text = deep->AsText();
    EXPECT_EQ(text.size(), static_cast<size_t>(2 * DeepNesting + 1));
    EXPECT_EQ(text.substr(DeepNesting - 2, 5), "[[7]]");
    EXPECT_EQ(deep->AsInteger(), 1);

    auto copy = deep->Clone();
    EXPECT_EQ(copy->AsText(), text);
    deep.reset();
    copy.reset();

    // Values stored in variables are freed the same way.
    TTolmoParamsList variables;
    variables.SetValue(":l", Nested(DeepNesting));
    variables.SetValue(":l", Nested(DeepNesting));
    variables.Clear();
    variables.SetValue(":m", Nested(DeepNesting));
}

// A list that doubles itself must stop at a limit instead of taking all memory. A referring list
// holding one value many times reaches the limit cheaply: each entry costs only a pointer.
TEST(ObjectList, ItemsHeldByARunsValueListsHaveALimit)
{
    TTolmoItemBudgetRef budget;
    const int64_t room = TTolmoItemBudget::MaxItems;
    TTolmoObjectInteger shared(1);
    {
        TTolmoObjectList view(1);
        view.CountAsValue(*budget);
        const int64_t half = room / 2 + 1;
        for (int64_t i = 0; i < half; ++i)
            view.Add(&shared);
        EXPECT_EQ(budget->Items(), half);

        // Its copy would not fit: refused before anything is copied, nothing left behind.
        EXPECT_THROW(view.Clone(), ETolmoMemoryLimit);
        EXPECT_EQ(budget->Items(), half);

        for (int64_t i = half; i < room; ++i)
            view.Add(&shared);
        EXPECT_THROW(view.Add(&shared), ETolmoMemoryLimit);
        EXPECT_THROW(view.Insert(0, &shared), ETolmoMemoryLimit);
        EXPECT_EQ(view.Count(), room);

        // Taking items out makes room again; nil items do not count.
        view.Delete(0);
        view.Add(nullptr);
        view.Insert(0, &shared);
        EXPECT_EQ(budget->Items(), TTolmoItemBudget::MaxItems);
        EXPECT_THROW(view.Put(room, &shared), ETolmoMemoryLimit);
        view.Put(0, nullptr);
        view.Put(room, &shared);
        EXPECT_EQ(budget->Items(), TTolmoItemBudget::MaxItems);

        // Lists that are not values (draw items, the program's own) never count, nor do their copies.
        TTolmoObjectList drawing;
        drawing.Add(&shared);
        auto copy = drawing.Clone();
        EXPECT_FALSE(static_cast<TTolmoObjectList&>(*copy).CountsAsValue());
        EXPECT_EQ(budget->Items(), TTolmoItemBudget::MaxItems);
        drawing.Delete(0);

        // Another run has a budget of its own: this one being full does not stop it.
        TTolmoItemBudgetRef other;
        TTolmoObjectList otherView(1);
        otherView.CountAsValue(*other);
        otherView.Add(&shared);
        EXPECT_EQ(other->Items(), 1);
        EXPECT_EQ(budget->Items(), TTolmoItemBudget::MaxItems);
    }
    EXPECT_EQ(budget->Items(), 0);
    EXPECT_EQ(shared.AsInteger(), 1);
}

// Value lists nested in every way are freed and counted out exactly.
TEST(ObjectList, FreeingCountsEveryItemOut)
{
    TTolmoItemBudgetRef budget;
    {
        auto list = ListOf({1, 2, 3});
        list->Add(Nested(1000));
        list->CountAsValue(*budget);
        EXPECT_EQ(budget->Items(), 4);
        auto copy = list->Clone();
        // A copy counts as a value at every level: three numbers, the nested lists and the 7.
        EXPECT_EQ(budget->Items(), 4 + 4 + 1000);
        list->Add(std::move(copy));
        // The replaced item is freed first, as a pupil's command may do.
        FreeTolmoObject(list->Items(0));
        list->Put(0, new TTolmoObjectString("a"));
        EXPECT_EQ(budget->Items(), 5 + 4 + 1000);
        TTolmoParamsList variables;
        variables.SetValue(":l", std::move(list));
        variables.Clear();
    }
    EXPECT_EQ(budget->Items(), 0);
}

// A run's values may outlive the run that made them (globals kept for the console, a result
// freed after its executor): they keep its budget alive and count out of it when freed.
TEST(ObjectList, ValuesKeepTheirRunsBudgetAlive)
{
    auto list = ListOf({1, 2});
    auto nested = ListOf({3});
    {
        TTolmoItemBudgetRef run;
        list->CountAsValue(*run);
        nested->CountAsValue(*run);
        // Already counting: a later budget is not taken.
        TTolmoItemBudgetRef later;
        list->CountAsValue(*later);
        EXPECT_EQ(later->Items(), 0);
        EXPECT_EQ(list->Budget(), &*run);
    }
    list->Add(std::move(nested));
    EXPECT_EQ(list->Budget()->Items(), 4);
    auto copy = list->Clone();
    EXPECT_EQ(list->Budget()->Items(), 8);
    copy.reset();
    EXPECT_EQ(list->Budget()->Items(), 4);

    // A later run's copy counts in that run's budget at every level.
    TTolmoItemBudgetRef later;
    auto laterCopy = CloneValue(*list, *later);
    EXPECT_EQ(later->Items(), 4);
    EXPECT_EQ(list->Budget()->Items(), 4);
    EXPECT_EQ(static_cast<TTolmoObjectList&>(*laterCopy).Budget(), &*later);
    const TTolmoObjectInteger number(5);
    EXPECT_EQ(CloneValue(number, *later)->AsInteger(), 5);
    list.reset();
}

TEST(ObjectList, FreeTolmoObjectAcceptsNil)
{
    FreeTolmoObject(nullptr);
    std::vector<TTolmoObject*> objects{nullptr, new TTolmoObjectInteger(1)};
    FreeTolmoObjects(objects);
    EXPECT_TRUE(objects.empty());
}

TEST(ObjectBase, UnimplementedOperationsThrow)
{
    class TBare : public TTolmoObject
    {
    };
    const TBare bare;
    EXPECT_THROW(bare.AsText(), EAbstractError);
    EXPECT_THROW(bare.TypeName(), EAbstractError);
    EXPECT_THROW(bare.ApplyOp(opAdd, nullptr), EAbstractError);
    EXPECT_THROW(bare.AsInteger(), EAbstractError);
    EXPECT_THROW(bare.Clone(), EAbstractError);
}

TEST(OperatorText, EveryCode)
{
    const char* const expected[] = {"", "+", "-", " lub ", "*", "/", " dziel ", " reszta ", " i ", "",
                                    "+", "-", " nie ", "=", ">", "<", "=>", "=<", "<>"};
    for (int op = 0; op <= 18; ++op)
        EXPECT_EQ(OperatorText(static_cast<uint8_t>(op)), expected[op]) << op;
    EXPECT_EQ(OperatorText(19), "");
    EXPECT_EQ(OperatorText(255), "");
}

} // namespace
