#pragma once

#include <QIcon>
#include <QPixmap>
#include <QStringList>

class QAction;
class QObject;

// The IDE's pictures, drawn at build time by tools/artwork and embedded as Qt resources.
//
// Tool-bar icons (24 x 24, with 48 x 48 for high-density screens): run, step, pause, stop, check, breakpoint, visualisation, view2d,
// view3d, stereo, axes, resetview, workplace-graphic, workplace-text, workplace-structure,
// publish, file-new, file-open, file-save, project-new, project-open, project-save, close.
//
// Pictures: splash (467 x 275), welcome (761 x 421), welcome-new, welcome-open,
// welcome-examples (the three highlights), message-info, message-error, message-success
// (48 x 48), tree-project, tree-file, tree-folder (16 x 16).
namespace TolmoArtwork
{
// A null icon or picture for an unknown name.
QIcon Icon(const QString& name);
QPixmap Picture(const QString& name);
// An action named for the tests and the saved layouts, with the tool-bar icon of that name if any.
QAction* NamedAction(QObject* parent, const char* name, const QString& text, const char* icon = nullptr);

// The program's own icon, at every size it is drawn in.
QIcon ApplicationIcon();

// Every name above, so callers and tests can see what exists.
QStringList IconNames();
QStringList PictureNames();
}
