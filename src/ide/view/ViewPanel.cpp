#include "ide/view/ViewPanel.h"

#include "graphics/TolmoPathCache.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "graphics/ViewState.h"
#include "ide/view/CodeFormNavi.h"
#include "ide/view/TimelineBar.h"
#include "ide/view/TolmoGLWidget.h"
#include "ide/view/ViewDescription.h"

TTolmoViewPanel::TTolmoViewPanel(TTolmoPathCache& cache, TTolmoViewState& view, QWidget* parent)
    : QWidget(parent), View(view)
{
    setObjectName(QStringLiteral("pnDrawing"));
    // The timeline and the animations show the turtle as it was at each of their positions.
    cache.RecordTurns = true;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    column->addLayout(layout, 1);
    Navi = new TFrameCodeFormNavi(this);
    GL = new TTolmoGLWidget(cache, view, this);
    layout->addWidget(Navi);
    layout->addWidget(GL, 1);
    TimelineBar = new TTimelineBar(this);
    column->addWidget(TimelineBar);
    Describer = new TViewDescription(cache, GL);

    Navi->SetRepeatInterval(kNavigatorRepeatMs);
    connect(Navi, &TFrameCodeFormNavi::navigate, this, [this](int kind, int count, int value, int direction) {
        if (View.NavigatorChange(kind, count, value, direction))
            GL->RedrawMoving();
    });
    View.OnZoomChange = [navi = Navi](int value, int minimum, int maximum) {
        navi->SetZoomRange(value, minimum, maximum);
    };
    // Places the slider at the window's present zoom.
    View.SetZoom(false, View.Zoom);
}

TTolmoViewPanel::~TTolmoViewPanel()
{
    // The view state outlives the panel; it must not call into the bar that goes now.
    View.OnZoomChange = nullptr;
}
