#pragma once

#include <deque>
#include <functional>
#include <string>

// What changed in the text output, so that a view can follow without reading every line again.
struct TTextOutputChange
{
    enum TKind
    {
        Cleared,  // the buffer holds its three empty lines again
        Appended, // Text was appended to line Line
        LineEnded // RemovedLines lines went from the top, then one empty line was added at the end
    };
    TKind Kind = Cleared;
    int Line = 0;
    std::string Text;
    int RemovedLines = 0;
};

// The lines PISZ writes to the text workplace. The buffer always ends with two empty lines; the
// line before them is the current output line, to which text is appended. Texts are code page
// 1250.
class TTextOutputBuffer
{
public:
    // Finished lines kept before a new line is started; older ones are dropped.
    static constexpr int MaxLines = 100;

    TTextOutputBuffer();

    // All lines removed, then three empty ones added.
    void ClearOutput();
    // Appends to the current output line (PISZ, once per printed value).
    void AppendText(const std::string& text);
    // Drops the oldest lines while more than MaxLines exist, then adds one empty line, so the
    // current line is finished and a new one begins (PISZ, after its last value).
    void EndLine();

    const std::deque<std::string>& Lines() const { return FLines; }
    int Count() const { return static_cast<int>(FLines.size()); }
    int CurrentLineIndex() const { return Count() - 3; }

    // Fired after every change; one subscriber.
    std::function<void(const TTextOutputChange&)> OnChange;

private:
    void Notify(const TTextOutputChange& change);

    std::deque<std::string> FLines;
};
