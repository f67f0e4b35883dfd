// Drives the real main window under an X display: opens a program, chooses a drawing speed, runs
// it to the end and reports the run's time, the longest stall of the event loop meanwhile, and
// the time of a frame while the camera turns over the finished scene.
//   bench_ide PROGRAM.tgo [SPEED]
// With BENCH_TEXT set, the text workplace is shown instead of the view while the program runs.
#include "ide/code/CodeWindow.h"
#include "ide/main/MainWindow.h"
#include "ide/view/TolmoGLWidget.h"
#include "ide/view/ViewPanel.h"
#include "interpreter/TolmoExecutor.h"
#include "project/TolmoProjects.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QSurfaceFormat>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[])
{
    QSurfaceFormat format;
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setSamples(0);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: bench_ide PROGRAM.tgo [SPEED]\n");
        return 64;
    }
    const int speed = argc > 2 ? std::atoi(argv[2]) : 0;

    TTolmo3DMainForm window;
    window.resize(1280, 900);
    window.show();
    window.OpenByName(QString::fromLocal8Bit(argv[1]));
    TFormCode* code = window.ActiveCodeWindow();
    if (!code)
    {
        std::fprintf(stderr, "the program could not be opened\n");
        return 1;
    }
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    code->SetDrawingSpeed(speed);
    if (qEnvironmentVariableIsSet("BENCH_TEXT"))
        code->ShowWorkplace(1);

    // The lateness of a 10 ms timer is how long the window could not answer the pupil.
    QElapsedTimer beat;
    double longestStall = 0;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, beat.nsecsElapsed() / 1e6 - 10.0);
        beat.restart();
    });

    const int64_t framesBefore = code->pnCanvas->GLWidget()->FramesRendered();
    QElapsedTimer run;
    run.start();
    beat.start();
    heartbeat.start();
    code->acUruchom->trigger();
    while (code->File()->Executor->State() != esStopped)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double runSeconds = run.nsecsElapsed() / 1e9;
    const int64_t framesDuringRun = code->pnCanvas->GLWidget()->FramesRendered() - framesBefore;
    heartbeat.stop();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    TTolmoGLWidget* gl = code->pnCanvas->GLWidget();
    std::vector<double> frames;
    for (int i = 0; i < 15; ++i)
    {
        code->View().CameraAngleY += 6;
        QElapsedTimer frame;
        frame.start();
        gl->RedrawNow();
        frames.push_back(frame.nsecsElapsed() / 1e6);
    }
    std::sort(frames.begin(), frames.end());
    std::printf("strokes %d\n", code->Turtle().DrawItems.Count());
    std::printf("run_seconds %.3f\n", runSeconds);
    std::printf("frames_during_run %lld\n", static_cast<long long>(framesDuringRun));
    std::printf("longest_stall_ms %.1f\n", longestStall);
    std::printf("turn_frame_ms_median %.1f\n", frames[frames.size() / 2]);
    code->File()->Modified = false;
    return 0;
}
