#pragma once

#include "ide/code/FittingToolBar.h"

#include <QList>

class QAction;
class QSlider;
class QToolButton;

// The code window's "Widok" tool bar: 2D or 3D, stereo with its depth, the axes, the camera put
// back at the start, the three workplaces and the publishing menu. It tells the window what the
// pupil chose; the window changes the view.
class CodeViewToolBar : public TFittingToolBar
{
    Q_OBJECT

public:
    // The actions belong to the window, so that its keys and menus reach them; the publishing
    // menu lists the window's exports of the picture and of the program.
    CodeViewToolBar(QWidget* window, const QList<QAction*>& pictureExports, const QList<QAction*>& programExports);

    QAction* acTryb2d = nullptr;
    QAction* acTryb3d = nullptr;
    QAction* acZerujObrotyPrzesuniecie = nullptr;
    QAction* acDrawWorkplace = nullptr;
    QAction* acProgramTextOutput = nullptr;
    QAction* acProgramWorkplace = nullptr;
    QAction* acRender3d = nullptr;
    QAction* acOs = nullptr;
    QAction* acPublic = nullptr;
    QToolButton* btnRender3d = nullptr;
    QToolButton* btnOs = nullptr;
    QSlider* tbGlebia = nullptr;

signals:
    void modeChosen(bool mode2D);
    void cameraReset();
    void workplaceChosen(int kind);
    // Stereo, its depth or the axes were switched.
    void viewControlsChanged();
};
