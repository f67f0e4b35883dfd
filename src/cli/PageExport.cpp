#include "cli/PageExport.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "cli/CliCommon.h"
#include "cli/CliHost.h"
#include "graphics/ImageExport.h"
#include "graphics/SceneSketch.h"
#include "graphics/TolmoPathCache.h"
#include "model3d/ModelWriters.h"
#include "model3d/PrintModelBuilder.h"
#include "model3d/PrintScene.h"
#include "output/DocumentExport.h"
#include "render/RunImage.h"
#include "webpage/WebPage.h"

namespace {

// The still picture: small enough for the page, large enough to read on a screen.
constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;

std::vector<std::string> ProgramLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// The strokes of a drawing too big for a page: the sketch the view draws while turning, thinned
// evenly when even the sketch is too big.
std::vector<float> SketchVertices(TCliHost& host, const std::vector<float>& all)
{
    constexpr size_t kFloatsPerStroke = 12;
    TSceneSketch sketch;
    const double pixelsPerUnit = kPictureHeight / (2.0 * std::tan(22.5 * 3.14159265358979 / 180.0));
    std::vector<float> vertices = sketch.Update(host.PathCache().DrawItems, host.ViewState(), pixelsPerUnit)
                                      ? sketch.Vertices()
                                      : all;
    const size_t strokes = vertices.size() / kFloatsPerStroke;
    if (strokes <= kMaxPageStrokes)
        return vertices;
    std::vector<float> thinned;
    thinned.reserve(kMaxPageStrokes * kFloatsPerStroke);
    for (size_t i = 0; i < kMaxPageStrokes; ++i)
    {
        const size_t from = i * strokes / kMaxPageStrokes * kFloatsPerStroke;
        thinned.insert(thinned.end(), vertices.begin() + from, vertices.begin() + from + kFloatsPerStroke);
    }
    return thinned;
}

} // namespace

int WriteRunPage(TCliHost& host, const std::string& programPath, const std::string& programText,
                 const std::string& outPath)
{
    std::string error;
    const std::optional<TThreeJsFiles> three = LoadThreeJs(kThreeJsFolder, error);
    if (!three)
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kExitImageError;
    }
    for (const auto& polygon : host.PathCache().DrawItems.Polygons())
        if (!polygon->Tessellated && polygon->Vertices.size() >= 3)
            polygon->Tessellate();

    TWebPageContent content;
    content.NameUtf8 = std::filesystem::path(programPath).stem().string();
    content.Program = ProgramDocument(ProgramLines(programText), content.NameUtf8);
    const TTolmoPathCache& turtle = host.PathCache();
    content.TurtlePosition = turtle.Position;
    content.TurtleVisible = turtle.TurtleVisible;
    content.Background = turtle.BackgroundColour;

    const TPrintScene scene = PrintSceneFromDrawItems(turtle.DrawItems, host.RunTextures().Images());
    content.StrokeVertices = PageStrokeVertices(scene);
    content.OriginalStrokes = scene.Strokes.size();
    if (scene.Strokes.size() > kMaxPageStrokes)
    {
        content.Simplified = true;
        content.StrokeVertices = SketchVertices(host, content.StrokeVertices);
    }
    else
    {
        TPrintOptions options;
        options.LayFlat = false;
        // A thin tube of few sides looks the same on a screen and keeps the page light.
        options.TubeSides = 6;
        options.LineMm = 0.6;
        const TPrintModel model = BuildPrintModel(scene, options);
        if (!model.Empty())
            content.Glb = EncodeGlb(model);
    }

    TRunImageInputs inputs;
    inputs.Textures = &host.RunTextures();
    std::string reason;
    if (const auto capture = RenderRunCapture(turtle, host.ViewState(), inputs, kPictureWidth, kPictureHeight, &reason))
        if (const auto png = EncodePng(*capture))
            content.Picture = *png;
    if (content.Picture.empty())
        std::fprintf(stderr, "Strona nie będzie miała obrazka rysunku (%s).\n", reason.c_str());

    const std::string page = BuildWebPage(content, *three);
    if (!WriteFileAtomically(outPath, reinterpret_cast<const uint8_t*>(page.data()), page.size()))
    {
        std::fprintf(stderr, "Nie udało się zapisać strony \"%s\".\n", outPath.c_str());
        return kExitImageError;
    }
    return kExitOk;
}
