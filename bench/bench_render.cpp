// Frames of the OpenGL view rendered headless (software Mesa here) at 800 x 600: a million
// strokes (a frame of an unchanged scene comes from the kept picture; "Drawn" draws every stroke),
// a thousand filled polygons, the read-back of a frame and the whole picture export.
// Needs the renderer linked in and TOLMO_HAVE_RENDER defined; without them it only says so.

#include <benchmark/benchmark.h>

#ifdef TOLMO_HAVE_RENDER

#include <GL/gl.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "graphics/ImageExport.h"
#include "graphics/TolmoPathCache.h"
#include "graphics/ViewState.h"
#include "render/GLRenderer.h"
#include "render/HeadlessContext.h"
#include "render/RunImage.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kStrokes = 1000000;

// POWTÓRZ 1000000 [NP 1 PW 1]: a million short strokes laid 2778 times over one circle.
void CircleStrokes(TTolmoPathCache& cache)
{
    for (int i = 0; i < kStrokes; ++i)
    {
        cache.StartColour = {static_cast<float>(i % 256) / 255.0f, 0.3f, 0.6f};
        cache.EndColour = {0.9f, static_cast<float>(i % 101) / 100.0f, 0.1f};
        cache.Forward(0.1f);
        cache.Turn(1.0f);
    }
}

// A million strokes of 1.5 units in rings of 24 through one point, each ring turned a little
// against the last: a ball about 11 units across where the pixels, not the strokes, cost the time.
void RingBallStrokes(TTolmoPathCache& cache)
{
    for (int i = 0; i < kStrokes; ++i)
    {
        cache.StartColour = {0.2f, static_cast<float>(i % 256) / 255.0f, 0.8f};
        cache.EndColour = {1.0f, 0.5f, static_cast<float>(i % 64) / 63.0f};
        cache.Forward(1.5f);
        cache.Turn(15.0f);
        if (i % 24 == 23)
        {
            cache.Pitch(7.3f);
            cache.Turn(2.9f);
        }
    }
}

// A thousand tessellated, differently coloured stars one behind the other.
void Stars(TTolmoPathCache& cache)
{
    for (int s = 0; s < 1000; ++s)
    {
        cache.PenKind = pkPenUp;
        cache.Pitch(90);
        cache.Forward(-0.05f);
        cache.Pitch(-90);
        cache.PenKind = pkPolygon;
        cache.StartColour = {static_cast<float>(s % 10) / 9.0f, 0.5f, 0.2f};
        cache.EndColour = {0.1f, static_cast<float>(s % 7) / 6.0f, 0.9f};
        cache.Forward(0);
        for (int i = 0; i < 5; ++i)
        {
            cache.Forward(20);
            cache.Turn(144);
        }
        // a stroke of no length ends the polygon, so the next point starts a new one
        cache.PenKind = pkPenDown;
        cache.Forward(0);
    }
}

class TFrameBench
{
public:
    explicit TFrameBench(benchmark::State& state)
    {
        std::string error;
        Context = TTolmoHeadlessContext::Create(kWidth, kHeight, &error);
        if (!Context)
        {
            state.SkipWithError(("no headless OpenGL context: " + error).c_str());
            return;
        }
        Renderer.InitGLState();
        Renderer.SetProjection(kWidth, kHeight);
    }
    ~TFrameBench()
    {
        if (Context && Context->MakeCurrent())
            Renderer.ReleaseGL();
    }

    // Renders and waits until the frame is really drawn.
    void Frame(const TTolmoPathCache& cache, const TTolmoViewState& view)
    {
        Renderer.RenderFrame(cache, view);
        glFinish();
    }

    std::unique_ptr<TTolmoHeadlessContext> Context;
    TTolmoRenderer Renderer;
};

void RunFrames(benchmark::State& state, void (*build)(TTolmoPathCache&), bool stereo, bool kept = true)
{
    TFrameBench bench(state);
    if (!bench.Context)
        return;
    if (!kept)
        bench.Renderer.Pictures().MinItems = UINT32_MAX;
    TTolmoPathCache cache;
    build(cache);
    cache.TurtleVisible = true;
    TTolmoViewState view;
    view.CameraAngleX = -25;
    view.CameraAngleY = 30;
    view.Axes = true;
    view.Stereo = stereo;
    bench.Frame(cache, view); // polygons are tessellated once, in the first frame
    for (auto _ : state)
        bench.Frame(cache, view);
    state.counters["items"] = cache.DrawItems.Count();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * cache.DrawItems.Count());
}

void BM_FrameMillionCircleStrokes(benchmark::State& state)
{
    RunFrames(state, CircleStrokes, false);
}
BENCHMARK(BM_FrameMillionCircleStrokes)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(5);

// The same frame with every stroke drawn again, as after the camera moved.
void BM_FrameMillionCircleStrokesDrawn(benchmark::State& state)
{
    RunFrames(state, CircleStrokes, false, false);
}
BENCHMARK(BM_FrameMillionCircleStrokesDrawn)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(5);

