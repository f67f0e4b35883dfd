/*
 * Shows the common save dialog of the document exports, or takes the path from the test hook. It
 * then writes the document through ExportToFile and reports any failure with an error message. The
 * path answered is the one ExportToFile reports as written.
 */
#include "ide/output/ExportDialog.h"

#include "ide/main/Dialogs.h"

#include <QFileDialog>

#include <utility>

// Test hook: a null string means ask. Any other value, even an empty one, is used once and then
// reset to null.
QString TExportDialog::NextPath;

QString TExportDialog::DialogFilter(TExportFormat format)
{
    // "description|pattern": Qt reads the patterns from the description's parentheses, apart.
    const QString filter = QString::fromUtf8(ExportFormatInfo(format).Filter);
    // Keeps the text before the first '|' and turns ';' into spaces, so "Dokument HTML
    // (*.htm;*.html)|…" becomes "Dokument HTML (*.htm *.html)".
    return filter.section(QLatin1Char('|'), 0, 0).replace(QLatin1Char(';'), QLatin1Char(' '));
}

QString TExportDialog::ExportAs(QWidget* parent, const QString& title, TExportFormat format,
                                const TExportDocument& document, const QString& proposed)
{
    QString chosen;
    // An empty string set as the hook is consumed here and then ends the export as a cancel.
    if (!NextPath.isNull())
        chosen = std::exchange(NextPath, QString());
    else
    {
        // Qt's own dialog, as the other exports: it opens at the proposed folder with the name.
        QFileDialog dialog(parent, title, proposed, DialogFilter(format));
        dialog.setObjectName(QStringLiteral("SaveDialogExport"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.selectedFiles().value(0);
    }
    if (chosen.isEmpty())
        return QString();
    std::string written;
    std::string error;
    // chosen is the name the user picked; written is the path that was actually produced, and it
    // is what the caller gets back.
    if (!ExportToFile(chosen.toStdString(), format, document, written, error))
    {
        ShowInfoMessage(QString::fromUtf8(ExportFailedMessage), mkError);
        return QString();
    }
    return QString::fromStdString(written);
}
