/*
 * Grammar parameters live in a vector of name and value pairs searched linearly through IndexOf.
 * Add refuses a name already present, so each name occurs once and the first match is the only
 * one.
 */
#include "language/engine/Variables.h"

namespace
{
// Returned by reference for indices out of range, so callers always get a reference that stays
// valid.
const std::string kEmpty;
}

bool TVariableList::Add(const std::string& name, const std::string& value)
{
    if (IndexOf(name) >= 0)
        return false;
    Items_.emplace_back(name, value);
    return true;
}

int TVariableList::IndexOf(const std::string& name) const
{
    for (std::size_t i = 0; i < Items_.size(); ++i) {
        if (Items_[i].first == name)
            return static_cast<int>(i);
    }
    return -1;
}

bool TVariableList::GetValue(const std::string& name, std::string& value) const
{
    const int i = IndexOf(name);
    if (i < 0)
        return false;
    value = Items_[i].second;
    return true;
}

void TVariableList::SetValue(const std::string& name, const std::string& value)
{
    const int i = IndexOf(name);
    if (i >= 0)
        Items_[i].second = value;
}

const std::string& TVariableList::Name(int i) const
{
    return i >= 0 && i < Count() ? Items_[i].first : kEmpty;
}

const std::string& TVariableList::Value(int i) const
{
    return i >= 0 && i < Count() ? Items_[i].second : kEmpty;
}
