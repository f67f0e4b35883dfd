/*
 * A dialog collects the frame count, drawing time, picture size, whether the finished drawing is
 * held and whether the camera turns. AskAnimationExport shows that dialog and then a save dialog
 * for a GIF, and answers the path with the options, or nothing when either dialog is cancelled.
 * ExportViewAnimation turns those options into a frame plan over the scene's draw items. It
 * renders each planned frame offscreen through the view and hands the frames, with the watermark,
 * to WriteAnimation while a progress dialog follows the count of frames done.
 */
#include "ide/output/AnimationExportDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "graphics/ImageExport.h"
#include "graphics/TolmoPathCache.h"
#include "graphics/ViewState.h"
#include "ide/view/TolmoGLWidget.h"

// Read by AskAnimationExport through std::exchange, which answers the stored request and empties
// it, so a value that is set answers exactly one call.
std::optional<TAnimationRequest> NextAnimationExport;

namespace {

// As the command line allows.
constexpr int kMaxFrames = 2000;
// Upper bound of the drawing time in seconds; the lower bound of 0.1 s is set on the box itself.
constexpr double kMaxSeconds = 600.0;
// Largest width or height in pixels; both sides share the range 16 to this value.
constexpr int kMaxSide = 4096;

} // namespace

TAnimationExportDialog::TAnimationExportDialog(int viewWidth, int viewHeight, bool scene3D, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AnimationExportDialog"));
    setWindowTitle(QStringLiteral("Eksportuj animację"));
    auto* form = new QFormLayout;
    seKlatki = new QSpinBox(this);
    seKlatki->setObjectName(QStringLiteral("seKlatki"));
    seKlatki->setRange(1, kMaxFrames);
    seKlatki->setValue(TAnimationOptions::kDefaultFrames);
    form->addRow(QStringLiteral("Liczba klatek:"), seKlatki);
    seSekundy = new QDoubleSpinBox(this);
    seSekundy->setObjectName(QStringLiteral("seSekundy"));
    seSekundy->setRange(0.1, kMaxSeconds);
    seSekundy->setDecimals(1);
    seSekundy->setSuffix(QStringLiteral(" s"));
    seSekundy->setValue(TAnimationOptions::kDefaultSeconds);
    form->addRow(QStringLiteral("Czas rysowania:"), seSekundy);
    auto* size = new QHBoxLayout;
    seSzerokosc = new QSpinBox(this);
    seSzerokosc->setObjectName(QStringLiteral("seSzerokosc"));
    seSzerokosc->setRange(16, kMaxSide);
    // The view's size is clamped into the box's range, so a 5000-pixel-wide view starts at 4096
    // and a 10-pixel one at 16.
    seSzerokosc->setValue(std::clamp(viewWidth, 16, kMaxSide));
    seWysokosc = new QSpinBox(this);
    seWysokosc->setObjectName(QStringLiteral("seWysokosc"));
    seWysokosc->setRange(16, kMaxSide);
    seWysokosc->setValue(std::clamp(viewHeight, 16, kMaxSide));
    size->addWidget(seSzerokosc);
    size->addWidget(new QLabel(QStringLiteral("×"), this));
    size->addWidget(seWysokosc);
    form->addRow(QStringLiteral("Rozmiar (piksele):"), size);
    cbZatrzymaj = new QCheckBox(QStringLiteral("Pokaż gotowy rysunek jeszcze przez 2 s"), this);
    cbZatrzymaj->setObjectName(QStringLiteral("cbZatrzymaj"));
    form->addRow(cbZatrzymaj);
    cbObrot = new QCheckBox(QStringLiteral("obrót: na końcu kamera okrąża rysunek"), this);
    cbObrot->setObjectName(QStringLiteral("cbObrot"));
    // A 2D scene cannot be turned; Options also checks isEnabled, so a box checked while disabled
    // never asks for a turn.
    cbObrot->setEnabled(scene3D);
    if (!scene3D)
        cbObrot->setToolTip(QStringLiteral("Płaskiego rysunku (tryb 2D) nie da się obrócić."));
    form->addRow(cbObrot);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Zapisz…"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

TAnimationOptions TAnimationExportDialog::Options() const
{
    TAnimationOptions options;
    options.Frames = seKlatki->value();
    options.Seconds = seSekundy->value();
    options.Width = seSzerokosc->value();
    options.Height = seWysokosc->value();
    options.HoldLastFrame = cbZatrzymaj->isChecked();
    options.Turn = cbObrot->isEnabled() && cbObrot->isChecked();
    return options;
}

std::optional<TAnimationRequest> AskAnimationExport(QWidget* parent, int viewWidth, int viewHeight, bool scene3D,
                                                    const QString& proposed)
{
    // Test hook: the stored request is answered and cleared without showing either dialog.
    if (NextAnimationExport)
        return std::exchange(NextAnimationExport, std::nullopt);
    TAnimationExportDialog options(viewWidth, viewHeight, scene3D, parent);
    if (options.exec() != QDialog::Accepted)
        return std::nullopt;
    // proposed is passed as the dialog's starting directory argument, so it can carry both a
    // folder and a file name.
    QFileDialog dialog(parent, QString(), proposed);
    dialog.setObjectName(QStringLiteral("SaveDialogAnimation"));
    dialog.setWindowTitle(QStringLiteral("Eksportuj animację"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QStringLiteral("Animacja GIF (*.gif)"));
    dialog.setDefaultSuffix(QStringLiteral("gif"));
    // Cancelling or ending with no selected file gives nothing, so a request never carries an
    // empty path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The options dialog is still in scope here, so its boxes can be read after the save dialog
    // has closed.
    return TAnimationRequest{dialog.selectedFiles().front(), options.Options()};
}

bool ExportViewAnimation(const TAnimationRequest& request, TTolmoGLWidget& view, const TTolmoPathCache& cache,
                         const TTolmoViewState& viewState)
{
    // Without the watermark image nothing is rendered or written, and the export reports failure.
    const std::optional<TTextureImage> watermark = LoadWatermark(DefaultWatermarkPath(), {});
    if (!watermark)
        return false;
    const TAnimationOptions& options = request.Options;
    // The plan holds one entry per output frame, built from the options, the view state and the
    // number of draw items in the cache.
    const auto plan = PlanAnimation(options, viewState, static_cast<uint32_t>(cache.DrawItems.Count()));
    // The range runs from 0 to the number of planned frames; the empty cancel text leaves the
    // dialog without a cancel button.
    QProgressDialog progress(QStringLiteral("Zapisuję animację…"), QString(), 0, static_cast<int>(plan.size()),
                             view.window());
    progress.setWindowTitle(QStringLiteral("Eksportuj animację"));
    // The progress dialog appears only if the export runs longer than 500 ms.
    progress.setMinimumDuration(500);
    progress.setWindowModality(Qt::WindowModal);
    // Each frame works on this copy, so the caller's view state is left untouched. The angle is
    // always recomputed from the original, so turns do not add up: a base of 30° and a turn of 90°
    // give 120° for that frame.
    TTolmoViewState frameView = viewState;
    const auto render = [&](const TAnimationFrame& frame) {
        frameView.CameraAngleY = viewState.CameraAngleY + frame.TurnDegrees;
        return view.RenderOffscreen(options.Width, options.Height, frame.Items, frameView);
    };
    std::string reason;
    const bool saved =
        WriteAnimation(plan, options.Width, options.Height, render, *watermark,
                       QFile::encodeName(request.Path).toStdString(),
                       [&progress](int done, int) { progress.setValue(done); }, reason);
    // The view is repainted after the offscreen frames whether or not the file was written.
    view.Redraw();
    return saved;
}
