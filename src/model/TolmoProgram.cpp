/*
 * Holds a built program as a tree: blocks own their parameter list and commands, commands own
 * their arguments and nested blocks, and expressions own their operands and value, all through
 * unique pointers. Destructors collect these children with ReleaseOwned and pass the flat list to
 * FreeTolmoObjects instead of letting each pointer destroy its subtree. Objects take serial
 * numbers from a per-thread counter, which TTolmoProgram::Clear resets before it rebuilds the main
 * block with its start command. ObjectAt maps a source position to the object found there. A task
 * stack turns expressions and arguments back into text.
 */
#include "model/TolmoProgram.h"

#include <algorithm>
#include <stdexcept>

#include "text/PolishText.h"
#include "model/TolmoExceptions.h"

namespace
{

// A program is built on one thread, and programs built on other threads at the same time (pupils
// graded side by side) must neither share nor reset its numbering.
thread_local int SerialCounter = 0;

// Unlike TTolmoParamsList::Items, which yields nil, an index outside the list throws EListError.
template <typename T>
T* ItemAt(const std::vector<std::unique_ptr<T>>& items, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= items.size())
        throw EListError(index);
    return items[static_cast<size_t>(index)].get();
}

// Moves the owned objects of a list of unique pointers to `owned`.
template <typename T>
void ReleaseAll(std::vector<std::unique_ptr<T>>& items, std::vector<TTolmoObject*>& owned)
{
    // Null entries are skipped, so a list with taken-out items can still be released; the vector
    // ends empty either way.
    for (auto& item : items)
    {
        if (item)
            owned.push_back(item.release());
    }
    items.clear();
}

// Frees the objects of a list of unique pointers one at a time.
template <typename T>
void FreeAll(std::vector<std::unique_ptr<T>>& items)
{
    std::vector<TTolmoObject*> owned;
    ReleaseAll(items, owned);
    FreeTolmoObjects(owned);
}

bool IsBlank(char ch)
{
    // The cast to unsigned char keeps bytes 128 and above, such as code-page letters, from
    // counting as blanks; space and every control character do count.
    return static_cast<unsigned char>(ch) <= ' ';
}

