#pragma once

// The few small steps that run control, evaluation and the argument slots all take, defined here
// so that each source file of the executor inlines them; TolmoExecutor.h says what the executor is.

#include <utility>

#include "interpreter/TolmoExecutor.h"
#include "interpreter/TolmoMemoryManager.h"
#include "model/TolmoObjectAtomValue.h"
#include "model/TolmoProgram.h"

namespace tolmo_executor
{

// Frees a value and whatever it owns, without allocating.
inline void FreeValue(TTolmoObject* value)
{
    FreeTolmoObject(value);
}

inline bool IsComposite(const TTolmoExpresion* expression)
{
    return expression->ExprKind == ekOperation || expression->ExprKind == ekList;
}

// Puts the word source names into slot, a word too. Two commands that share the slot with
// different words (PRZYPISZ "i ..., PRZYPISZ "x ...) swap the slot's word with the spare one
// instead of copying the names back and forth.
inline void RefillWord(TTolmoObject*& slot, const TTolmoObject& source, std::unique_ptr<TTolmoObject>& spare)
{
    const std::string& wanted = static_cast<const TTolmoObjectVariable&>(source).Name;
    if (SameShortText(static_cast<const TTolmoObjectVariable*>(slot)->Name, wanted))
        return;
    if (!spare)
        spare = source.Clone();
    else if (!SameShortText(static_cast<const TTolmoObjectVariable&>(*spare).Name, wanted))
        CopyScalarInto(*spare, source);
    TTolmoObject* taken = spare.release();
    spare.reset(std::exchange(slot, taken));
}

} // namespace tolmo_executor

inline void TTolmoExecutor::ReleaseOwnTemporary(TTolmoExpresion* node)
{
    if (node && node->Value && node->Value->Temporary == 1)
        tolmo_executor::FreeValue(node->Value.release());
}

inline bool TTolmoExecutor::SwapSpareOfClass(TTolmoObject*& slot, uint8_t scalarClass)
{
    if (scalarClass >= FSparesByClass.size() || !FSparesByClass[scalarClass])
        return false;
    TTolmoObject* taken = FSparesByClass[scalarClass].release();
    KeepSpare(std::unique_ptr<TTolmoObject>(std::exchange(slot, taken)));
    return true;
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

inline bool TTolmoExecutor::RefillArgument(TTolmoExpresion* argument, TTolmoParamsList* locals, TTolmoObject*& slot)
{
    if (!tolmo_executor::IsComposite(argument))
    {
        const TTolmoObject* object = LeafObject(argument, locals);
        if (!object || object->ScalarClass() == scNone)
            return false;
        if (slot->ScalarClass() != object->ScalarClass() && !SwapSpareOfClass(slot, object->ScalarClass()))
            return false;
        // The classes match now: a word is swapped in or copied, a value's data copied.
        if (object->ScalarClass() == scVariable)
            tolmo_executor::RefillWord(slot, *object, FSparesByClass[scVariable]);
        else
            static_cast<TTolmoObjectValue*>(slot)->Data.Assign(static_cast<const TTolmoObjectValue*>(object)->Data);
        slot->Temporary = 0;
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