// Dragging the timeline over a million strokes: each frame shows another prefix of the scene
// from the buffers already sent. Target: each position within 50 ms.
void BM_TimelinePositionsMillionCircleStrokes(benchmark::State& state)
{
    TFrameBench bench(state);
    if (!bench.Context)
        return;
    TTolmoPathCache cache;
    CircleStrokes(cache);
    const TTolmoViewState view;
    bench.Frame(cache, view);
    uint32_t position = 0;
    for (auto _ : state)
    {
        position = (position + 137777) % kStrokes;
        bench.Renderer.ItemLimit = position;
        bench.Frame(cache, view);
    }
    bench.Renderer.ItemLimit = UINT32_MAX;
}
BENCHMARK(BM_TimelinePositionsMillionCircleStrokes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_FrameMillionCircleStrokesStereo(benchmark::State& state)
{
    RunFrames(state, CircleStrokes, true);
}
BENCHMARK(BM_FrameMillionCircleStrokesStereo)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FrameMillionRingBallStrokes(benchmark::State& state)
{
    RunFrames(state, RingBallStrokes, false, false);
}
BENCHMARK(BM_FrameMillionRingBallStrokes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first frame of a renderer that has never seen the scene: everything is sent once.
void BM_FirstFrameMillionCircleStrokes(benchmark::State& state)
{
    TTolmoPathCache cache;
    CircleStrokes(cache);
    const TTolmoViewState view;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto bench = std::make_unique<TFrameBench>(state);
        if (!bench->Context)
            return;
        state.ResumeTiming();
        bench->Frame(cache, view);
        state.PauseTiming();
        bench.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstFrameMillionCircleStrokes)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3);

// A run that goes on: a frame after 1000 more strokes were added to a million already shown,
// as the IDE redraws a growing scene.
void BM_FrameAfterThousandMoreStrokes(benchmark::State& state)
{
    TFrameBench bench(state);
    if (!bench.Context)
        return;
    TTolmoPathCache cache;
    CircleStrokes(cache);
    const TTolmoViewState view;
    bench.Frame(cache, view);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < 1000; ++i)
        {
            cache.Forward(0.1f);
            cache.Turn(1.0f);
        }
        state.ResumeTiming();
        bench.Frame(cache, view);
    }
}
BENCHMARK(BM_FrameAfterThousandMoreStrokes)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(10);

void BM_FrameThousandStars(benchmark::State& state)
{
    RunFrames(state, Stars, false);
}
BENCHMARK(BM_FrameThousandStars)->Unit(benchmark::kMillisecond)->Iterations(10);

// glReadPixels of a whole frame and turning it top row first.
void BM_CaptureFrame(benchmark::State& state)
{
    TFrameBench bench(state);
    if (!bench.Context)
        return;
    TTolmoPathCache cache;
    bench.Frame(cache, TTolmoViewState{});
    for (auto _ : state)
    {
        auto image = bench.Renderer.CaptureImage(kWidth, kHeight);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_CaptureFrame)->Unit(benchmark::kMillisecond);

// A 193 x 40 half-transparent grey logo as an uncompressed 32-bit TGA.
bool WriteWatermark(const std::string& path)
{
    unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 193, 0, 40, 0, 32, 8};
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;
    const unsigned char pixel[4] = {128, 128, 128, 160};
    for (int i = 0; ok && i < 193 * 40; ++i)
        ok = std::fwrite(pixel, 1, sizeof pixel, file) == sizeof pixel;
    return std::fclose(file) == 0 && ok;
}

// The picture of a run: context, frame, read-back, watermark, JPEG, file.
void BM_RunImageMillionStrokes(benchmark::State& state)
{
    TTolmoPathCache cache;
    CircleStrokes(cache);
    const TTolmoViewState view;
    const std::string stem = (std::filesystem::temp_directory_path()
                              / ("tolmo_bench_render_" + std::to_string(::getpid())))
                                 .string();
    const std::string out = stem + ".jpg";
    TRunImageInputs inputs;
    inputs.WatermarkPath = stem + ".tga";
    if (!WriteWatermark(inputs.WatermarkPath))
    {
        state.SkipWithError("the watermark could not be written");
        return;
    }
    for (auto _ : state)
    {
        std::string reason;
        if (!RenderRunImage(cache, view, inputs, kWidth, kHeight, out, {}, nullptr, &reason))
        {
            state.SkipWithError(("the picture was not written: " + reason).c_str());
            break;
        }
    }
    std::remove(out.c_str());
    std::remove(inputs.WatermarkPath.c_str());
}
BENCHMARK(BM_RunImageMillionStrokes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

#else

namespace {

void BM_RendererNotLinked(benchmark::State& state)
{
    for (auto _ : state)
    {
    }
    state.SkipWithError("bench_render needs tolmo_render linked and TOLMO_HAVE_RENDER defined");
}
BENCHMARK(BM_RendererNotLinked);

} // namespace

#endif