std::string Trim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Removes blanks from both ends of text[start..].
void TrimTail(std::string& text, size_t start)
{
    // Example: "ab  x  " with start 2 is first cut to "ab  x", then the two blanks at offsets 2
    // and 3 are erased, giving "abx".
    size_t end = text.size();
    while (end > start && IsBlank(text[end - 1]))
        --end;
    text.resize(end);
    size_t begin = start;
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    if (begin > start)
        text.erase(start, begin - start);
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Builds the texts of expression trees and argument lists with an explicit task stack, so
// that pupil-deep nesting never reaches the native stack. Everything is appended to one text.
class TExpressionPrinter
{
public:
    // Each printer serves one call, because its text is moved out; ExpressionText and
    // GetArgumentsText make a new one each time.
    std::string Expression(const TTolmoExpresion* expression)
    {
        FTasks.push_back({TStep::Expression, expression, nullptr, {}, false});
        Run();
        return std::move(FText);
    }

    std::string Arguments(const TTolmoCommand* command, bool withNames)
    {
        FTasks.push_back({TStep::Arguments, nullptr, command, {}, withNames});
        Run();
        return std::move(FText);
    }

private:
    enum class TStep : uint8_t
    {
        Expression, // print an expression tree
        Literal, // append Text
        Value, // append the expression's value text
        Arguments, // print a command's arguments
        PieceStart, // append Text (the piece's prefix) and mark where the piece begins
        PieceFinish, // trim the piece; drop the prefix's blank when the piece is empty
        TrimFinish, // trim everything since the matching mark
    };

    struct TTask
    {
        TStep Step;
        const TTolmoExpresion* Expression;
        const TTolmoCommand* Command;
        std::string Text;
        bool WithNames;
    };

    void Push(TStep step, const TTolmoExpresion* expression)
    {
        FTasks.push_back({step, expression, nullptr, {}, false});
    }

    void PushText(TStep step, std::string text)
    {
        FTasks.push_back({step, nullptr, nullptr, std::move(text), false});
    }

    // Tasks are taken from the back, so the last pushed prints first. FMarks is a second stack of
    // text offsets. PieceStart and argument lists push to it, and the matching finish step pops
    // it; that step runs after everything pushed later.
    void Run()
    {
        while (!FTasks.empty())
        {
            TTask task = std::move(FTasks.back());
            FTasks.pop_back();
            switch (task.Step)
            {
            case TStep::Expression:
                ExpandExpression(task.Expression);
                break;
            case TStep::Literal:
                FText += task.Text;
                break;
            case TStep::Value:
                // A node without a Value adds nothing.
                if (task.Expression->Value)
                    FText += task.Expression->Value->AsText();
                break;
            case TStep::Arguments:
                ExpandArguments(task.Command, task.WithNames);
                break;
            case TStep::PieceStart:
                FText += task.Text;
                FMarks.push_back(FText.size());
                break;
            case TStep::PieceFinish: {
                const size_t start = FMarks.back();
                FMarks.pop_back();
                TrimTail(FText, start);
                // Prefixes end in a blank (" " or "name= "). An empty piece therefore leaves
                // "name=", and a bare " " disappears entirely.
                if (FText.size() == start)
                    FText.pop_back(); // the blank put in front of a non-empty piece
                break;
            }
            case TStep::TrimFinish:
                TrimTail(FText, FMarks.back());
                FMarks.pop_back();
                break;
            }
        }
    }

    // Tasks go on the stack in reverse order of printing.
    void ExpandExpression(const TTolmoExpresion* e)
    {
        if (!e)
            return;
        // Right is pushed first in every branch, so it prints last. A function result prints Left,
        // "{Name ", the named arguments, "}", Right. Operators opPlus to opNot print the operator
        // text, Left, the value, Right. opParen prints "(", Left, ")", the value, Right. Any other
        // node prints Left, the operator text, the value, Right.
        Push(TStep::Expression, e->Right.get());
        if (e->ExprKind == ekFunctionResult && e->CallCommand)
        {
            PushText(TStep::Literal, "}");
            FTasks.push_back({TStep::Arguments, nullptr, e->CallCommand, {}, true});
            PushText(TStep::Literal, "{" + e->CallCommand->Name + " ");
            Push(TStep::Expression, e->Left.get());
        }
        else if (e->Operator >= opPlus && e->Operator <= opNot)
        {
            Push(TStep::Value, e);
            Push(TStep::Expression, e->Left.get());
            PushText(TStep::Literal, OperatorText(e->Operator));
        }
        else if (e->Operator == opParen)
        {
            Push(TStep::Value, e);
            PushText(TStep::Literal, ")");
            Push(TStep::Expression, e->Left.get());
            PushText(TStep::Literal, "(");
        }
        else
        {
            Push(TStep::Value, e);
            PushText(TStep::Literal, OperatorText(e->Operator));
            Push(TStep::Expression, e->Left.get());
        }
    }

    void ExpandArguments(const TTolmoCommand* c, bool withNames)
    {
        // The mark and its TrimFinish are pushed before the null check, so a null command still
        // pops its mark and leaves the text as it was.
        FMarks.push_back(FText.size());
        PushText(TStep::TrimFinish, {});
        if (!c)
            return;
        const int count = c->Arguments.Count();
        if (c->Kind == ckCommand)
        {
            const TTolmoBlock* body = c->Body();
            // Each argument becomes PieceStart, its expression, then PieceFinish. Example without
            // names: arguments 5 and 7 give " 5 7", which TrimFinish cuts to "5 7". With names,
            // the prefix is the trimmed parameter name followed by "= ", used only while the body
            // has a parameter at that index.
            for (int i = count - 1; i >= 0; --i)
            {
                PushText(TStep::PieceFinish, {});
                Push(TStep::Expression, c->Arguments.Items(i));
                std::string prefix = " ";
                if (body && withNames && body->Params.Count() > i)
                    prefix = Trim(body->Params.NameAt(i)) + "= ";
                PushText(TStep::PieceStart, std::move(prefix));
            }
        }
        else if (c->Kind == ckIf || c->Kind == ckRepeat)
        {
            // For ckIf and ckRepeat each argument follows one blank, with no piece trimming; other
            // kinds print nothing.
            for (int i = count - 1; i >= 0; --i)
            {
                Push(TStep::Expression, c->Arguments.Items(i));
                PushText(TStep::Literal, " ");
            }
        }
    }

    std::vector<TTask> FTasks;
    std::vector<size_t> FMarks;
    std::string FText;
};

} // namespace

