#pragma once

#include <QDialog>
#include <QString>

#include <optional>

#include "render/SceneAnimation.h"

class QCheckBox;
class QDoubleSpinBox;
class QSpinBox;
class TTolmoGLWidget;
class TTolmoPathCache;
class TTolmoViewState;

// "Eksportuj animację…": how many frames, how long, how big, whether the finished drawing stays
// a while and whether the camera circles a 3D scene at the end.
class TAnimationExportDialog : public QDialog
{
    Q_OBJECT

public:
    // Starts with the default frames and time and the view's size; "obrót" only for a 3D view.
    TAnimationExportDialog(int viewWidth, int viewHeight, bool scene3D, QWidget* parent = nullptr);

    TAnimationOptions Options() const;

    QSpinBox* seKlatki = nullptr;
    QDoubleSpinBox* seSekundy = nullptr;
    QSpinBox* seSzerokosc = nullptr;
    QSpinBox* seWysokosc = nullptr;
    QCheckBox* cbZatrzymaj = nullptr;
    QCheckBox* cbObrot = nullptr;
};

// Asks for the options and then for a ".gif" name, starting at proposed (a folder and a name);
// nothing when the pupil cancels.
struct TAnimationRequest
{
    QString Path;
    TAnimationOptions Options;
};
std::optional<TAnimationRequest> AskAnimationExport(QWidget* parent, int viewWidth, int viewHeight, bool scene3D,
                                                    const QString& proposed = QString());

// Test hook: when set, the next AskAnimationExport answers with it instead of asking.
extern std::optional<TAnimationRequest> NextAnimationExport;

// Renders the animation in the view's own context (its textures and buffers) and writes the GIF;
// false when nothing could be written.
bool ExportViewAnimation(const TAnimationRequest& request, TTolmoGLWidget& view, const TTolmoPathCache& cache,
                         const TTolmoViewState& viewState);
