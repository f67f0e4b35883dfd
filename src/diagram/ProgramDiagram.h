#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "diagram/DiagramGeometry.h"
#include "diagram/DiagramGraph.h"
#include "diagram/DiagramText.h"
#include "diagram/TextMeasure.h"

class TTolmoBlock;
class TTolmoCommand;
class TTolmoProgram;

// The program-structure diagram without its widget: lays the main block out as a flow chart,
// scrolls (also smoothly, stepped by the widget's 50 ms timer), follows drags, hit-tests clicks
// and marks the running command. The widget measures text, forwards events and paints the
// scene that DiagramScene.h builds from this state.
class TProgramDiagram
{
public:
    // The font of every text of the diagram.
    static constexpr TTextFont Font{9, false};
    // Gap between a box and the next one below it.
    static constexpr int BoxGap = 25;
    // Horizontal distance of a decision's branches from its centre line.
    static constexpr int BranchOffset = 100;
    // The animation counter: it starts here and drops by AnimationStep per tick, so a scroll
    // takes nine ticks (eight interpolated steps and the final jump).
    static constexpr int AnimationStart = 180;
    static constexpr int AnimationStep = 20;

    // measure must outlive the diagram.
    explicit TProgramDiagram(const ITextMeasure& measure);

    // The paint box's size. A resize keeps the layout (the widget renders again).
    void SetViewport(int width, int height);
    int ViewportWidth() const { return FWidth; }
    int ViewportHeight() const { return FHeight; }

    // Stores the program (nil allowed) and lays it out. The program must stay unchanged until
    // the next call: call it with nil before the program is rebuilt or freed. sourceText is the
    // text it was built from, whose spelling the texts keep (code page 1250).
    void SetProgram(const TTolmoProgram* program, const std::string& sourceText = {});
    const TTolmoProgram* Program() const { return FProgram; }
    // Lays the stored program out again, for the current viewport width.
    void Layout();

    // Marks the first line standing for command (nil clears the mark) and scrolls smoothly to
    // it; a command on no line (inside a procedure) leaves nothing marked and does not scroll.
    void MarkCurrent(const TTolmoCommand* command);
    const TTolmoCommand* CurrentCommand() const { return FCurrentCommand; }
    // Box and line index of the marked line; -1 when none.
    int MarkedBox() const { return FMarkedBox; }
    int MarkedLine() const { return FMarkedLine; }

    // Clamps (sx, sy) to the content and either jumps there or starts the animation.
    void SetScroll(int sx, int sy, bool animate);
    // Scrolls so that the diagram point (px, py) is in the middle of the viewport.
    void CentreOn(int px, int py, bool animate);
    TDiagramPoint ScrollOffset() const { return FScroll; }
    // One tick of the scroll animation; true when the view changed and must be repainted.
    bool AnimationTick();
    bool Animating() const { return FCounter > 0; }

    // A button went down at (x, y) in the paint box: dragging starts; answers the command of the
    // line hit (to be highlighted in the editor), nil when the click hit no line.
    const TTolmoCommand* MouseDown(int x, int y);
    // The pointer moved; true when the view scrolled and must be repainted.
    bool MouseMove(int x, int y);
    void MouseUp();
    bool Dragging() const { return FDragging; }

    // The line under the paint-box point (x, y): box and line index, or (-1, -1).
    std::pair<int, int> HitTest(int x, int y) const;

    const TDiagramGraph& Graph() const { return FGraph; }
    TDiagramRect ContentBounds() const { return FContentBounds; }
    const ITextMeasure& Measure() const { return FMeasure; }

private:
    struct TPending
    {
        int Box = -1;
        uint8_t Kind = akFlow;
    };
    using TPendingStack = std::vector<TPending>;

    struct TCollected
    {
        std::string Text;
        const TTolmoCommand* Command = nullptr;
    };

    void LayoutSequence(int& x, int& y, TPendingStack& incoming, const TTolmoBlock* block);
    // Turns the collected lines into a box of the kind at (x, y); -1 when nothing is collected.
    int EmitBox(uint8_t kind, int x, int& y);
    void ConnectPending(TPendingStack& pending, int box);
    void LoopBack(const TPendingStack& pending, int box);
    // Emits the collected lines as a plain box flowing on, as a decision or loop box needs.
    void FlushLines(int x, int& y, TPendingStack& pending);

    const ITextMeasure& FMeasure;
    const TTolmoProgram* FProgram = nullptr;
    TSourceSpelling FSpelling;
    int FWidth = 0;
    int FHeight = 0;

    TDiagramGraph FGraph;
    TDiagramRect FContentBounds;
    std::vector<TCollected> FCollected;

    const TTolmoCommand* FCurrentCommand = nullptr;
    int FMarkedBox = -1;
    int FMarkedLine = -1;

    TDiagramPoint FScroll;
    TDiagramPoint FAnimStart;
    TDiagramPoint FAnimTarget;
    int FCounter = 0;

    bool FDragging = false;
    TDiagramPoint FLastMouse;
};