int NextSerialNo()
{
    // Pre-increment: the first number after ResetSerialNo is 1.
    return ++SerialCounter;
}

void ResetSerialNo()
{
    SerialCounter = 0;
}

std::string BlockKindLabel(uint8_t kind)
{
    // Any kind not listed yields an empty text.
    switch (kind)
    {
    case bkProgram:
        return "Program";
    case bkProcedure:
        return "Procedura";
    case bkConditionTrue:
        return "Warunek (prawda)";
    case bkConditionFalse:
        return "Warunek (fa\xB3sz)";
    case bkLoop:
        return "P\xEAtla";
    case bkFunctions:
        return "Funkcje";
    }
    return std::string();
}

// TTolmoExpresionList

TTolmoExpresionList::TTolmoExpresionList() = default;

TTolmoExpresionList::~TTolmoExpresionList()
{
    FreeAll(FItems);
}

TTolmoExpresion* TTolmoExpresionList::Add()
{
    FItems.push_back(std::make_unique<TTolmoExpresion>());
    return FItems.back().get();
}

void TTolmoExpresionList::IndexError(int index)
{
    throw EListError(index);
}

std::unique_ptr<TTolmoExpresion> TTolmoExpresionList::Put(int index, std::unique_ptr<TTolmoExpresion> expression)
{
    // ItemAt only checks the index, throwing EListError when it is out of range. The old
    // expression is swapped out and returned, so the caller takes it over.
    ItemAt(FItems, index);
    std::swap(FItems[static_cast<size_t>(index)], expression);
    return expression;
}

void TTolmoExpresionList::ReverseTail()
{
    // Item 0 stays in place, as in TTolmoParamsList::ReverseTail.
    if (FItems.size() > 2)
        std::reverse(FItems.begin() + 1, FItems.end());
}

void TTolmoExpresionList::Clear()
{
    FreeAll(FItems);
}

void TTolmoExpresionList::ReleaseOwned(std::vector<TTolmoObject*>& owned)
{
    ReleaseAll(FItems, owned);
}

// TTolmoCommandList

TTolmoCommandList::TTolmoCommandList() = default;

TTolmoCommandList::~TTolmoCommandList()
{
    FreeAll(FItems);
}

TTolmoCommand* TTolmoCommandList::Add()
{
    auto command = std::make_unique<TTolmoCommand>();
    // Index is read before the push, so it equals the command's position. OwnerBlock is whatever
    // Block holds; for a block's own list the TTolmoBlock constructor sets it.
    command->Index = Count();
    command->OwnerBlock = Block;
    FItems.push_back(std::move(command));
    return FItems.back().get();
}

void TTolmoCommandList::Clear()
{
    FreeAll(FItems);
}

void TTolmoCommandList::IndexError(int index)
{
    throw EListError(index);
}

void TTolmoCommandList::ReleaseOwned(std::vector<TTolmoObject*>& owned)
{
    ReleaseAll(FItems, owned);
}

// TTolmoBlock

TTolmoBlock::TTolmoBlock()
{
    // Links the command list back, so commands added later record this block as OwnerBlock.
    Commands.Block = this;
}

TTolmoBlock::~TTolmoBlock()
{
    std::vector<TTolmoObject*> owned;
    // Called with the class name; in a destructor that is the version a virtual call would reach
    // anyway. The children go to FreeTolmoObjects as one list.
    TTolmoBlock::ReleaseOwned(owned);
    FreeTolmoObjects(owned);
}

void TTolmoBlock::Clear()
{
    // A cleared block takes a new serial number, so it does not keep the number of its old
    // content.
    SerialNo = NextSerialNo();
    Name.clear();
    Params.Clear();
    Commands.Clear();
}

std::string TTolmoBlock::AsText() const
{
    return "[Blok " + Quoted(Name) + "]";
}

std::string TTolmoBlock::TypeName() const
{
    return "Podprogram";
}

std::unique_ptr<TTolmoObject> TTolmoBlock::Clone() const
{
    // Blocks, commands and expressions are not copied: any Clone call on them throws
    // std::runtime_error.
    throw std::runtime_error("Do not clone TolmoBlock!");
}

