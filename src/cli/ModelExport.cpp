/*
 * Turns the model options of the command line into print options and writes the run's drawing as a
 * printable model. ParseModelOptions is meant to run first: it refuses size options given without
 * a model path, an unknown model format and any value out of range, each before any work is done.
 * WriteRunModel then builds a print scene from the host's draw items and run textures and builds
 * the model from it. It reports the model's summary and warnings on standard error, writes the
 * file and maps each outcome to an exit status.
 */
#include "cli/ModelExport.h"

#include <charconv>
#include <cstdio>

#include "cli/CliHost.h"
#include "graphics/TolmoPathCache.h"
#include "model3d/ModelFormat.h"
#include "model3d/ModelWriters.h"
#include "model3d/PrintModelBuilder.h"
#include "model3d/PrintSummary.h"

namespace {

// A number of millimetres with a decimal point or comma, within the range.
bool ParseMillimetres(const TCliArguments& cli, const char* name, double low, double high, double& value)
{
    // An absent option leaves the value already in options untouched and counts as success.
    const std::string* text = cli.Value(name);
    if (!text)
        return true;
    std::string s = *text;
    // Commas become points, so "2,5" and "2.5" both parse as 2.5; from_chars itself accepts only a
    // point.
    for (char& c : s)
        if (c == ',')
            c = '.';
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), parsed);
    // Refuses trailing text such as "3mm", an empty value and anything outside [low, high].
    // Written as a negated range test, it also refuses NaN. With low 1 and high 300, "350" fails
    // here.
    if (error != std::errc() || end != s.data() + s.size() || s.empty() || !(parsed >= low && parsed <= high))
    {
        char range[64];
        std::snprintf(range, sizeof range, "%g do %g", low, high);
        std::fprintf(stderr, "Opcja %s wymaga liczby milimetrów od %s.\n", name, range);
        return false;
    }
    value = parsed;
    return true;
}

} // namespace

bool ParseModelOptions(const TCliArguments& cli, TPrintOptions& options)
{
    const std::string* path = cli.Value("--model");
    if (!path && (cli.Has("--size-mm") || cli.Has("--line-mm") || cli.Has("--plate-mm")))
    {
        std::fprintf(stderr, "Opcje --size-mm, --line-mm i --plate-mm wymagają opcji --model.\n");
        return false;
    }
    if (path && !ModelFormatOf(*path))
    {
        std::fprintf(stderr, "Model zapisuje się do pliku .3mf, .stl, .obj albo .glb.\n");
        return false;
    }
    // The && chain stops at the first bad option, so at most one message is printed.
    return ParseMillimetres(cli, "--size-mm", kMinSizeMm, kMaxSizeMm, options.SizeMm)
           && ParseMillimetres(cli, "--line-mm", kMinThicknessMm, kMaxThicknessMm, options.LineMm)
           && ParseMillimetres(cli, "--plate-mm", kMinThicknessMm, kMaxThicknessMm, options.PlateMm);
}

int WriteRunModel(TCliHost& host, const std::string& path, const TPrintOptions& options)
{
    const TPrintScene scene = PrintSceneFromDrawItems(host.PathCache().DrawItems, host.RunTextures().Images());
    const TPrintModel model = BuildPrintModel(scene, options);
    // An empty model is refused before any file is opened, and it returns the program-error status
    // rather than the image-error one.
    if (model.Empty())
    {
        WriteCp1250(stderr, NothingToPrintMessage() + "\n");
        return kExitProgramError;
    }
    const TPrintSummary summary = SummarisePrintModel(model);
    WriteCp1250(stderr, summary.Overview + "\n");
    for (const std::string& warning : summary.Warnings)
        WriteCp1250(stderr, warning + "\n");
    std::string error;
    if (!WriteModelFile(model, path, error))
    {
        std::fprintf(stderr, "Nie udało się zapisać modelu \"%s\": %s\n", path.c_str(), error.c_str());
        return kExitImageError;
    }
    return kExitOk;
}
