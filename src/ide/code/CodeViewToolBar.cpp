/*
 * Builds the code window's view tool bar and turns each choice the pupil makes into a signal for
 * the window. The actions are created on the window, and the exclusive ones are put in groups.
 * Stereo gets a drop-down holding a mirror switch and a depth slider, and Publikacje gets a menu
 * of the exports passed in. The order of the addAction calls sets the buttons' order. The
 * compacting groups decide which captions are dropped first on a narrow bar.
 */
#include "ide/code/CodeViewToolBar.h"

#include "commands/CommandHost.h"
#include "ide/main/Artwork.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QToolButton>
#include <QWidgetAction>

CodeViewToolBar::CodeViewToolBar(QWidget* window, const QList<QAction*>& pictureExports,
                                 const QList<QAction*>& programExports)
    : TFittingToolBar(QStringLiteral("Widok"), window)
{
    // Each action is parented to the window and gets its object name, caption and named icon from
    // TolmoArtwork.
    auto make = [window](const char* name, const QString& text, const char* icon) {
        return TolmoArtwork::NamedAction(window, name, text, icon);
    };
    acTryb2d = make("acTryb2d", QStringLiteral("   2D   "), "view2d");
    acTryb3d = make("acTryb3d", QStringLiteral("   3D   "), "view3d");
    acTryb2d->setToolTip(QStringLiteral("Tryb 2D"));
    acTryb3d->setToolTip(QStringLiteral("Tryb 3D"));
    // An exclusive group, so checking one mode unchecks the other. 3D starts checked, and
    // modeChosen carries true for 2D.
    auto* modes = new QActionGroup(window);
    for (QAction* action : {acTryb2d, acTryb3d})
    {
        action->setCheckable(true);
        modes->addAction(action);
    }
    // setChecked does not emit triggered, so this start state sends no modeChosen; only the
    // pupil's click does.
    acTryb3d->setChecked(true);
    connect(acTryb2d, &QAction::triggered, this, [this] { emit modeChosen(true); });
    connect(acTryb3d, &QAction::triggered, this, [this] { emit modeChosen(false); });
    acZerujObrotyPrzesuniecie = make("acZerujObrotyPrzesuniecie", QStringLiteral("Ustaw na początek"), "resetview");
    connect(acZerujObrotyPrzesuniecie, &QAction::triggered, this, [this] { emit cameraReset(); });

    acDrawWorkplace = make("acDrawWorkplace", QStringLiteral("Okno graficzne"), "workplace-graphic");
    acProgramTextOutput = make("acProgramTextOutput", QStringLiteral("Okno tekstowe"), "workplace-text");
    acProgramWorkplace = make("acProgramWorkplace", QStringLiteral("Struktura programu"), "workplace-structure");
    auto* workplaces = new QActionGroup(window);
    // kind starts at wpGraphics and rises by one per action, so the list order must follow the
    // workplace constants: graphics, text, structure. Each lambda captures its own copy, so
    // acProgramTextOutput emits wpGraphics + 1.
    int kind = wpGraphics;
    for (QAction* action : {acDrawWorkplace, acProgramTextOutput, acProgramWorkplace})
    {
        action->setCheckable(true);
        workplaces->addAction(action);
        connect(action, &QAction::triggered, this, [this, kind] { emit workplaceChosen(kind); });
        ++kind;
    }
    // As with the modes, this start state emits nothing; workplaceChosen comes only from clicks.
    acDrawWorkplace->setChecked(true);

    setObjectName(QStringLiteral("tbWidok"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(20, 20));
    addAction(acTryb2d);
    addAction(acTryb3d);

    // Buttons with a drop-down are actions with a menu: the "»" menu of a narrow bar lists
    // actions only, never buttons put in as widgets.
    acRender3d = new QAction(TolmoArtwork::Icon(QStringLiteral("stereo")), QStringLiteral("Stereo 3D"), window);
    acRender3d->setObjectName(QStringLiteral("acRender3d"));
    acRender3d->setCheckable(true);
    auto* depthMenu = new QMenu(window);
    // In the "»" menu the stereo item opens this menu, so it can be switched here too.
    QAction* stereoOn = depthMenu->addAction(QStringLiteral("Stereo 3D"));
    stereoOn->setCheckable(true);
    // Each time the menu opens, the mirror item copies acRender3d's state. Triggering it sets
    // acRender3d, whose toggled signal then reports viewControlsChanged.
    connect(depthMenu, &QMenu::aboutToShow, stereoOn, [this, stereoOn] { stereoOn->setChecked(acRender3d->isChecked()); });
    connect(stereoOn, &QAction::triggered, acRender3d, &QAction::setChecked);
    auto* depthBox = new QWidget(depthMenu);
    auto* depthLayout = new QHBoxLayout(depthBox);
    depthLayout->addWidget(new QLabel(QStringLiteral("Głębia 3d"), depthBox));
    // Tenths, so the track runs from 1 to 5 through 2.5.
    tbGlebia = new QSlider(Qt::Horizontal, depthBox);
    tbGlebia->setObjectName(QStringLiteral("tbGlebia"));
    tbGlebia->setRange(10, 50);
    tbGlebia->setValue(25);
    depthLayout->addWidget(tbGlebia);
    // The label and slider go into the menu as one widget item.
    auto* depthAction = new QWidgetAction(depthMenu);
    depthAction->setDefaultWidget(depthBox);
    depthMenu->addAction(depthAction);
    acRender3d->setMenu(depthMenu);
    addAction(acRender3d);
    // widgetForAction gives the button only after the action has been added, hence this order.
    // MenuButtonPopup makes a click toggle stereo while the arrow opens the depth menu.
    btnRender3d = qobject_cast<QToolButton*>(widgetForAction(acRender3d));
    btnRender3d->setObjectName(QStringLiteral("btnRender3d"));
    btnRender3d->setPopupMode(QToolButton::MenuButtonPopup);
    connect(acRender3d, &QAction::toggled, this, [this] { emit viewControlsChanged(); });
    connect(tbGlebia, &QSlider::valueChanged, this, [this] { emit viewControlsChanged(); });

    acOs = new QAction(TolmoArtwork::Icon(QStringLiteral("axes")), QStringLiteral("Oś XYZ"), window);
    acOs->setObjectName(QStringLiteral("acOs"));
    acOs->setCheckable(true);
    addAction(acOs);
    // Named like the stereo button so that the window can find it by object name.
    btnOs = qobject_cast<QToolButton*>(widgetForAction(acOs));
    btnOs->setObjectName(QStringLiteral("btnOs"));
    connect(acOs, &QAction::toggled, this, [this] { emit viewControlsChanged(); });

    // Added after the axes, so the camera reset sits last among the view buttons, before the
    // workplace group.
    addAction(acZerujObrotyPrzesuniecie);
    addSeparator();
    addAction(acDrawWorkplace);
    addAction(acProgramTextOutput);
    addAction(acProgramWorkplace);
    addSeparator();

    acPublic = new QAction(TolmoArtwork::Icon(QStringLiteral("publish")), QStringLiteral("Publikacje"), window);
    acPublic->setObjectName(QStringLiteral("acPublic"));
    auto* publishMenu = new QMenu(window);
    publishMenu->addSection(QStringLiteral("Ekran graficzny"));
    publishMenu->addActions(pictureExports);
    publishMenu->addSection(QStringLiteral("Kod źródłowy"));
    publishMenu->addActions(programExports);
    acPublic->setMenu(publishMenu);
    addAction(acPublic);
    // InstantPopup opens the exports menu on any click, since acPublic itself has no triggered
    // handler.
    qobject_cast<QToolButton*>(widgetForAction(acPublic))->setPopupMode(QToolButton::InstantPopup);

    // On a small screen the view's own buttons give up their captions first, the workplace
    // buttons (which count the changes not yet seen) last; "Publikacje" keeps its caption.
    AddCompactingGroup({acTryb2d, acTryb3d, acRender3d, acOs, acZerujObrotyPrzesuniecie});
    AddCompactingGroup({acDrawWorkplace, acProgramTextOutput, acProgramWorkplace});
}
