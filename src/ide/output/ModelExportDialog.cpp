/*
 * The 3D model export builds a print scene from the cache's draw items and the pictures of their
 * textured materials. It hands that scene to a dialog that rebuilds the print model whenever size
 * or thickness settings stop changing, and shows its summary. ExportPrintModel refuses an empty
 * model before showing the dialog. After acceptance it rebuilds once more, asks for a file name in
 * the chosen format, ensures the format's extension and writes the model. The combo's index and
 * the kFormats order tie the format choice, the file filter and Format() together.
 */
#include "ide/output/ModelExportDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "graphics/TextureImage.h"
#include "graphics/TextureList.h"
#include "graphics/TolmoPathCache.h"
#include "ide/main/Dialogs.h"
#include "model3d/ModelWriters.h"
#include "model3d/PrintModelBuilder.h"
#include "model3d/PrintSummary.h"
#include "text/Encoding.h"

namespace {

// One entry of the format combo: the model format, its caption in the list, and the Qt filter used
// by the save dialog.
struct TFormatChoice
{
    TModelFormat Format;
    const char* Caption;
    const char* Filter;
};

// The order here is the order of the combo's items, and both Format() and ExportPrintModel index
// this array by the combo's current index.
const TFormatChoice kFormats[] = {
    {TModelFormat::ThreeMf, "3MF — dla drukarki, z kolorami", "Model 3MF (*.3mf)"},
    {TModelFormat::Stl, "STL — dla każdej drukarki, bez kolorów", "Model STL (*.stl)"},
    {TModelFormat::Obj, "OBJ — dla programów 3D, np. Blendera", "Model OBJ (*.obj)"},
    {TModelFormat::Glb, "GLB — do oglądania i na strony WWW", "Model glTF (*.glb)"},
};

// The model code's summaries and messages are code page 1250 text, so they are converted to UTF-8
// before becoming a QString.
QString FromCp1250Text(const std::string& text)
{
    return QString::fromStdString(Cp1250ToUtf8(text));
}

// A spin box in millimetres with one decimal and steps of 0.1 mm; the size box then changes this
// to whole millimetres and steps of 10.
QDoubleSpinBox* MillimetreBox(QWidget* parent, double low, double high, double value, const char* name)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(low, high);
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}

// The pictures of the materials the scene's polygons use, read from their files.
std::map<uint32_t, std::shared_ptr<const TTextureImage>> PicturesOf(const TTolmoPathCache& cache,
                                                                     const TTextureList& textures)
{
    std::map<uint32_t, std::shared_ptr<const TTextureImage>> pictures;
    for (const auto& polygon : cache.DrawItems.Polygons())
    {
        // Texture id 0 is skipped, and an id already in the map is read only once even when many
        // polygons use it.
        if (polygon->TextureId == 0 || pictures.count(polygon->TextureId))
            continue;
        for (int i = 0; i < textures.Count(); ++i)
        {
            const TTextureItem& item = textures.Item(i);
            // Only the first loaded list item with the polygon's texture id is used; break stops
            // the search even if that file fails to load, and the id is then simply absent from
            // the map.
            if (item.Loaded && item.TextureId == polygon->TextureId)
            {
                if (auto picture = LoadTexture(item.Path, {}))
                    pictures.emplace(polygon->TextureId, std::make_shared<const TTextureImage>(std::move(*picture)));
                break;
            }
        }
    }
    return pictures;
}

} // namespace

