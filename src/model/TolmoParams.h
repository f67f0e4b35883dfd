#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/TolmoObjectAtomValue.h"
#include "model/TolmoObjectProgram.h"

// One named slot of a TTolmoParamsList. It owns its value unless that value is a program object
// (a command taken as a built-in command's argument), which belongs to its program.
class TTolmoParamItem : public TTolmoObjectProgram
{
public:
    TTolmoParamItem(std::string name, TTolmoObject* value);
    ~TTolmoParamItem() override;

    TTolmoObject* Value = nullptr;
    std::string Name;

    void ReleaseOwned(std::vector<TTolmoObject*>& owned) override;
};

// True for the objects of a built program, which named-slot lists never free.
inline bool IsProgramObject(const TTolmoObject* object)
{
    return object && object->ObjectKind() >= okProgram;
}

// Named slots: a procedure's parameters, a call frame's variables, the global variables and a
// built-in command's arguments. Names compare exactly (case-sensitive, with their colon).
class TTolmoParamsList : public TTolmoObject
{
public:
    TTolmoParamsList();
    ~TTolmoParamsList() override;

    // Fired after every addition, replacement and clearing; may be unassigned.
    std::function<void(TTolmoParamsList*)> OnChange;

    int Count() const { return static_cast<int>(FItems.size()); }
    // The i-th name / value / item; "" or nil when i is out of range.
    std::string NameAt(int index) const;
    TTolmoObject* ValueAt(int index) const
    {
        const TTolmoParamItem* item = Items(index);
        return item ? item->Value : nullptr;
    }
    TTolmoParamItem* Items(int index) const
    {
        return index < 0 || index >= Count() ? nullptr : FItems[static_cast<size_t>(index)].get();
    }
    // Index of the first item named exactly name, -1 when absent.
    int IndexOf(const std::string& name) const;
    // Index of the variable a word names ("x names :x): the name with its first character
    // taken as a colon, without making that name; -1 when absent.
    int IndexOfWord(const std::string& word) const;
    // Where IndexOfWord last found a word in a list; trusted only while that list's names are
    // unchanged (NamesVersion differs between any two lists and after any change of names).
    struct TWordMemo
    {
        uint64_t Version = 0;
        int Index = -1;
    };
    // IndexOfWord that first tries the slot remembered in memo, and remembers what it finds:
    // an assignment in a loop then skips the search.
    int IndexOfWord(const std::string& word, TWordMemo& memo) const
    {
        if (memo.Version == FNamesVersion && IsWordAt(memo.Index, word))
            return memo.Index;
        const int index = IndexOfWord(word);
        memo = {FNamesVersion, index};
        return index;
    }
    // The value stored under name, nil when absent.
    TTolmoObject* Find(const std::string& name) const;

    // When name is absent: appends the slot (taking the value), fires OnChange, returns true.
    // When present: changes nothing and returns false; the value stays with the caller.
    bool Add(const std::string& name, TTolmoObject* value, int startPos = -1, int endPos = -1);
    // As above; the pointer is released only when the slot was added.
    bool Add(const std::string& name, std::unique_ptr<TTolmoObject>& value, int startPos = -1, int endPos = -1);

    // Appends a slot without looking for the name first, for lists whose names are unique by
    // construction (a command's arguments "0", "1", ...); fires OnChange. The list takes the
    // value once the slot exists (a failed allocation leaves it with the caller).
    void Append(const std::string& name, std::unique_ptr<TTolmoObject>& value);
    void Append(const std::string& name, TTolmoObject* value);

    // Stores value under name, adding the slot when absent (which notifies once more) and
    // freeing the old value otherwise; then fires OnChange. The list takes the value.
    void SetValue(const std::string& name, TTolmoObject* value);
    void SetValue(const std::string& name, std::unique_ptr<TTolmoObject> value);
    // When the slot at index holds an object of value's class, copies value into it (as a clone
    // would be) and fires OnChange; otherwise changes nothing and returns false. Saves freeing
    // and making an object for every assignment in a loop.
    bool SetValueInPlaceAt(int index, const TTolmoObject& value);

    // Frees the values (except program objects) and the items, then fires OnChange.
    void Clear();
    // As Clear, but keeps the emptied slots for the next additions: a list refilled again and
    // again (a command's arguments, a pooled frame's variables) then stops allocating.
    void ClearForReuse();

    // For a list refilled in much the same shape again and again (a command's arguments): drops
    // the slots from count on, freeing their values and keeping the slots as ClearForReuse does,
    // so that the remaining slots and their values can be reused in place.
    void TruncateForReuse(int count)
    {
        if (count < Count())
            TruncateSlots(count < 0 ? 0 : count);
    }
    // Gives the slot at index the name, when it has another one.
    void RenameSlot(int index, const std::string& name);

    // Hands the value at index over to the caller and leaves the slot empty, without notifying;
    // nil (and nothing changes) for a missing or empty slot or a program object.
    std::unique_ptr<TTolmoObject> TakeValue(int index);

    // With names: name + "=" + text per item, joined by a CR; without: the texts joined by ", ".
    // A separator goes only after text that is not empty.
    std::string ValuesText(bool withNames) const;
    // name + " = " + text per item (name + " = ?" for a missing value), joined by "; ".
    std::string ListingText() const;
    // Reverses the order of items 1 to Count - 1; item 0 stays in place.
    void ReverseTail();

    // Changes whenever a name is added, removed or moved, and differs between any two lists, so
    // that a remembered look-up is valid while list and version are the same. Replacing a value
    // keeps it.
    uint64_t NamesVersion() const { return FNamesVersion; }

    // "[Lista parametrów]"
    std::string TypeName() const override;
    void ReleaseOwned(std::vector<TTolmoObject*>& owned) override;

private:
    // Whether the slot at index is the variable the word names (what IndexOfWord looks for).
    bool IsWordAt(int index, const std::string& word) const
    {
        const TTolmoParamItem* item = Items(index);
        if (!item)
            return false;
        const std::string& name = item->Name;
        const size_t size = word.size();
        if (size == 0 || name.size() != size || name[0] != ':')
            return false;
        for (size_t k = 1; k < size; ++k)
        {
            if (name[k] != word[k])
                return false;
        }
        return true;
    }
    bool AddSlot(const std::string& name, TTolmoObject* value, int startPos, int endPos);
    void AppendSlot(const std::string& name, TTolmoObject* value, int startPos, int endPos);
    void Changed();

    void NamesChanged();
    void TruncateSlots(int count);

    std::vector<std::unique_ptr<TTolmoParamItem>> FItems;
    // Emptied slots kept by ClearForReuse.
    std::vector<std::unique_ptr<TTolmoParamItem>> FSpare;
    uint64_t FNamesVersion = 0;
};

// Inline: a loop's assignments pass here at every command.
inline bool TTolmoParamsList::SetValueInPlaceAt(int index, const TTolmoObject& value)
{
    TTolmoParamItem* item = Items(index);
    if (!item || !item->Value || IsProgramObject(item->Value) || !CopyScalarInto(*item->Value, value))
        return false;
    Changed();
    return true;
}
