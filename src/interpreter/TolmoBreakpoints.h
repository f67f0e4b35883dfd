#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A line mark that the host owns (in the editor: a gutter mark that moves with the text), asked
// for its current line whenever the breakpoint is tested.
class ITolmoLineMark
{
public:
    virtual ~ITolmoLineMark() = default;
    // The marked line, 1-based.
    virtual int Line() const = 0;
};

// One breakpoint: the mark giving its line and a name the user may give it.
class TTolmoBreakpointsItem
{
public:
    explicit TTolmoBreakpointsItem(ITolmoLineMark* mark = nullptr)
        : Mark(mark)
    {
    }

    // Not owned; nil marks no line.
    ITolmoLineMark* Mark = nullptr;
    std::string Name;

    // The mark's current line, -1 without a mark.
    int Line() const { return Mark ? Mark->Line() : -1; }
};

// The breakpoints of a program file, in the order of adding.
class TTolmoBreakpoints
{
public:
    TTolmoBreakpoints() = default;
    TTolmoBreakpoints(const TTolmoBreakpoints&) = delete;
    TTolmoBreakpoints& operator=(const TTolmoBreakpoints&) = delete;

    // Fired after every change; one subscriber.
    std::function<void(TTolmoBreakpoints*)> OnChange;

    // Appends the item, which the list owns from now on; returns it.
    TTolmoBreakpointsItem* Add(std::unique_ptr<TTolmoBreakpointsItem> item);
    // Releases and removes the item at index; an index outside the list changes nothing.
    void Delete(int index);
    // Releases every item; notifies once.
    void Clear();
    // Notifies without a change (after an item's Name was edited from outside).
    void Changed();

    int Count() const { return static_cast<int>(FItems.size()); }
    // The item at index (0-based); nil outside the list.
    TTolmoBreakpointsItem* Items(int index) const;

    // Whether a breakpoint marks line: the items are examined in order and the first match answers.
    bool HasLine(int line) const;

private:
    std::vector<std::unique_ptr<TTolmoBreakpointsItem>> FItems;
};
