/*
 * The base object's value operations throw EAbstractError; the list type stores raw item pointers,
 * which it owns unless its References mark is 1. Freeing never recurses natively: FreeTolmoObjects
 * drains a work list that ReleaseOwned fills, and FreeItems chains nested lists through
 * FNextToFree. A list counted in a TTolmoItemBudget reserves before it grows, adds one for each
 * non-null item, holds the budget until it is destroyed, and subtracts items as they leave.
 * CloneCounted and AsText walk nested lists with explicit stacks.
 */
#include "model/TolmoObject.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "model/TolmoExceptions.h"

const std::string& OperatorText(uint8_t op)
{
    // Indexed by operator code; codes of 19 and above get the empty text.
    static const std::array<std::string, 19> texts = {
        "", "+", "-", " lub ", "*", "/", " dziel ", " reszta ", " i ", "",
        "+", "-", " nie ", "=", ">", "<", "=>", "=<", "<>",
    };
    static const std::string none;
    return op < texts.size() ? texts[op] : none;
}

std::string TTolmoObject::AsText() const
{
    throw EAbstractError("AsText");
}

std::string TTolmoObject::TypeName() const
{
    throw EAbstractError("TypeName");
}

std::unique_ptr<TTolmoObject> TTolmoObject::ApplyOp(uint8_t, const TTolmoObject*) const
{
    throw EAbstractError("ApplyOp");
}

int32_t TTolmoObject::AsInteger() const
{
    throw EAbstractError("AsInteger");
}

std::unique_ptr<TTolmoObject> TTolmoObject::Clone() const
{
    throw EAbstractError("Clone");
}

void TTolmoObject::ReleaseOwned(std::vector<TTolmoObject*>&)
{
}

void FreeTolmoObjects(std::vector<TTolmoObject*>& objects)
{
    // ReleaseOwned pushes an object's children onto the same vector before the object is deleted,
    // so nesting depth is bounded by the vector and not by the call stack.
    while (!objects.empty())
    {
        TTolmoObject* object = objects.back();
        objects.pop_back();
        if (!object)
            continue;
        object->ReleaseOwned(objects);
        delete object;
    }
}

void FreeTolmoObject(TTolmoObject* object)
{
    if (!object)
        return;
    // Other kinds go through the work list, so what they own is released iteratively by
    // ReleaseOwned.
    switch (object->ObjectKind())
    {
    case okValue:
    case okVariable:
    case okList:
        // Their destructors free what they own without a work list.
        delete object;
        return;
    default:
        break;
    }
    std::vector<TTolmoObject*> objects{object};
    FreeTolmoObjects(objects);
}

std::unique_ptr<TTolmoObject> CloneValue(const TTolmoObject& value, TTolmoItemBudget& budget)
{
    // Only lists are counted in the budget; other values are cloned plainly.
    if (value.ObjectKind() == okList)
        return static_cast<const TTolmoObjectList&>(value).CloneCounted(&budget);
    return value.Clone();
}

ETolmoMemoryLimit::ETolmoMemoryLimit()
    : std::runtime_error("A run may not hold more list items")
{
}

TTolmoObjectList::TTolmoObjectList(uint8_t references)
    : TTolmoObject(okList), References(references)
{
}

TTolmoObjectList::~TTolmoObjectList()
{
    // FreeItems still subtracts from FBudget, so it must run before Release, which may delete the
    // budget.
    FreeItems();
    if (FBudget)
        FBudget->Release();
}

