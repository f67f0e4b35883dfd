#include "ide/main/FormStartup.h"
#include "ide/main/MainWindow.h"
#include "ide/main/SingleInstance.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSurfaceFormat>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Fixed-function drawing needs a compatibility context; the view asks for no multisampling.
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setSamples(0);
    QSurfaceFormat::setDefaultFormat(format);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolmo 3D LOGO"));
    QApplication::setOrganizationName(QStringLiteral("Tolmo3D"));
    QApplication::setApplicationVersion(QStringLiteral(TOLMO_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tolmo 3D LOGO - środowisko programowania w języku Logo dla uczniów."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("PLIK"), QStringLiteral("program (.tgo) lub projekt (.tproj) do otwarcia"));
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    // Exactly one argument names a file; any other number opens nothing.
    const QString file = files.size() == 1 ? files.front() : QString();

    if (TSingleInstance::HandOver(file))
        return 0;
    TSingleInstance instance;
    instance.Listen();

    TFormStartup::ShowSplash();

    TTolmo3DMainForm window;
    QObject::connect(&instance, &TSingleInstance::activationRequested, &window, [&window](const QString& name) {
        window.showMaximized();
        window.raise();
        window.activateWindow();
        if (!name.isEmpty())
            window.OpenByName(name);
    });
    window.showMaximized();
    if (!file.isEmpty())
        window.OpenByName(file);
    return app.exec();
}
