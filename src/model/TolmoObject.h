#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/TolmoItemBudget.h"

// Operator codes of expressions; 0 and codes above opNe stand for no operation.
enum : uint8_t
{
    opNone = 0,
    opAdd = 1,
    opSub = 2,
    opOr = 3,
    opMul = 4,
    opDiv = 5,
    opIntDiv = 6,
    opMod = 7,
    opAnd = 8,
    opParen = 9,
    opPlus = 10,
    opNeg = 11,
    opNot = 12,
    opEq = 13,
    opGt = 14,
    opLt = 15,
    opGe = 16,
    opLe = 17,
    opNe = 18,
};

// The text with which an operator is printed in expressions ("" for 0, opParen and unknown codes).
const std::string& OperatorText(uint8_t op);

// What an object is, answered without a cast on the evaluator's everyday paths. The program
// objects (okProgram and above) are never freed by the values' owners.
enum TTolmoObjectKind : uint8_t
{
    okOther = 0,
    okValue = 1,      // TTolmoObjectValue and its descendants
    okVariable = 2,   // TTolmoObjectVariable
    okList = 3,       // TTolmoObjectList
    okParamsList = 4, // TTolmoParamsList
    okProgram = 16,   // any other TTolmoObjectProgram
    okCommand = 17,   // TTolmoCommand
    okExpression = 18, // TTolmoExpresion
};

// Base of everything a Tolmo program computes with or consists of. Objects are not copied by
// value: Clone makes the independent copy where a class allows it.
class TTolmoObject
{
public:
    TTolmoObject() = default;
    TTolmoObject(const TTolmoObject&) = delete;
    TTolmoObject& operator=(const TTolmoObject&) = delete;
    virtual ~TTolmoObject() = default;

    // 1 marks an object that nobody else owns (an operation result, a copy the evaluator made).
    uint8_t Temporary = 0;

    // The five operations; a class that does not implement one throws EAbstractError.
    virtual std::string AsText() const;
    virtual std::string TypeName() const;
    // A new object holding self op right (op self for unary operators), with Temporary = 1.
    virtual std::unique_ptr<TTolmoObject> ApplyOp(uint8_t op, const TTolmoObject* right) const;
    virtual int32_t AsInteger() const;
    // A new, independent copy with Temporary = 0.
    virtual std::unique_ptr<TTolmoObject> Clone() const;

    // Moves every object this one owns into `owned`, so that deep structures are freed one
    // object at a time (FreeTolmoObjects) instead of by nested destructors.
    virtual void ReleaseOwned(std::vector<TTolmoObject*>& owned);

    TTolmoObjectKind ObjectKind() const { return FKind; }
    // The exact class of a scalar value or variable word, scNone for the others.
    uint8_t ScalarClass() const { return FScalarClass; }

protected:
    explicit TTolmoObject(TTolmoObjectKind kind, uint8_t scalarClass = 0) : FKind(kind), FScalarClass(scalarClass) {}

private:
    // Both sit in the padding after Temporary, so objects do not grow.
    TTolmoObjectKind FKind = okOther;
    uint8_t FScalarClass = 0;
};

// Exact classes of the scalar values (all final), so that copying between objects of one class
// needs no typeid.
enum : uint8_t
{
    scNone = 0,
    scInteger = 1,
    scFloat = 2,
    scString = 3,
    scBoolean = 4,
    scNull = 5,
    scVariable = 6,
};

// Frees the objects and everything they own without recursion; empties the vector.
void FreeTolmoObjects(std::vector<TTolmoObject*>& objects);

// Frees one object (nil allowed) and everything it owns without recursion. Values and lists are
// freed without allocating, so freeing works while memory has run out.
void FreeTolmoObject(TTolmoObject* object);

// A copy of a value made by a run: a list counts in the run's budget, wherever the original counts
// (a list an earlier console line left in the globals belongs to that line's budget).
std::unique_ptr<TTolmoObject> CloneValue(const TTolmoObject& value, TTolmoItemBudget& budget);

// Thrown when a run would hold more list items than its TTolmoItemBudget allows. It is not a
// Tolmo exception, so the executor stops the run with its generic error text.
class ETolmoMemoryLimit : public std::runtime_error
{
public:
    ETolmoMemoryLimit();
};

// An ordered list of objects. With References = 0 it owns its items and frees them when it is
// cleared or freed; with References = 1 it only refers to them. Items may be nil.
class TTolmoObjectList : public TTolmoObject
{
public:
    // Marks the list as a value a run computes with: its non-nil items count in the run's budget
    // from now on, and adding beyond it throws ETolmoMemoryLimit. The list holds the budget until
    // it is freed. Draw items and the program's own lists do not count.
    void CountAsValue(TTolmoItemBudget& budget);
    bool CountsAsValue() const { return FBudget != nullptr; }
    // The budget the list counts in; nil when it does not count.
    const TTolmoItemBudget* Budget() const { return FBudget; }

    explicit TTolmoObjectList(uint8_t references = 0);
    // Frees owned items, nested lists included, without recursion and without allocating.
    ~TTolmoObjectList() override;

    uint8_t References = 0;

    void Add(TTolmoObject* object);
    // For owning lists: the list takes the object (std::logic_error on a referring list).
    void Add(std::unique_ptr<TTolmoObject> object);
    // Inserts before the item at index (0 to Count).
    void Insert(int index, TTolmoObject* object);
    // Replaces the reference at index without freeing the old item.
    void Put(int index, TTolmoObject* object);
    // Removes the item at index without freeing it.
    void Delete(int index);
    // Position of the object by identity, -1 when absent.
    int IndexOf(const TTolmoObject* object) const;
    int Count() const;
    // Positions outside the list throw EListError.
    TTolmoObject* Items(int index) const;
    // Frees every non-nil item unless References is 1, then empties the list.
    void Clear();
    // Reverses the order of items 1 to Count - 1; item 0 stays in place.
    void ReverseTail();

    // "[" + the items' texts joined by ", " + "]"; nested lists print without recursion.
    std::string AsText() const override;
    std::string TypeName() const override;
    // Throws ETolmoValueTypeIncorrect: a list cannot be an operand.
    std::unique_ptr<TTolmoObject> ApplyOp(uint8_t op, const TTolmoObject* right) const override;
    // The number of items.
    int32_t AsInteger() const override;
    // A new owning list holding a clone of every item; nested lists are copied without recursion.
    // The copy counts in the budget the list counts in, and not at all when the list does not.
    std::unique_ptr<TTolmoObject> Clone() const override;
    // The same copy, counting in the given budget (nil: not at all) at every level.
    std::unique_ptr<TTolmoObjectList> CloneCounted(TTolmoItemBudget* budget) const;
    void ReleaseOwned(std::vector<TTolmoObject*>& owned) override;

private:
    void CheckIndex(int index, int limit) const;
    // Frees (when owning) and drops every item.
    void FreeItems();

    std::vector<TTolmoObject*> FItems;
    // Chains lists waiting to have their items freed, so that freeing needs no work list.
    TTolmoObjectList* FNextToFree = nullptr;
    // Held while the list counts as a value.
    TTolmoItemBudget* FBudget = nullptr;
};
