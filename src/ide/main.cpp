#include "ide/main/MainWindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolmo 3D LOGO"));
    TTolmo3DMainForm window;
    window.show();
    return app.exec();
}