void TTolmoObjectList::FreeItems()
{
    // Nested owning lists are chained through FNextToFree and emptied one after another, so
    // neither recursion nor a work list (which could not be allocated when memory ran out) is needed.
    TTolmoObjectList* pending = this;
    while (pending)
    {
        TTolmoObjectList* list = pending;
        pending = list->FNextToFree;
        list->FNextToFree = nullptr;
        // Marks 0 and 2, like any mark but 1, own their items.
        const bool owns = list->References != 1;
        TTolmoItemBudget* const budget = list->FBudget;
        while (!list->FItems.empty())
        {
            TTolmoObject* item = list->FItems.back();
            list->FItems.pop_back();
            // Each non-null item taken out is subtracted from the list's budget, owned or not.
            if (item && budget)
                budget->Add(-1);
            if (!item || !owns)
                continue;
            // Nested lists join the chain instead of being freed recursively; they are emptied
            // later in this loop and then deleted.
            if (item->ObjectKind() == okList)
            {
                auto* nested = static_cast<TTolmoObjectList*>(item);
                nested->FNextToFree = pending;
                pending = nested;
            }
            else
            {
                FreeTolmoObject(item);
            }
        }
        // The list itself is emptied but not deleted, so Clear leaves it usable.
        if (list != this)
            delete list;
    }
}

void TTolmoObjectList::CheckIndex(int index, int limit) const
{
    // Callers pass Count as the limit for access and Count+1 for Insert, which allows appending at
    // the end.
    if (index < 0 || index >= limit)
        throw EListError(index);
}

void TTolmoObjectList::CountAsValue(TTolmoItemBudget& budget)
{
    // A list is counted only once; a later call does nothing, even with another budget.
    if (FBudget)
        return;
    // Null slots do not count: five items with two nulls reserve three.
    const auto held = static_cast<size_t>(FItems.size() - static_cast<size_t>(std::count(FItems.begin(), FItems.end(), nullptr)));
    // Reserve throws before Add and Hold, so a failing call leaves the list uncounted.
    budget.Reserve(held);
    budget.Add(static_cast<int64_t>(held));
    budget.Hold();
    FBudget = &budget;
}

void TTolmoObjectList::Add(TTolmoObject* object)
{
    TTolmoItemBudget* const budget = object ? FBudget : nullptr;
    // Reserving before push_back means an exceeded budget throws with the list unchanged.
    if (budget)
        budget->Reserve(1);
    FItems.push_back(object);
    if (budget)
        budget->Add(1);
}

void TTolmoObjectList::Add(std::unique_ptr<TTolmoObject> object)
{
    if (References == 1)
        throw std::logic_error("TTolmoObjectList: a referring list cannot take ownership of an item");
    Add(object.get());
    // Ownership is released only after Add succeeds, so if Reserve throws, the unique_ptr still
    // frees the object.
    object.release();
}

void TTolmoObjectList::Insert(int index, TTolmoObject* object)
{
    CheckIndex(index, Count() + 1);
    TTolmoItemBudget* const budget = object ? FBudget : nullptr;
    if (budget)
        budget->Reserve(1);
    FItems.insert(FItems.begin() + index, object);
    if (budget)
        budget->Add(1);
}

void TTolmoObjectList::Put(int index, TTolmoObject* object)
{
    CheckIndex(index, Count());
    // The old item may be freed already: only whether it was nil is looked at.
    TTolmoObject*& slot = FItems[static_cast<size_t>(index)];
    if (FBudget)
    {
        // Only a null slot becoming non-null reserves; the count changes by +1, -1 or 0. The old
        // item is not freed here.
        if (object && !slot)
            FBudget->Reserve(1);
        FBudget->Add(static_cast<int64_t>(object != nullptr) - static_cast<int64_t>(slot != nullptr));
    }
    slot = object;
}

void TTolmoObjectList::Delete(int index)
{
    CheckIndex(index, Count());
    // The removed item is not freed; only the count changes.
    if (FBudget && FItems[static_cast<size_t>(index)])
        FBudget->Add(-1);
    FItems.erase(FItems.begin() + index);
}

int TTolmoObjectList::IndexOf(const TTolmoObject* object) const
{
    // Compares pointers and returns the first match.
    const auto found = std::find(FItems.begin(), FItems.end(), object);
    return found == FItems.end() ? -1 : static_cast<int>(found - FItems.begin());
}

int TTolmoObjectList::Count() const
{
    return static_cast<int>(FItems.size());
}

