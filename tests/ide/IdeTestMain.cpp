// One QApplication for every IDE test: widgets need it, and Qt allows only one per process.
#include <QApplication>
#include <QSurfaceFormat>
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
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
