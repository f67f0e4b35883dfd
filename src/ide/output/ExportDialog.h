#pragma once

#include "output/DocumentExport.h"

#include <QString>

class QWidget;

// The save dialog of the exports, and what follows it: the file written through a temporary
// file, and "Nie udało się zapisać pliku." shown when that fails (any old file stays).
class TExportDialog
{
public:
    // Test hook: the next save dialog answers with this path instead of asking (null: ask).
    static QString NextPath;

    // The Qt form of the format's filter ("Dokument HTML (*.htm *.html)").
    static QString DialogFilter(TExportFormat format);

    // Asks for a name, starting at proposed (a folder and a name; empty: the dialog's own start),
    // and writes the document in the format with its extension. Answers the path written; empty
    // when the pupil cancelled or the file could not be written.
    static QString ExportAs(QWidget* parent, const QString& title, TExportFormat format, const TExportDocument& document,
                            const QString& proposed = QString());
};
