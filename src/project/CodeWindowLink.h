#pragma once

#include <string>

// The code window of an open program file, as the project model sees it. The IDE's window
// implements it; tests use a small fake.
class ITolmoCodeWindow
{
public:
    virtual ~ITolmoCodeWindow() = default;
    // The program editor's whole text.
    virtual std::u16string EditorText() const = 0;
    // Sets the window caption; also refreshes its command estimate.
    virtual void SetCaption(const std::string& captionUtf8) = 0;
    // The program's file (empty while untitled), where things made from it are saved by default.
    virtual void SetFilePath(const std::string& /*path*/) {}
    // Closes and destroys the window now, without any question. Before returning it sets its
    // file's CodeWindow to nullptr (and detaches itself as the file's executor host).
    virtual void CloseSilently() = 0;
};
