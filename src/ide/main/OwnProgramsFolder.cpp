/*
 * Gives the "Tolmo" folder inside the user's documents location.
 */
#include "ide/main/OwnProgramsFolder.h"

#include <QStandardPaths>

QString OwnProgramsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Tolmo");
}
