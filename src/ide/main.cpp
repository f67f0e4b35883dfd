/*
 * Starts the program. It sets the default OpenGL surface, answers version and help requests
 * without a window, and otherwise reads one optional file argument. A single-instance check comes
 * next: if a running copy accepts the file, this start ends. Otherwise this start listens for
 * later starts, shows the splash and the maximized main window, and opens the file. It also opens
 * any names that later starts hand over.
 */
#include "ide/main/Artwork.h"
#include "ide/main/FormStartup.h"
#include "ide/main/MainWindow.h"
#include "ide/main/QtTranslations.h"
#include "ide/main/SingleInstance.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSurfaceFormat>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

void NameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tolmo 3D LOGO"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tolmo3D"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOLMO_VERSION));
}

void DescribeOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("Tolmo 3D LOGO - środowisko programowania w języku Logo dla uczniów."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("PLIK"), QStringLiteral("program (.tgo), zadanie (.tzad) lub projekt (.tproj) do otwarcia"));
}

// Compares the raw arguments by exact match, so it works before any application object exists. A
// combined or abbreviated option does not match.
bool AsksOnlyForInformation(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-v", "--version", "-h", "--help", "--help-all", "-?"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    // Fixed-function drawing needs a compatibility context; the view asks for no multisampling.
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setSamples(0);
    // Set before any application object or window is made, so every GL surface created afterwards
    // gets this format.
    QSurfaceFormat::setDefaultFormat(format);

    // --version and --help print and end without opening a display.
    if (AsksOnlyForInformation(argc, argv))
    {
        QCoreApplication info(argc, argv);
        NameApplication();
        QCommandLineParser parser;
        DescribeOptions(parser);
        // process prints the help or version text and ends the process itself. The return below is
        // reached only if it does not.
        parser.process(info);
        return 0;
    }

    QApplication app(argc, argv);
    NameApplication();
    QApplication::setWindowIcon(TolmoArtwork::ApplicationIcon());
    InstallPolishQtTexts(app);

    QCommandLineParser parser;
    DescribeOptions(parser);
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    // Exactly one argument names a file; any other number opens nothing.
    const QString file = files.size() == 1 ? files.front() : QString();

    if (TSingleInstance::HandOver(file))
        return 0;
    TSingleInstance instance;
    // Another start may have taken the name since: it gets the file after all.
    if (!instance.Listen() && TSingleInstance::HandOver(file))
        return 0;

    TFormStartup::ShowSplash();

    TTolmo3DMainForm window;
    // When a later start hands over its file, this window comes to the front and opens it. An
    // empty name only activates the window.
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