TTolmoObject* TTolmoObjectList::Items(int index) const
{
    CheckIndex(index, Count());
    return FItems[static_cast<size_t>(index)];
}

void TTolmoObjectList::Clear()
{
    FreeItems();
}

void TTolmoObjectList::ReverseTail()
{
    // Item 0 stays in place and the rest are reversed; lists of up to two items are unchanged.
    if (FItems.size() > 2)
        std::reverse(FItems.begin() + 1, FItems.end());
}

std::string TTolmoObjectList::AsText() const
{
    struct TFrame
    {
        const TTolmoObjectList* List;
        size_t Next;
    };
    std::string text = "[";
    // A stack of (list, next index) frames replaces recursion: [1,[2]] gives "[1, [2]]", and a
    // null item leaves an empty gap, as in "[1, , 2]".
    std::vector<TFrame> stack{{this, 0}};
    while (!stack.empty())
    {
        // top is not used after the push_back below, which may reallocate the stack.
        TFrame& top = stack.back();
        if (top.Next >= top.List->FItems.size())
        {
            text += ']';
            stack.pop_back();
            continue;
        }
        const TTolmoObject* item = top.List->FItems[top.Next];
        if (top.Next > 0)
            text += ", ";
        ++top.Next;
        if (item && item->ObjectKind() == okList)
        {
            text += '[';
            stack.push_back({static_cast<const TTolmoObjectList*>(item), 0});
        }
        else if (item)
        {
            text += item->AsText();
        }
    }
    return text;
}

std::string TTolmoObjectList::TypeName() const
{
    return "Lista";
}

std::unique_ptr<TTolmoObject> TTolmoObjectList::ApplyOp(uint8_t, const TTolmoObject*) const
{
    throw ETolmoValueTypeIncorrect("Lista nie mo\xBF" "e by\xE6 argumentem!");
}

int32_t TTolmoObjectList::AsInteger() const
{
    // A list's integer value is its item count.
    return Count();
}

std::unique_ptr<TTolmoObject> TTolmoObjectList::Clone() const
{
    // The copy is counted in the original's budget; an uncounted original gives an uncounted copy.
    return CloneCounted(FBudget);
}

std::unique_ptr<TTolmoObjectList> TTolmoObjectList::CloneCounted(TTolmoItemBudget* budget) const
{
    // Mark 0 makes the copy own its items, so the whole tree is deep-copied.
    auto root = std::make_unique<TTolmoObjectList>(0);
    if (budget)
        root->CountAsValue(*budget);
    std::vector<std::pair<const TTolmoObjectList*, TTolmoObjectList*>> work{{this, root.get()}};
    while (!work.empty())
    {
        const auto [source, target] = work.back();
        work.pop_back();
        // The whole copy of this level must fit, so a doubling list stops before it is made.
        if (budget)
            budget->Reserve(source->FItems.size());
        target->FItems.reserve(source->FItems.size());
        for (const TTolmoObject* item : source->FItems)
        {
            if (!item)
            {
                target->FItems.push_back(nullptr);
            }
            else if (item->ObjectKind() == okList)
            {
                auto copy = std::make_unique<TTolmoObjectList>(0);
                if (budget)
                    copy->CountAsValue(*budget);
                // The copy's pointer stays valid in the work list, since target owns the copy from
                // here on.
                work.emplace_back(static_cast<const TTolmoObjectList*>(item), copy.get());
                target->Add(std::move(copy));
            }
            else
            {
                target->Add(item->Clone());
            }
        }
    }
    return root;
}

void TTolmoObjectList::ReleaseOwned(std::vector<TTolmoObject*>& owned)
{
    // Only a list marked 1 merely refers; every other mark owns.
    if (References == 1)
        return;
    // Hands the items to the caller's work list and empties FItems, so the list's own destructor
    // finds nothing left to free.
    for (TTolmoObject* item : FItems)
    {
        if (item && FBudget)
            FBudget->Add(-1);
        if (item)
            owned.push_back(item);
    }
    FItems.clear();
}
