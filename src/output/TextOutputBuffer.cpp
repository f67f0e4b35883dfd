/*
 * Holds the output lines, keeping two empty lines after the current one, and reports every change
 * to its single subscriber.
 */
#include "output/TextOutputBuffer.h"

TTextOutputBuffer::TTextOutputBuffer()
{
    // Three empty lines make CurrentLineIndex 0 from the start.
    FLines.assign(3, std::string());
}

void TTextOutputBuffer::Notify(const TTextOutputChange& change)
{
    if (OnChange)
        OnChange(change);
}

void TTextOutputBuffer::ClearOutput()
{
    FLines.assign(3, std::string());
    Notify({TTextOutputChange::Cleared, 0, std::string(), 0});
}

void TTextOutputBuffer::AppendText(const std::string& text)
{
    const int line = CurrentLineIndex();
    FLines[static_cast<size_t>(line)] += text;
    Notify({TTextOutputChange::Appended, line, text, 0});
}

void TTextOutputBuffer::EndLine()
{
    int removed = 0;
    // Trimming happens before the new line is added, so the deque holds at most MaxLines + 1
    // entries. RemovedLines lets a view drop the same top lines.
    while (Count() > MaxLines)
    {
        FLines.pop_front();
        ++removed;
    }
    FLines.emplace_back();
    Notify({TTextOutputChange::LineEnded, CurrentLineIndex(), std::string(), removed});
}
