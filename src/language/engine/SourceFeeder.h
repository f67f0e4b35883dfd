#pragma once
#include <string>
#include <string_view>

// The text being tokenised, read by index from a 1-based position.
class TSourceFeeder
{
public:
    TSourceFeeder() = default;
    explicit TSourceFeeder(std::string text) : Text_(std::move(text)) {}

    void SetText(std::string text)
    {
        Text_ = std::move(text);
        Position_ = 1;
    }
    const std::string& Text() const { return Text_; }
    int Length() const { return static_cast<int>(Text_.size()); }
    // 1-based index of the next unread character.
    int Position() const { return Position_; }
    bool Done() const { return Position_ > Length(); }

    // The character `offset` places ahead (1 = the next unread one); empty beyond the end.
    std::string_view LookAhead(int offset) const
    {
        const long index = static_cast<long>(Position_) - 1 + offset - 1;
        if (offset < 1 || index >= static_cast<long>(Text_.size()))
            return {};
        return std::string_view(Text_).substr(static_cast<std::size_t>(index), 1);
    }

    // Reads up to `count` characters and advances past them.
    std::string_view Read(int count)
    {
        if (count <= 0 || Done())
            return {};
        const std::size_t start = static_cast<std::size_t>(Position_ - 1);
        const std::string_view part = std::string_view(Text_).substr(start, static_cast<std::size_t>(count));
        Position_ += static_cast<int>(part.size());
        return part;
    }

private:
    std::string Text_;
    int Position_ = 1;
};
