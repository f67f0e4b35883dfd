/*
 * Writes a run's drawing and its program text as one web page. WriteRunPage first checks that the
 * three.js library loads, then tessellates polygons that still need it. It gathers the page
 * content from the path cache, view state and textures, adds a still PNG picture rendered from the
 * same view, and writes the page. ProgramLines splits the program text into the lines the page
 * shows.
 */
#include "cli/PageExport.h"

#include <cstdio>
#include <filesystem>

#include "cli/CliCommon.h"
#include "cli/CliHost.h"
#include "graphics/ImageExport.h"
#include "graphics/TolmoPathCache.h"
#include "render/RunImage.h"
#include "webpage/WebPage.h"

namespace {

// Splits on "\n", drops one "\r" at each line end so CRLF files give the same lines, then drops
// trailing empty lines. For "a\r\nb\n" the loop gives "a", "b" and "", and the last one is
// removed. The <= lets an empty text yield one empty line, which is then removed.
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

} // namespace

int WriteRunPage(TCliHost& host, const std::string& programPath, const std::string& programText,
                 const std::string& outPath)
{
    std::string error;
    // Tell a missing library before the work of making the model.
    if (!LoadThreeJs(kThreeJsFolder, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kExitImageError;
    }
    TTolmoPathCache& turtle = host.PathCache();
    // Runs before WebPageContentOf reads the path cache. Polygons already tessellated, or with
    // fewer than three vertices, are skipped.
    for (const auto& polygon : turtle.DrawItems.Polygons())
        if (!polygon->Tessellated && polygon->Vertices.size() >= 3)
            polygon->Tessellate();

    TWebPageContent content = WebPageContentOf(std::filesystem::path(programPath).stem().string(),
                                               ProgramLines(programText), turtle, host.ViewState(),
                                               host.RunTextures().Images());
    TRunImageInputs inputs;
    inputs.Textures = &host.RunTextures();
    std::string reason;
    // A failed render or encoding is not fatal: the page is still written, only without its
    // picture, and the reason goes to standard error.
    if (const auto capture = RenderRunCapture(turtle, host.ViewState(), inputs, kPagePictureWidth, kPagePictureHeight, &reason))
        if (const auto png = EncodePng(*capture))
            content.Picture = *png;
    if (content.Picture.empty())
        std::fprintf(stderr, "Strona nie będzie miała obrazka rysunku (%s).\n", reason.c_str());

    if (!WriteWebPage(content, outPath, error))
    {
        std::fprintf(stderr, "Nie udało się zapisać strony \"%s\": %s\n", outPath.c_str(), error.c_str());
        return kExitImageError;
    }
    return kExitOk;
}