void TTolmoBlock::ReleaseOwned(std::vector<TTolmoObject*>& owned)
{
    Params.ReleaseOwned(owned);
    Commands.ReleaseOwned(owned);
}

// TTolmoCommand

TTolmoCommand::TTolmoCommand()
    : TTolmoObjectProgram(okCommand), SerialNo(NextSerialNo())
{
}

TTolmoCommand::~TTolmoCommand()
{
    std::vector<TTolmoObject*> owned;
    TTolmoCommand::ReleaseOwned(owned);
    FreeTolmoObjects(owned);
}

void TTolmoCommand::SetBody(std::unique_ptr<TTolmoBlock> block)
{
    // The command owns this body. LinkProcedure instead points at a procedure block owned
    // elsewhere and drops any owned body.
    FOwnedBody = std::move(block);
    FBody = FOwnedBody.get();
}

void TTolmoCommand::LinkProcedure(TTolmoBlock* procedure)
{
    FOwnedBody.reset();
    FBody = procedure;
}

std::string TTolmoCommand::AsText() const
{
    std::string prefix;
    // A kind not listed leaves the prefix empty.
    switch (Kind)
    {
    case ckCommand:
        prefix = "[Polecenie ";
        break;
    case ckIf:
        prefix = "[Je\xBF" "eli ";
        break;
    case ckRepeat:
        prefix = "[P\xEAtla ";
        break;
    }
    return prefix + Quoted(Name) + "]";
}

std::string TTolmoCommand::TypeName() const
{
    return "Polecenie";
}

std::unique_ptr<TTolmoObject> TTolmoCommand::Clone() const
{
    throw std::runtime_error("Do not clone TolmoCommand!");
}

void TTolmoCommand::ReleaseOwned(std::vector<TTolmoObject*>& owned)
{
    Arguments.ReleaseOwned(owned);
    if (ElseBlock)
        owned.push_back(ElseBlock.release());
    if (PreBlock)
        owned.push_back(PreBlock.release());
    // Only an owned body is handed over, and a linked procedure stays with its owner; FBody is
    // cleared in both cases.
    if (FOwnedBody)
        owned.push_back(FOwnedBody.release());
    FBody = nullptr;
}

// TTolmoExpresion

TTolmoExpresion::TTolmoExpresion()
    : TTolmoObjectProgram(okExpression), SerialNo(NextSerialNo())
{
}

TTolmoExpresion::~TTolmoExpresion()
{
    std::vector<TTolmoObject*> owned;
    TTolmoExpresion::ReleaseOwned(owned);
    FreeTolmoObjects(owned);
}

std::string TTolmoExpresion::AsText() const
{
    // With no computed Value the text is empty, and AsInteger yields 0.
    return Value ? Value->AsText() : std::string();
}

std::string TTolmoExpresion::TypeName() const
{
    return "Wyra\xBF" "enie arytmetyczne";
}

int32_t TTolmoExpresion::AsInteger() const
{
    return Value ? Value->AsInteger() : 0;
}

std::unique_ptr<TTolmoObject> TTolmoExpresion::Clone() const
{
    throw std::runtime_error("Do not clone TolmoExpression!");
}

void TTolmoExpresion::ReleaseOwned(std::vector<TTolmoObject*>& owned)
{
    if (Left)
        owned.push_back(Left.release());
    if (Right)
        owned.push_back(Right.release());
    if (Value)
        owned.push_back(Value.release());
    if (Items)
        owned.push_back(Items.release());
}

// TTolmoBlockParam

std::string TTolmoBlockParam::AsText() const
{
    return "[Parametr bloku " + Quoted(Name) + "]";
}

std::string TTolmoBlockParam::TypeName() const
{
    return "Parametr procedury";
}

std::unique_ptr<TTolmoObject> TTolmoBlockParam::Clone() const
{
    auto copy = std::make_unique<TTolmoBlockParam>();
    copy->Name = Name;
    // The copy refers to the same block without owning it.
    copy->Block = Block;
    copy->Line = Line;
    copy->StartPos = StartPos;
    copy->EndPos = EndPos;
    return copy;
}

// TTolmoBlockList