TModelExportDialog::TModelExportDialog(TPrintScene scene, QWidget* parent) : QDialog(parent), FScene(std::move(scene))
{
    setObjectName(QStringLiteral("ModelExportDialog"));
    setWindowTitle(QStringLiteral("Eksportuj model 3D"));
    const TPrintOptions defaults;
    cbFormat = new QComboBox(this);
    cbFormat->setObjectName(QStringLiteral("cbFormat"));
    for (const TFormatChoice& choice : kFormats)
        cbFormat->addItem(QString::fromUtf8(choice.Caption));
    seRozmiar = MillimetreBox(this, kMinSizeMm, kMaxSizeMm, defaults.SizeMm, "seRozmiar");
    seRozmiar->setDecimals(0);
    seRozmiar->setSingleStep(10);
    seLinia = MillimetreBox(this, kMinThicknessMm, kMaxThicknessMm, defaults.LineMm, "seLinia");
    sePlytka = MillimetreBox(this, kMinThicknessMm, kMaxThicknessMm, defaults.PlateMm, "sePlytka");
    lbPodsumowanie = new QLabel(this);
    lbPodsumowanie->setObjectName(QStringLiteral("lbPodsumowanie"));
    lbPodsumowanie->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Format:"), cbFormat);
    form->addRow(QStringLiteral("&Najdłuższy bok:"), seRozmiar);
    form->addRow(QStringLiteral("Grubość &linii:"), seLinia);
    form->addRow(QStringLiteral("Grubość &płytek:"), sePlytka);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&Zapisz…"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("&Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lbPodsumowanie);
    layout->addWidget(buttons);

    // A big drawing takes a moment to build: wait until the pupil stops changing the numbers.
    FRebuild = new QTimer(this);
    FRebuild->setSingleShot(true);
    FRebuild->setInterval(250);
    connect(FRebuild, &QTimer::timeout, this, &TModelExportDialog::Rebuild);
    // Each change restarts the single-shot timer, so the model is rebuilt 250 ms after the last
    // change; the format combo is not connected because Rebuild reads only the sizes.
    for (QDoubleSpinBox* box : {seRozmiar, seLinia, sePlytka})
        connect(box, &QDoubleSpinBox::valueChanged, FRebuild, qOverload<>(&QTimer::start));
    // An immediate first build, so Model() already holds a model before exec and the empty-scene
    // check can run.
    Rebuild();
}

TModelFormat TModelExportDialog::Format() const
{
    // A current index of -1 (no item) falls back to the first format.
    return kFormats[std::max(cbFormat->currentIndex(), 0)].Format;
}

TPrintOptions TModelExportDialog::Options() const
{
    TPrintOptions options;
    options.SizeMm = seRozmiar->value();
    options.LineMm = seLinia->value();
    options.PlateMm = sePlytka->value();
    return options;
}

void TModelExportDialog::Rebuild()
{
    // A pending timer is stopped, so an explicit rebuild is not followed by a second, identical
    // one.
    FRebuild->stop();
    FModel = BuildPrintModel(FScene, Options());
    const TPrintSummary summary = SummarisePrintModel(FModel);
    // The overview comes first, then each warning on its own line.
    QStringList lines{FromCp1250Text(summary.Overview)};
    for (const std::string& warning : summary.Warnings)
        lines << FromCp1250Text(warning);
    lbPodsumowanie->setText(lines.join(QLatin1Char('\n')));
}

void ExportPrintModel(QWidget* parent, TTolmoPathCache& cache, const TTextureList& textures)
{
    TPrintScene scene = PrintSceneFromDrawItems(cache.DrawItems, PicturesOf(cache, textures));
    TModelExportDialog options(std::move(scene), parent);
    // The check uses the model built with the default options in the constructor, before the
    // dialog is shown.
    if (options.Model().Empty())
    {
        ShowInfoMessage(FromCp1250Text(NothingToPrintMessage()), mkError);
        return;
    }
    if (options.exec() != QDialog::Accepted)
        return;
    // A change made less than 250 ms before accepting may still be waiting on the timer, so the
    // model is rebuilt from the final values before it is written.
    options.Rebuild();
    const TModelFormat format = options.Format();
    // The same fallback to index 0 as Format(), so the filter matches the format.
    const int choice = std::max(options.cbFormat->currentIndex(), 0);
    const QString extension = QString::fromLatin1(ModelFormatExtension(format));

    // Qt's own dialog, so that it looks and behaves the same on every desktop.
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SaveDialogModel3D"));
    dialog.setWindowTitle(QStringLiteral("Eksportuj model 3D"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QString::fromUtf8(kFormats[choice].Filter));
    // The extension includes its dot (see the comparison below), so ".stl" gives the default
    // suffix "stl".
    dialog.setDefaultSuffix(extension.mid(1));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString chosen = dialog.selectedFiles().front();
    // The suffix is compared without regard to case, so "bryla.STL" is kept, while "bryla.txt"
    // becomes "bryla.txt.stl".
    if (QLatin1Char('.') + QFileInfo(chosen).suffix().toLower() != extension)
        chosen += extension;
    std::string error;
    // encodeName gives the local 8-bit form of the name expected by the writer's std::string path.
    if (WriteModelFile(options.Model(), QFile::encodeName(chosen).toStdString(), error))
        ShowInfoMessage(QStringLiteral("Model 3D został zapisany."), mkSuccess);
    else
        ShowInfoMessage(QStringLiteral("Nie udało się zapisać modelu 3D: ") + QString::fromStdString(error), mkError);
}
