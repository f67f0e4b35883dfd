#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolmo 3D LOGO"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tolmo 3D LOGO"));
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
