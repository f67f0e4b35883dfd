// Drives the real main window under an X display: opens a program, chooses a drawing speed, runs
// it to the end and reports the run's time, the longest stall of the event loop meanwhile, and
// the time of a frame while the camera turns over the finished scene (dragged with the right
// button, as a pupil turns it) and of the still frame after it; then the same for a scene of a
// million random strokes, none joined to another and none repeated.
//   bench_ide PROGRAM.tgo [SPEED]
// With BENCH_TEXT set, the text workplace is shown instead of the view while the program runs;
// with BENCH_RUN_ONLY set, only the run is measured; with BENCH_ANIMATION set to a file, the
// finished drawing is also exported from the window as a GIF of 200 frames of 800 x 600. With
// BENCH_PERF_CONTROL set to perf's control FIFO (`perf record --control fifo:F -D -1`), only the
// run is recorded.
#include "graphics/TolmoPathCache.h"
#include "ide/code/CodeWindow.h"
#include "ide/main/MainWindow.h"
#include "ide/output/AnimationExportDialog.h"
#include "ide/view/TolmoGLWidget.h"
#include "ide/view/ViewPanel.h"
#include "interpreter/TolmoExecutor.h"
#include "project/TolmoProjects.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSurfaceFormat>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

namespace {

// Tells a waiting `perf record` to start or stop recording.
void PerfControl(const char* command)
{
    if (!qEnvironmentVariableIsSet("BENCH_PERF_CONTROL"))
        return;
    if (FILE* control = std::fopen(qgetenv("BENCH_PERF_CONTROL").constData(), "w"))
    {
        std::fputs(command, control);
        std::fclose(control);
    }
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Processor time of the whole process (the software rasteriser's threads included), which a busy
// shared machine inflates far less than the wall clock.
double ProcessCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Turns the camera by dragging with the right button, a frame per step, and reports the
// median frame, then the still frame shown once the camera stops.
void TurnAndReport(TTolmoGLWidget* gl, const char* label)
{
    const QPoint centre(gl->width() / 2, gl->height() / 2);
    SendMouse(gl, QEvent::MouseButtonPress, centre, Qt::RightButton, Qt::RightButton);
    std::vector<double> frames;
    std::vector<double> cpu;
    for (int i = 1; i <= 15; ++i)
    {
        QElapsedTimer frame;
        frame.start();
        const double cpuStart = ProcessCpuMs();
        SendMouse(gl, QEvent::MouseMove, centre - QPoint(6 * i, 0), Qt::NoButton, Qt::RightButton);
        gl->RedrawNow();
        frames.push_back(frame.nsecsElapsed() / 1e6);
        cpu.push_back(ProcessCpuMs() - cpuStart);
    }
    SendMouse(gl, QEvent::MouseButtonRelease, centre - QPoint(90, 0), Qt::RightButton, Qt::NoButton);
    const bool sketched = gl->View().Renderer.LastFrameSketched();
    QElapsedTimer still;
    still.start();
    while (gl->CameraMoving())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::vector<double> stills;
    std::vector<double> stillsCpu;
    for (int i = 0; i < 3; ++i)
    {
        QElapsedTimer frame;
        frame.start();
        const double cpuStart = ProcessCpuMs();
        gl->RedrawNow();
        stills.push_back(frame.nsecsElapsed() / 1e6);
        stillsCpu.push_back(ProcessCpuMs() - cpuStart);
    }
    std::printf("turn_frame_ms_median%s %.1f (processor %.1f ms)\n", label, Median(frames), Median(cpu));
    std::printf("turn_frame_sketched%s %d\n", label, sketched ? 1 : 0);
    std::printf("still_frame_ms_median%s %.1f (processor %.1f ms)\n", label, Median(stills), Median(stillsCpu));
}

// A million strokes scattered at random in a box 20 units wide: no joins, no repeats.
void RandomStrokes(TTolmoPathCache& turtle)
{
    turtle.Reset();
    std::mt19937 random(21);
    std::uniform_real_distribution<float> place(-10.0f, 10.0f);
    std::uniform_real_distribution<float> angle(0.0f, 360.0f);
    for (int i = 0; i < 1000000; ++i)
    {
        turtle.PenKind = pkPenUp;
        turtle.Position = {place(random), place(random), place(random)};
        turtle.Forward(0);
        turtle.PenKind = pkPenDown;
        turtle.Turn(angle(random));
        turtle.Pitch(angle(random));
        turtle.Forward(1.0f);
    }
}

} // namespace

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
    const double runCpuStart = ProcessCpuMs();
    PerfControl("enable\n");
    beat.start();
    heartbeat.start();
    code->acUruchom->trigger();
    while (code->File()->Executor->State() != esStopped)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double stopSeconds = run.nsecsElapsed() / 1e9;
    // The run ends for the pupil when its last picture is shown, which a big drawing may finish
    // in a few frames; the window keeps answering meanwhile. A hidden view shows nothing.
    TTolmoGLWidget* gl = code->pnCanvas->GLWidget();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (gl->isVisible() && !gl->PictureComplete())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    heartbeat.stop();
    PerfControl("disable\n");
    const double runSeconds = run.nsecsElapsed() / 1e9;
    const double runCpuSeconds = (ProcessCpuMs() - runCpuStart) / 1e3;
    const int64_t framesDuringRun = gl->FramesRendered() - framesBefore;
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    std::printf("strokes %d\n", code->Turtle().DrawItems.Count());
    std::printf("run_seconds %.3f\n", runSeconds);
    std::printf("run_cpu_seconds %.3f\n", runCpuSeconds);
    std::printf("run_to_stop_seconds %.3f\n", stopSeconds);
    std::printf("frames_during_run %lld\n", static_cast<long long>(framesDuringRun));
    std::printf("longest_stall_ms %.1f\n", longestStall);
    // For profiling the run alone.
    if (qEnvironmentVariableIsSet("BENCH_RUN_ONLY"))
    {
        code->File()->Modified = false;
        return 0;
    }
    if (qEnvironmentVariableIsSet("BENCH_ANIMATION"))
    {
        TAnimationRequest request{qEnvironmentVariable("BENCH_ANIMATION"), {}};
        request.Options.Frames = 200;
        QElapsedTimer exported;
        exported.start();
        const double cpuStart = ProcessCpuMs();
        const bool saved = ExportViewAnimation(request, *gl, code->Turtle(), code->View());
        std::printf("animation_export_seconds %.2f (processor %.2f s)%s\n", exported.nsecsElapsed() / 1e9,
                    (ProcessCpuMs() - cpuStart) / 1e3, saved ? "" : " not saved");
    }
    TurnAndReport(gl, "");
    RandomStrokes(code->Turtle());
    gl->RedrawNow();
    TurnAndReport(gl, "_random");
    code->File()->Modified = false;
    return 0;
}
