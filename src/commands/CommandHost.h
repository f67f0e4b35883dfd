#pragma once

#include <cstdint>
#include <string>

class TTolmoCommand;
class TTolmoExecutor;
class TTolmoPathCache;
class TTolmoViewState;
class TTextureCatalogue;
class TTextureList;

// Workplaces of a code window; also the kinds CountHiddenUpdate counts (graphics, text).
enum : int
{
    wpGraphics = 0,
    wpText = 1,
    wpStructure = 2,
};

// Docking panels of the main window that commands can bring forward.
enum class TTolmoPanel
{
    CallStack,   // "Stos wywołań"
    Variables,   // "Pamięć i zmienne"
    Breakpoints, // "Punkty przerwania i analizy"
};

// Everything the command handler needs from the window that runs the program: the code window in
// the IDE, the console driver in `tolmo run`. All texts are code page 1250. The handler calls it
// on the thread that runs the executor.
class ITolmoCommandHost
{
public:
    virtual ~ITolmoCommandHost() = default;

    // --- Text output ---
    // Appends text to the current output line (PISZ, once per printed value).
    virtual void AppendText(const std::string& text) = 0;
    // Ends the current output line (PISZ, after its last value).
    virtual void EndLine() = 0;
    // Empties the text output (CZYŚĆ).
    virtual void ClearOutput() = 0;

    // --- Code window ---
    // A soft error: marks the line and shows the text while the run goes on.
    virtual void ShowErrorLine(int line, const std::string& text) = 0;
    // Counts a change made to a workplace that is not shown (wpGraphics or wpText).
    virtual void CountHiddenUpdate(int kind) = 0;
    // Whether the next command runs as a single step; asking clears the request.
    virtual bool TakeStepRequest() = 0;
    // The refresh after a command run from the program editor: the drawing-speed policy with the
    // handler's CommandCount, or a refresh at once when force is set.
    virtual void RefreshAfterCommand(int64_t commandCount, bool force) = 0;
    // The refresh after a command typed in the direct-command editor: redraw, let pending events
    // run, update the read-outs and the run actions.
    virtual void RefreshNow() = 0;
    // Whether the direct-command editor ("Polecenia") is the page shown.
    virtual bool DirectEditorShown() const = 0;
    // An information balloon at the direct-command editor.
    virtual void ShowBalloon(const std::string& text, const std::string& title, int milliseconds) = 0;
    // One more line for the balloon about an unknown name typed in the console (the nearest
    // names); "" adds nothing.
    virtual std::string UnknownNameHint(const std::string& /*name*/) { return std::string(); }
    // A command of the program that names nothing the handler knows, so the run skips it (not
    // called for a command typed in the console, which has its own answer).
    virtual void CommandSkipped(const TTolmoCommand& /*command*/) {}
    // Shows a workplace (wpGraphics, wpText, wpStructure) as its tool button would.
    virtual void ShowWorkplace(int kind) = 0;
    // Makes a docking panel of the main window visible and brings it to the front.
    virtual void ShowPanel(TTolmoPanel panel) = 0;
    // The pause and stop actions of the code window; each does nothing while it is disabled.
    virtual void PauseProgram() = 0;
    virtual void StopProgram() = 0;
    // Sets the drawing speed (0 to 4) and the control that shows it.
    virtual void SetDrawingSpeed(int speed) = 0;

    // --- Scene ---
    // The turtle with its path and draw items.
    virtual TTolmoPathCache& PathCache() = 0;
    // Camera, screen offsets, zoom, modes and drawing speed of the view.
    virtual TTolmoViewState& ViewState() = 0;
    // The materials catalogue (the texture names a program may use); nil when there is none.
    virtual const TTextureCatalogue* TextureCatalogue() const = 0;
    // The window's own texture list, which makes the textures polygons are filled with.
    virtual TTextureList& TextureList() = 0;

    // --- Run ---
    // The executor of the window's program file, whose WaitUntil CZEKAJ sets (also when the
    // command was typed in the direct-command editor and runs on a temporary executor); nil to
    // use the executor that runs the command.
    virtual TTolmoExecutor* WaitExecutor() = 0;
};

// A host for runs nobody watches (the command line, a replay, benchmarks, fuzzing): no window to
// refresh or mark, no balloons, panels or workplaces, no single steps, and a pause nobody could
// resume. Such hosts keep only the text, the scene and the stop they really handle.
class TQuietCommandHost : public ITolmoCommandHost
{
public:
    void ShowErrorLine(int, const std::string&) override {}
    void CountHiddenUpdate(int) override {}
    bool TakeStepRequest() override { return false; }
    void RefreshAfterCommand(int64_t, bool) override {}
    void RefreshNow() override {}
    bool DirectEditorShown() const override { return false; }
    void ShowBalloon(const std::string&, const std::string&, int) override {}
    void ShowWorkplace(int) override {}
    void ShowPanel(TTolmoPanel) override {}
    void PauseProgram() override {}
};
