/*
 * Publishing a web page first asks for an .html path, next to the program or in the home folder
 * when the program has no file. The test hook can answer this once instead. It then builds the
 * page content from the program's lines, the cache and the view state, and adds the view's
 * captured picture as PNG when that succeeds. It writes the page, shows any error in a warning
 * box, and offers to open the written file in the browser.
 */
#include "ide/output/PagePublish.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include <filesystem>
#include <utility>

#include "graphics/ImageExport.h"
#include "ide/view/TolmoGLWidget.h"
#include "webpage/WebPage.h"

// Test hook: a non-null value answers the next AskPagePath once and is then reset to null.
QString NextPagePath;

namespace {

QString AskPagePath(QWidget* parent, const std::string& programPath, const QString& caption)
{
    if (!NextPagePath.isNull())
        return std::exchange(NextPagePath, QString());
    const QFileInfo program(QString::fromStdString(programPath));
    // A program that has no file yet (empty path) starts in the home folder and is named after the
    // caption; otherwise "spirala.logo" proposes "spirala.html" in the program's folder.
    const QString folder = programPath.empty() ? QDir::homePath() : program.absolutePath();
    const QString name = (programPath.empty() ? caption : program.completeBaseName()) + QStringLiteral(".html");
    // Qt's own dialog, so that it looks and behaves the same on every desktop.
    QFileDialog dialog(parent, QStringLiteral("Opublikuj stronę"), folder);
    dialog.setObjectName(QStringLiteral("SaveDialogPage"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QStringLiteral("Strona internetowa (*.html *.htm)"));
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString chosen = dialog.selectedFiles().front();
    const QString suffix = QFileInfo(chosen).suffix().toLower();
    // Any other suffix gets ".html" added, so "a.txt" becomes "a.txt.html", while "A.HTM" is kept
    // because the check ignores case.
    if (suffix != QLatin1String("html") && suffix != QLatin1String("htm"))
        chosen += QStringLiteral(".html");
    return chosen;
}

} // namespace

void PublishPage(QWidget* parent, const std::string& programPath, const QString& caption,
                 std::vector<std::string> programLinesCp1250, TTolmoGLWidget& view, const TTolmoPathCache& cache,
                 const TTolmoViewState& viewState)
{
    const QString chosen = AskPagePath(parent, programPath, caption);
    if (chosen.isEmpty())
        return;
    // The page's name follows the same rule as the proposed file name: the caption, or the program
    // file's stem.
    const std::string name =
        programPath.empty() ? caption.toStdString() : std::filesystem::path(programPath).stem().string();
    TWebPageContent content = WebPageContentOf(name, std::move(programLinesCp1250), cache, viewState, {});
    // When the capture or the PNG encoding fails, the page is still written, just without a
    // picture.
    if (const std::optional<TRgbImage> capture = view.CaptureImage())
        if (const auto png = EncodePng(*capture))
            content.Picture = *png;
    std::string error;
    if (!WriteWebPage(content, QFile::encodeName(chosen).toStdString(), error))
    {
        // The writer's error text is shown unchanged, and the browser question is not asked.
        QMessageBox::warning(parent, QStringLiteral("Opublikuj stronę"), QString::fromStdString(error));
        return;
    }
    QMessageBox question(QMessageBox::Question, QStringLiteral("Opublikuj stronę"),
                         QStringLiteral("Otworzyć stronę w przeglądarce?"), QMessageBox::Yes | QMessageBox::No, parent);
    question.setObjectName(QStringLiteral("PageOpenQuestion"));
    question.setButtonText(QMessageBox::Yes, QStringLiteral("Tak"));
    question.setButtonText(QMessageBox::No, QStringLiteral("Nie"));
    if (question.exec() == QMessageBox::Yes)
        QDesktopServices::openUrl(QUrl::fromLocalFile(chosen));
}
