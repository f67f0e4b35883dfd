/*
 * The picture export offers JPEG, PNG and SVG in a save dialog, or takes the test hook's path
 * once. A name without an extension gets the extension of the chosen file type. ExportViewPicture
 * then lets the path's format decide: SVG is drawn from the scene at the view's size, and the
 * other formats come from the view's captured frame with the watermark.
 */
#include "ide/output/PictureExport.h"

#include <QFileDialog>
#include <QFileInfo>

#include <optional>
#include <utility>

#include "graphics/ImageExport.h"
#include "graphics/SceneSvg.h"
#include "ide/view/TolmoGLWidget.h"

// Test hook: a non-null value answers the next AskPictureExportPath once and is then reset to
// null.
QString NextPictureExportPath;

namespace {

// The extension each file type of the dialog gives a bare name, in the order of the filters.
const char* const kFilterExtensions[] = {".jpg", ".png", ".svg"};

} // namespace

// The order must match kFilterExtensions, because the selected filter's index picks the extension
// there.
QStringList PictureExportFilters()
{
    return {QStringLiteral("Obraz JPEG (*.jpg *.jpeg)"), QStringLiteral("Obraz PNG bez strat jakości (*.png)"),
            QStringLiteral("Rysunek wektorowy SVG (*.svg)")};
}

QString AskPictureExportPath(QWidget* parent, const QString& proposed)
{
    if (!NextPictureExportPath.isNull())
        return std::exchange(NextPictureExportPath, QString());
    // Qt's own dialog, so that it looks and behaves the same on every desktop.
    QFileDialog dialog(parent, QString(), proposed);
    dialog.setObjectName(QStringLiteral("SaveDialogBitmap"));
    dialog.setWindowTitle(QStringLiteral("Eksportuj aktualny ekran jako plik graficzny"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList filters = PictureExportFilters();
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.front());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString chosen = dialog.selectedFiles().front();
    // Only a name with no suffix is extended, so "plan" with the PNG filter becomes "plan.png",
    // while "plan.bmp" stays as typed.
    if (!chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
    {
        // A selected filter not found in the list (-1) falls back to index 0, which is ".jpg".
        const qsizetype type = std::max<qsizetype>(filters.indexOf(dialog.selectedNameFilter()), 0);
        chosen += QLatin1String(kFilterExtensions[type]);
    }
    return chosen;
}

bool ExportViewPicture(const QString& chosenPath, TTolmoGLWidget& view, const TTolmoPathCache& cache,
                       const TTolmoViewState& viewState, const TTextureList& textures)
{
    const std::string path = QFile::encodeName(chosenPath).toStdString();
    // The SVG is drawn from the scene itself at the widget's size, at least 1 pixel each way, with
    // colours standing in for textures.
    if (PictureFormatOf(path) == TPictureFormat::Svg)
    {
        TSceneSvgOptions options;
        options.Width = std::max(view.width(), 1);
        options.Height = std::max(view.height(), 1);
        options.TextureColour = TextureColoursOf(textures);
        return WriteSceneSvg(path, cache, viewState, options);
    }
    std::optional<TRgbImage> capture = view.CaptureImage();
    const std::optional<TTextureImage> watermark = LoadWatermark(DefaultWatermarkPath(), {});
    // A failed capture or a missing watermark returns false before ExportImage is called.
    return capture && watermark && ExportImage(std::move(*capture), *watermark, path);
}
