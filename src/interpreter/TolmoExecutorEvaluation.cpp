#include "interpreter/TolmoExecutor.h"
#include "interpreter/TolmoExecutorInline.h"

#include <stdexcept>

#include "interpreter/TolmoMemoryManager.h"
#include "model/TolmoExceptions.h"
#include "model/TolmoProgram.h"

using tolmo_executor::FreeValue;
using tolmo_executor::IsComposite;

namespace
{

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

} // namespace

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
    return ObjectNumeric(LeafObject(expression, locals), result, sawTemporary);
}

[[gnu::always_inline]] inline bool TTolmoExecutor::ObjectNumeric(const TTolmoObject* object, TNumeric& result,
                                                                bool& sawTemporary)
{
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
            TTolmoExpresion::TFlatStep leaf{node, opNone,
                                            node->ExprKind == ekVariable ? TTolmoExpresion::fcLeafVariable
                                                                         : TTolmoExpresion::fcLeafOther};
            const TTolmoObject* constant = node->ExprKind == ekConstant ? node->Value.get() : nullptr;
            if (constant && constant->ObjectKind() == okValue && constant->Temporary == 0)
            {
                const TTolmoData& data = static_cast<const TTolmoObjectValue*>(constant)->Data;
                TNumeric& number = leaf.Number;
                number.Kind = data.Kind();
                if (number.Kind == vkInteger)
                    number.Integer = data.Integer();
                else if (number.Kind == vkFloat)
                    number.Float = data.Float();
                else if (number.Kind == vkBoolean)
                    number.Boolean = data.Boolean();
                if (number.Kind == vkInteger || number.Kind == vkFloat || number.Kind == vkBoolean)
                {
                    leaf.Constant = constant;
                    leaf.Code = TTolmoExpresion::fcLeafConstant;
                }
            }
            steps.push_back(leaf);
            continue;
        }
        if (top.Expanded)
        {
            TTolmoExpresion::TFlatStep operation{node, node->Operator, TTolmoExpresion::fcBinary};
            if (!node->Right)
                operation.Code = node->Operator == opParen || node->Operator == opPlus ? TTolmoExpresion::fcPass
                                                                                       : TTolmoExpresion::fcUnary;
            // A constant right operand (:i + 1, RESZTA 7) is read by the operation itself: its
            // leaf is the step just made, and computing it has no effect to keep in order.
            if (node->Right && !steps.empty() && steps.back().Code == TTolmoExpresion::fcLeafConstant
                && steps.back().Node == node->Right.get())
            {
                const TTolmoExpresion::TFlatStep constant = steps.back();
                steps.pop_back();
                operation.Constant = constant.Constant;
                operation.Number = constant.Number;
                operation.Code = TTolmoExpresion::fcConstantRight;
            }
            steps.push_back(operation);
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
    // Computing changes no names, so the lists' versions that the variables' memos are checked
    // against are read once.
    const TTolmoParamsList* globals = FMemory ? &FMemory->Variables() : nullptr;
    const uint64_t localsVersion = locals ? locals->NamesVersion() : 0;
    const uint64_t globalsVersion = globals ? globals->NamesVersion() : 0;
    for (const TTolmoExpresion::TFlatStep& step : expression->FlatSteps)
    {
        TTolmoExpresion* node = step.Node;
        const TNumeric* right = nullptr;
        switch (step.Code)
        {
        case TTolmoExpresion::fcLeafConstant:
            if (step.Constant == node->Value.get())
            {
                stack[depth++] = step.Number;
                continue;
            }
            if (!LeafNumeric(node, locals, stack[depth++], sawTemporary))
                return false;
            continue;
        case TTolmoExpresion::fcLeafVariable:
        {
            TNumeric& pushed = stack[depth++];
            // A variable found before, as LeafObject checks it.
            const TTolmoExpresion::TVariableMemo& memo = node->VariableMemo;
            if (memo.Item && memo.Word == node->Value.get() && memo.Locals == locals && memo.Globals == globals
                && memo.LocalsVersion == localsVersion && memo.GlobalsVersion == globalsVersion)
            {
                if (!ObjectNumeric(memo.Item->Value, pushed, sawTemporary))
                    return false;
                continue;
            }
            if (!LeafNumeric(node, locals, pushed, sawTemporary))
                return false;
            continue;
        }
        case TTolmoExpresion::fcLeafOther:
            if (!LeafNumeric(node, locals, stack[depth++], sawTemporary))
                return false;
            continue;
        case TTolmoExpresion::fcPass:
            // An operation holding a value of its own takes the general path, which frees it.
            if (node->Value)
                return false;
            continue;
        case TTolmoExpresion::fcConstantRight:
            if (node->Value || step.Constant != node->Right->Value.get())
                return false;
            right = &step.Number;
            break;
        case TTolmoExpresion::fcBinary:
            if (node->Value)
                return false;
            right = &stack[--depth];
            break;
        default:
            if (node->Value)
                return false;
            break;
        }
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
    // Field by field: the stack's number was written in parts, and reading it back whole would
    // wait for those writes to reach memory.
    result.Kind = stack[0].Kind;
    result.Integer = stack[0].Integer;
    result.Float = stack[0].Float;
    result.Boolean = stack[0].Boolean;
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
    // Two integers first: the counters and sums of loops. Other operators go on below.
    if (hasRight && left.Kind == vkInteger && right.Kind == vkInteger
        && (op == opAdd || op == opSub || op == opMul || op == opMod))
    {
        const int64_t a = left.Integer;
        const int64_t b = right.Integer;
        if (op == opMod)
        {
            if (b == 0)
                throw EDivByZero();
            // Dividing 32-bit numbers is several times quicker; only INT32_MIN % -1 would overflow
            // it, and every number leaves 0 divided by -1.
            result.Kind = vkInteger;
            result.Integer = b == -1 ? 0 : left.Integer % right.Integer;
            return true;
        }
        const int64_t wide = op == opAdd ? a + b : op == opSub ? a - b : a * b;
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
    // Two integers under any other operator (division among them) take the table.
    if (numbers && !(left.Kind == vkInteger && right.Kind == vkInteger))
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
        std::unique_ptr<TTolmoObject> copy = CloneValue(*entry, *FItemBudget);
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
                    frame.List->CountAsValue(*FItemBudget);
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
                        item = CloneValue(*value.Ref.Get(), *FItemBudget);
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
