#pragma once

#include "diagram/ProgramDiagram.h"
#include "ide/watch/QtTextMeasure.h"

#include <QImage>
#include <QWidget>

#include <string>

class QTimer;
class TFrameCommandView;
class TTolmoObjectProgram;

// The "Struktura programu" workplace: the main program drawn as a flow chart (painted from the
// diagram's scene into a back buffer), with the command view at its right.
class TFrameProgramTree : public QWidget
{
    Q_OBJECT

public:
    // The smooth scroll's tick.
    static constexpr int AnimationMs = 50;
    static constexpr int CommandViewWidth = 375;

    explicit TFrameProgramTree(QWidget* parent = nullptr);

    // The program to draw (nil allowed); call it with nil before the program is rebuilt or freed.
    // sourceText is the text it was built from (code page 1250), whose letters the boxes show.
    void SetProgram(const TTolmoProgram* program, const std::string& sourceText = {});
    // Marks the running command's line and shows the command in the command view (nil: none).
    void MarkCurrent(const TTolmoCommand* command);

    TProgramDiagram& Diagram() { return FDiagram; }
    TFrameCommandView* CommandViewFrame = nullptr;
    QWidget* PaintBox = nullptr;
    // The last rendered picture, as the paint box shows it.
    const QImage& BackBuffer() const { return FBuffer; }

    // Paint-box events, forwarded by the paint box.
    void PaintBoxResized(const QSize& size);
    void PaintBoxPressed(const QPoint& at);
    void PaintBoxMoved(const QPoint& at);
    void PaintBoxReleased();

    // Big print switched on or off (TQtTextMeasure::SetGrowth): lays the diagram out again.
    void FollowTextGrowth();

signals:
    // A line or a command-view node was clicked: its object should be highlighted in the editor.
    void highlightObject(const TTolmoObjectProgram* object);

private:
    void Render();
    void AnimationTick();

    TQtTextMeasure FMeasure;
    TProgramDiagram FDiagram{FMeasure};
    QImage FBuffer;
    QTimer* TimerAnim = nullptr;
    // The text growth the diagram was laid out with.
    int FLaidOutGrowth = 100;
};
