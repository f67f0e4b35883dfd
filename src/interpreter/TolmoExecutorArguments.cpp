/*
 * Turns argument expressions into objects a callee can own, and frees values left marked temporary
 * in expression trees. EvaluateArgumentInto reuses a caller's spare object: first through
 * RefillArgument, then by copying the evaluated scalar into it. When the classes differ, it parks
 * the spare with KeepSpare and builds a new object the way EvaluateArgument does. Each returned
 * object has Temporary cleared, and ReleaseOwnTemporary runs on the argument only after its value
 * has been taken.
 */
#include "interpreter/TolmoExecutor.h"
#include "interpreter/TolmoExecutorInline.h"

#include <stdexcept>
#include <utility>
#include <vector>

using tolmo_executor::FreeValue;

namespace
{

bool IsList(const TTolmoObject* value)
{
    return value && value->ObjectKind() == okList;
}

} // namespace

// --- Argument slots and spares ---

void TTolmoExecutor::KeepSpare(std::unique_ptr<TTolmoObject> object)
{
    // A null object, class scNone or a class past the table is dropped when the parameter goes out
    // of scope; otherwise it replaces any spare already kept for that class.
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
    // Only inline data or a borrowed object is copied into the spare; an owned result is taken
    // over whole below instead.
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
            copy = CloneValue(*value.Ref.Get(), *FItemBudget);
        copy->Temporary = 0;
        // The value is reset first so no reference into the argument's nodes outlives their
        // release.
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
                copy = CloneValue(*value.Ref.Get(), *FItemBudget);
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
        // Only values marked Temporary == 1 are detached from their node and passed to FreeValue.
        if (node->Value && node->Value->Temporary == 1)
            FreeValue(node->Value.release());
    };
    // A lone leaf needs no stack.
    if (!expression->Left && !expression->Right)
    {
        release(expression);
        return;
    }
    // The walk is iterative, so deep trees cannot exhaust the native stack; the reused
    // thread_local vector avoids allocating on each call.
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
