#pragma once
#include <string>
#include <utility>
#include <vector>

// Ordered (Name, Value) pairs: the grammar's parameters.
class TVariableList
{
public:
    // Appends the pair only when no pair has that name; tells whether it appended.
    bool Add(const std::string& name, const std::string& value);
    // Exact comparison of names; -1 when absent.
    int IndexOf(const std::string& name) const;
    // Leaves `value` unchanged when the name is absent; tells whether it was found.
    bool GetValue(const std::string& name, std::string& value) const;
    // Replaces the value of an existing pair; does nothing for an unknown name.
    void SetValue(const std::string& name, const std::string& value);

    int Count() const { return static_cast<int>(Items_.size()); }
    // The i-th name and value; empty text out of range.
    const std::string& Name(int i) const;
    const std::string& Value(int i) const;
    void Clear() { Items_.clear(); }

private:
    std::vector<std::pair<std::string, std::string>> Items_;
};
