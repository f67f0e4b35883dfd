#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class TTextureList;
class TTolmoGLWidget;
class TTolmoPathCache;
class TTolmoViewState;

// The picture export of a code window: the save dialog offers JPEG (the default, as the
// environment always wrote), PNG and SVG; the chosen name's extension decides what is written.

// The dialog's file types, JPEG first.
QStringList PictureExportFilters();

// Asks where to save the picture, starting at proposed (a folder and a name). A name without an
// extension gets the one of the chosen file type. Empty when the pupil cancels.
QString AskPictureExportPath(QWidget* parent, const QString& proposed = QString());

// Test hook: when not null, the next AskPictureExportPath answers with it instead of asking.
extern QString NextPictureExportPath;

// Writes the view's picture under the chosen name: an SVG of the scene as the view shows it, or
// the captured frame with the watermark as PNG or JPEG. False when nothing could be written.
bool ExportViewPicture(const QString& chosenPath, TTolmoGLWidget& view, const TTolmoPathCache& cache,
                       const TTolmoViewState& viewState, const TTextureList& textures);
