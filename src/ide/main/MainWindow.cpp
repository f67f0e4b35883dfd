#include "ide/main/MainWindow.h"

TTolmo3DMainForm::TTolmo3DMainForm(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TTolmo3DMainForm"));
    setWindowTitle(QStringLiteral("Tolmo 3D LOGO"));
    resize(1024, 768);
}
