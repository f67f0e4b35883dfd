/*
 * Keeps a list's named slots as owned items whose values the list frees unless they belong to a
 * built program. Emptied items are recycled through a spare pool, so a list refilled again and
 * again stops allocating. Every change of names draws a fresh version from per-thread blocks, so a
 * remembered word look-up is checked by comparing one number. Additions and replacements go
 * through AppendSlot or SetValue and then fire OnChange. Renames, reversals and value hand-overs
 * change only the version, or nothing, without notifying.
 */
#include "model/TolmoParams.h"

#include "model/TolmoObjectAtomValue.h"
#include "text/PolishText.h"

#include <algorithm>
#include <atomic>
#include <new>

TTolmoParamItem::TTolmoParamItem(std::string name, TTolmoObject* value)
    : Value(value), Name(std::move(name))
{
}

TTolmoParamItem::~TTolmoParamItem()
{
    // Program objects are skipped since their program frees them; any other value dies with its
    // slot, so an item popped from FItems frees its value.
    if (!IsProgramObject(Value))
        FreeTolmoObject(Value);
}

void TTolmoParamItem::ReleaseOwned(std::vector<TTolmoObject*>& owned)
{
    // A program-object value is dropped from the slot without being handed over, because its
    // program owns it.
    if (Value && !IsProgramObject(Value))
        owned.push_back(Value);
    Value = nullptr;
}

namespace
{

// Versions must differ between any two lists of the process, also lists of runs on other threads,
// since a list may be freed and another made at its address. Each thread takes versions from a
// block of its own, so that the frequent changes of names touch no shared counter.
constexpr uint64_t kVersionBlock = uint64_t{1} << 16;
std::atomic<uint64_t> gVersionBlocksTaken{0};
thread_local uint64_t tNextVersion = 0;
thread_local uint64_t tVersionBlockEnd = 0;

uint64_t NewNamesVersion()
{
    // The first call on a thread finds both counters at 0 and takes a block. Example: the first
    // block taken yields versions 1 to 65536 (end 65537), and the next one starts at 65537, so
    // threads never overlap.
    if (tNextVersion == tVersionBlockEnd) [[unlikely]]
    {
        // Versions start at 1: a memo's 0 matches no list.
        tNextVersion = gVersionBlocksTaken.fetch_add(kVersionBlock, std::memory_order_relaxed) + 1;
        tVersionBlockEnd = tNextVersion + kVersionBlock;
    }
    return tNextVersion++;
}

} // namespace

TTolmoParamsList::TTolmoParamsList()
    : TTolmoObject(okParamsList), FNamesVersion(NewNamesVersion())
{
}

void TTolmoParamsList::NamesChanged()
{
    FNamesVersion = NewNamesVersion();
}

TTolmoParamsList::~TTolmoParamsList()
{
    // Each popped item's destructor frees its value; spare items hold none.
    while (!FItems.empty())
        FItems.pop_back();
}

void TTolmoParamsList::Changed()
{
    if (OnChange)
        OnChange(this);
}


std::string TTolmoParamsList::NameAt(int index) const
{
    const TTolmoParamItem* item = Items(index);
    return item ? item->Name : std::string();
}


int TTolmoParamsList::IndexOf(const std::string& name) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
    {
        if (SameShortText(FItems[i]->Name, name))
            return static_cast<int>(i);
    }
    return -1;
}

int TTolmoParamsList::IndexOfWord(const std::string& word) const
{
    if (word.empty())
        return -1;
    // Names are short: compared in place rather than through a library call.
    const size_t size = word.size();
    for (size_t i = 0; i < FItems.size(); ++i)
    {
        const std::string& name = FItems[i]->Name;
        // Only the name's colon is checked at position 0; the word's first character is never
        // compared. Example: word "x and name :x both have size 2, name[0] is ':', and k reaches
        // 2, a match. A one-character word matches the name ":".
        if (name.size() != size || name[0] != ':')
            continue;
        size_t k = 1;
        while (k < size && name[k] == word[k])
            ++k;
        if (k == size)
            return static_cast<int>(i);
    }
    return -1;
}

TTolmoObject* TTolmoParamsList::Find(const std::string& name) const
{
    return ValueAt(IndexOf(name));
}

bool TTolmoParamsList::AddSlot(const std::string& name, TTolmoObject* value, int startPos, int endPos)
{
    // Only checks for a duplicate; Add fires OnChange itself.
    if (IndexOf(name) >= 0)
        return false;
    AppendSlot(name, value, startPos, endPos);
    return true;
}

void TTolmoParamsList::Append(const std::string& name, std::unique_ptr<TTolmoObject>& value)
{
    AppendSlot(name, value.get(), -1, -1);
    value.release();
    Changed();
}

void TTolmoParamsList::Append(const std::string& name, TTolmoObject* value)
{
    AppendSlot(name, value, -1, -1);
    Changed();
}

