// One QApplication for every IDE test: widgets need it, and Qt allows only one per process.
#include <QApplication>
#include <QFile>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
#if defined(__SANITIZE_ADDRESS__)
    // The OpenGL driver unloads itself when the last view goes; kept loaded to the end, what it
    // keeps is reported under its own name, which the leak check's suppressions skip.
    for (const char* driver : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(driver, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
#endif
    // Fixed-function drawing needs a compatibility context; multisampling would blur test pixels.
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setSamples(0);
    QSurfaceFormat::setDefaultFormat(format);
    // The environment keeps copies of unsaved texts in the user's data folder and offers those
    // it finds at start: tests use a folder of their own, so a copy left by an interrupted run
    // never asks a question nobody answers. A child process is handed its parent's folder.
    QTemporaryDir dataHome;
    const QByteArray givenHome = qgetenv("TOLMO_TEST_DATA_HOME");
    qputenv("XDG_DATA_HOME", givenHome.isEmpty() ? dataHome.path().toLocal8Bit() : givenHome);
    // Likewise the window layout a pupil left: tests start from the built-in one.
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    // And the documents folder, where the pupil's programs for exercises go: never the real one.
    QTemporaryDir documents;
    QFile userDirs(configHome.path() + QStringLiteral("/user-dirs.dirs"));
    if (userDirs.open(QIODevice::WriteOnly))
        userDirs.write("XDG_DOCUMENTS_DIR=\"" + documents.path().toUtf8() + "\"\n");
    userDirs.close();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