TTolmoBlockList::TTolmoBlockList() = default;

TTolmoBlockList::~TTolmoBlockList()
{
    FreeAll(FItems);
}

TTolmoBlock* TTolmoBlockList::Add()
{
    FItems.push_back(std::make_unique<TTolmoBlock>());
    return FItems.back().get();
}

void TTolmoBlockList::Clear()
{
    FreeAll(FItems);
}

int TTolmoBlockList::Count() const
{
    return static_cast<int>(FItems.size());
}

TTolmoBlock* TTolmoBlockList::Items(int index) const
{
    return ItemAt(FItems, index);
}

TTolmoBlock* TTolmoBlockList::FindByName(const std::string& name) const
{
    for (const auto& block : FItems)
    {
        // The first block whose name matches under SameTextCp1250 wins; nil when none does.
        if (SameTextCp1250(block->Name, name))
            return block.get();
    }
    return nullptr;
}

// TTolmoErrorList

TTolmoError* TTolmoErrorList::Add()
{
    FItems.push_back(std::make_unique<TTolmoError>());
    return FItems.back().get();
}

void TTolmoErrorList::Clear()
{
    FItems.clear();
}

int TTolmoErrorList::Count() const
{
    return static_cast<int>(FItems.size());
}

TTolmoError* TTolmoErrorList::Items(int index) const
{
    return ItemAt(FItems, index);
}

// TTolmoProgram

TTolmoProgram::TTolmoProgram()
    : MainBlock(std::make_unique<TTolmoBlock>()), HintParam(std::make_unique<TTolmoBlockParam>()), Objects(1)
{
}

TTolmoProgram::~TTolmoProgram() = default;

void TTolmoProgram::Clear()
{
    // Reset first, so the main block's Clear draws serial number 1 and the start command draws 2.
    ResetSerialNo();
    // Objects and HintParam only refer to what is freed below.
    Objects.Clear();
    HintParam->Block = nullptr;
    MainBlock->Clear();
    Procedures.Clear();
    // The start command becomes the first command of the emptied main block and is registered in
    // Objects, as the end command from AddEndCommand is. Its positions stay -1, so ObjectAt never
    // returns it.
    TTolmoCommand* start = MainBlock->Commands.Add();
    start->Name = "Start programu";
    start->Line = 1;
    start->Kind = ckCommand;
    Objects.Add(start);
}

void TTolmoProgram::AddEndCommand(int line)
{
    TTolmoCommand* end = MainBlock->Commands.Add();
    end->Name = "Koniec programu";
    end->Line = line;
    end->Kind = ckCommand;
    Objects.Add(end);
}

TTolmoObjectProgram* TTolmoProgram::ObjectAt(int position)
{
    // Positions start at 1; objects without a token of their own carry -1 and match nothing.
    if (position < 1)
        return nullptr;
    // Scans Objects in order, and the first entry whose range contains the position wins. A
    // block's parameters are checked before the block's own range.
    for (int i = 0; i < Objects.Count(); ++i)
    {
        auto* entry = dynamic_cast<TTolmoObjectProgram*>(Objects.Items(i));
        // Line 0 marks the list functions' wrappers, whose positions count in a generated text of
        // their own: they would shadow the pupil's objects near the start of the program.
        if (!entry || entry->Line == 0)
            continue;
        if (auto* block = dynamic_cast<TTolmoBlock*>(entry))
        {
            for (int p = 0; p < block->Params.Count(); ++p)
            {
                const TTolmoParamItem* param = block->Params.Items(p);
                if (param->StartPos <= position && position <= param->EndPos)
                {
                    // HintParam is one shared object rewritten on each hit, so a pointer from an
                    // earlier call then shows the latest parameter. Example: a parameter spanning
                    // 10 to 11 is found for position 11.
                    HintParam->Name = param->Name;
                    HintParam->Block = block;
                    return HintParam.get();
                }
            }
        }
        if (entry->StartPos <= position && position <= entry->EndPos)
            return entry;
    }
    return nullptr;
}

std::string ExpressionText(const TTolmoExpresion* expression)
{
    return TExpressionPrinter().Expression(expression);
}

std::string GetArgumentsText(const TTolmoCommand* command, bool withNames)
{
    return TExpressionPrinter().Arguments(command, withNames);
}