void TTolmoParamsList::AppendSlot(const std::string& name, TTolmoObject* value, int startPos, int endPos)
{
    // A spare item is reused with its name and positions rewritten, and its Value is already nil
    // from TruncateSlots. If push_back throws, the new item dies holding nil and frees nothing.
    std::unique_ptr<TTolmoParamItem> item;
    if (FSpare.empty())
    {
        item = std::make_unique<TTolmoParamItem>(name, nullptr);
    }
    else
    {
        item = std::move(FSpare.back());
        FSpare.pop_back();
        item->Name = name;
    }
    item->StartPos = startPos;
    item->EndPos = endPos;
    FItems.push_back(std::move(item));
    NamesChanged();
    // Stored only once the slot exists, so a failed allocation leaves the value with the caller.
    FItems.back()->Value = value;
}

bool TTolmoParamsList::Add(const std::string& name, TTolmoObject* value, int startPos, int endPos)
{
    if (!AddSlot(name, value, startPos, endPos))
        return false;
    Changed();
    return true;
}

bool TTolmoParamsList::Add(const std::string& name, std::unique_ptr<TTolmoObject>& value, int startPos, int endPos)
{
    if (!AddSlot(name, value.get(), startPos, endPos))
        return false;
    value.release();
    Changed();
    return true;
}

void TTolmoParamsList::SetValue(const std::string& name, TTolmoObject* value)
{
    const int index = IndexOf(name);
    // When the name is absent OnChange fires twice, once here and once at the end.
    if (index < 0)
    {
        // Known to be absent: appended without searching again.
        AppendSlot(name, value, -1, -1);
        Changed();
    }
    else
    {
        TTolmoParamItem& item = *FItems[static_cast<size_t>(index)];
        TTolmoObject* old = item.Value;
        item.Value = value;
        // Storing the value a slot already holds must not free it.
        if (old != value && !IsProgramObject(old))
            FreeTolmoObject(old);
    }
    Changed();
}

void TTolmoParamsList::SetValue(const std::string& name, std::unique_ptr<TTolmoObject> value)
{
    SetValue(name, value.release());
}

void TTolmoParamsList::Clear()
{
    // Freed from the back without a work list: clearing must work when memory has run out.
    while (!FItems.empty())
        FItems.pop_back();
    NamesChanged();
    Changed();
}

void TTolmoParamsList::ClearForReuse()
{
    TruncateSlots(0);
}

void TTolmoParamsList::TruncateSlots(int count)
{
    try
    {
        // Reserved up front so that moving slots into FSpare below cannot throw halfway, after
        // values were already freed. Needs count <= Count(), which TruncateForReuse and
        // ClearForReuse keep; otherwise the subtraction wraps.
        FSpare.reserve(FSpare.size() + FItems.size() - static_cast<size_t>(count));
    }
    catch (const std::bad_alloc&)
    {
        // Without room to keep them the slots are simply freed.
        FSpare.clear();
        while (FItems.size() > static_cast<size_t>(count))
            FItems.pop_back();
        NamesChanged();
        Changed();
        return;
    }
    while (FItems.size() > static_cast<size_t>(count))
    {
        // The value is freed here rather than by the item's destructor, since the item lives on in
        // FSpare with a nil value.
        std::unique_ptr<TTolmoParamItem> item = std::move(FItems.back());
        FItems.pop_back();
        if (!IsProgramObject(item->Value))
            FreeTolmoObject(item->Value);
        item->Value = nullptr;
        FSpare.push_back(std::move(item));
    }
    NamesChanged();
    Changed();
}

void TTolmoParamsList::RenameSlot(int index, const std::string& name)
{
    TTolmoParamItem* item = Items(index);
    // Only the version changes; OnChange is not fired.
    if (!item || item->Name == name)
        return;
    item->Name = name;
    NamesChanged();
}

std::unique_ptr<TTolmoObject> TTolmoParamsList::TakeValue(int index)
{
    TTolmoParamItem* item = Items(index);
    if (!item || IsProgramObject(item->Value))
        return nullptr;
    std::unique_ptr<TTolmoObject> value(item->Value);
    item->Value = nullptr;
    return value;
}

std::string TTolmoParamsList::ValuesText(bool withNames) const
{
    std::string text;
    for (const auto& item : FItems)
    {
        // Since the separator depends on the text so far, a leading empty value text swallows it.
        // Example: values "" and "5" without names give "5". With names every item adds "=", so
        // the text is never empty after the first.
        if (!text.empty())
            text += withNames ? "\r" : ", ";
        const std::string value = item->Value ? item->Value->AsText() : "?";
        text += withNames ? item->Name + "=" + value : value;
    }
    return text;
}

std::string TTolmoParamsList::ListingText() const
{
    std::string text;
    for (size_t i = 0; i < FItems.size(); ++i)
    {
        if (i > 0)
            text += "; ";
        const TTolmoParamItem& item = *FItems[i];
        text += item.Name + " = " + (item.Value ? item.Value->AsText() : "?");
    }
    return text;
}

void TTolmoParamsList::ReverseTail()
{
    // In a list of two the tail is one item, so the order stays; the version changes even then.
    if (FItems.size() > 2)
        std::reverse(FItems.begin() + 1, FItems.end());
    NamesChanged();
}

std::string TTolmoParamsList::TypeName() const
{
    return "[Lista parametr\xF3w]";
}

void TTolmoParamsList::ReleaseOwned(std::vector<TTolmoObject*>& owned)
{
    // The items themselves, each still holding its value, go to owned; FSpare is left as is.
    for (auto& item : FItems)
        owned.push_back(item.release());
    FItems.clear();
    NamesChanged();
}
