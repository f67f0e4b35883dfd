#pragma once

#include <QWidget>

class TFrameCodeFormNavi;
class TTimelineBar;
class TTolmoGLWidget;
class TTolmoPathCache;
class TTolmoViewState;
class TViewDescription;

// A code window's drawing panel: the navigator bar at the left of the OpenGL view, wired so
// the bar turns, moves and zooms the view and its slider follows the zoom. The path cache and
// the view state belong to the window and must outlive the panel.
class TTolmoViewPanel : public QWidget
{
    Q_OBJECT

public:
    // Click-repeat interval of the navigator's pads in a code window.
    static constexpr int kNavigatorRepeatMs = 50;

    TTolmoViewPanel(TTolmoPathCache& cache, TTolmoViewState& view, QWidget* parent = nullptr);
    ~TTolmoViewPanel() override;

    TTolmoGLWidget* GLWidget() const { return GL; }
    TFrameCodeFormNavi* Navigator() const { return Navi; }
    // "Oś czasu" under the view, hidden until a run has ended or paused.
    TTimelineBar* Timeline() const { return TimelineBar; }
    TViewDescription* Description() const { return Describer; }

private:
    TTolmoViewState& View;
    TFrameCodeFormNavi* Navi = nullptr;
    TTolmoGLWidget* GL = nullptr;
    TTimelineBar* TimelineBar = nullptr;
    TViewDescription* Describer = nullptr;
};
