#include "cli/AnimationExport.h"
#include "cli/CliCommon.h"
#include "cli/CliHints.h"
#include "cli/CliHost.h"
#include "cli/CmdDescribe.h"
#include "cli/CliUsage.h"
#include "cli/ModelExport.h"
#include "cli/PageExport.h"

#include "commands/CommandHandler.h"
#include "graphics/ImageExport.h"
#include "graphics/Model3DS.h"
#include "graphics/SceneSvg.h"
#include "graphics/TolmoObjectDraw.h"
#include "hints/RunHints.h"
#include "interpreter/TolmoCallStack.h"
#include "interpreter/TolmoExecutor.h"
#include "interpreter/TolmoMemoryManager.h"
#include "language/builder/TolmoParser.h"
#include "render/RunImage.h"

#include <charconv>
#include <cstdio>
#include <optional>

namespace {

constexpr int kDefaultImageWidth = 800;
constexpr int kDefaultImageHeight = 600;

struct TImageSize
{
    int Width = kDefaultImageWidth;
    int Height = kDefaultImageHeight;
};

// "WxH" with two positive whole numbers.
std::optional<TImageSize> ParseImageSize(const std::string& text)
{
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return std::nullopt;
    auto number = [](const char* first, const char* last) -> std::optional<int> {
        int value = 0;
        const auto [end, error] = std::from_chars(first, last, value);
        if (error != std::errc() || end != last || first == last || value <= 0)
            return std::nullopt;
        return value;
    };
    const auto width = number(text.data(), text.data() + x);
    const auto height = number(text.data() + x + 1, text.data() + text.size());
    if (!width || !height)
        return std::nullopt;
    return TImageSize{*width, *height};
}

// Triangulates the polygons that have an outline, as the forced refresh at the end of a run does
// in the environment, so that the scene shows their triangles.
void TessellateScene(TTolmoPathCache& turtle)
{
    for (const auto& polygon : turtle.DrawItems.Polygons())
        if (!polygon->Tessellated && polygon->Vertices.size() >= 3)
            polygon->Tessellate();
}

// The turtle's model from beside the executable, nil when it is not there.
const T3DModel* LoadTurtleModel(T3DModel& model)
{
    const std::string folder = ExecutableFolder();
    return !folder.empty() && model.LoadFrom3DS(folder + "/modele/tolmo/tolmo.3ds", PrintMessage) ? &model : nullptr;
}

// The scene as vectors, each material shown as the mean colour of its picture.
bool WriteRunSvg(TCliHost& host, const std::string& outPath, const TImageSize& size)
{
    TessellateScene(host.PathCache());
    TSceneSvgOptions options;
    options.Width = size.Width;
    options.Height = size.Height;
    const auto& pictures = host.RunTextures().Images();
    options.TextureColour = [&pictures](uint32_t textureId) -> std::optional<TTolmoColour> {
        const auto found = pictures.find(textureId);
        if (found == pictures.end() || !found->second)
            return std::nullopt;
        return AverageColour(*found->second);
    };
    if (WriteSceneSvg(outPath, host.PathCache(), host.ViewState(), options))
        return true;
    PrintMessage(ExportFailureMessage());
    return false;
}

// The final frame of the run as the code window would show it: an SVG, a PNG or a JPEG picture
// by the name's extension. A name that had to change is told, so the picture can be found.
bool WriteRunImage(TCliHost& host, const std::string& outPath, const TImageSize& size)
{
    std::string written = outPath;
    bool saved = false;
    if (PictureFormatOf(outPath) == TPictureFormat::Svg)
    {
        saved = WriteRunSvg(host, outPath, size);
    }
    else
    {
        T3DModel model;
        TRunImageInputs inputs;
        inputs.TurtleModel = LoadTurtleModel(model);
        inputs.Textures = &host.RunTextures();
        saved = RenderRunImage(host.PathCache(), host.ViewState(), inputs, size.Width, size.Height, outPath,
                               PrintMessage, &written);
    }
    if (saved && written != outPath)
        std::printf("Zapisano plik graficzny \"%s\".\n", written.c_str());
    return saved;
}

} // namespace

// "Uruchom" from the command line: builds the program as `check` does and runs it to its end at
// full speed with the environment's executor and command handler. After the run it can write the
// scene, the turtle and a picture of the final frame.
int RunRunCommand(const std::vector<std::string>& args)
{
    TCliArguments cli;
    if (!ParseCliArguments(args, {"--decimal-separator", "--image", "--size", "--animation", "--frames", "--seconds", "--model", "--page",
                            "--size-mm", "--line-mm", "--plate-mm"},
                           {"--no-wait", "--scene", "--turtle", "--turn", "--hold", DescribeOption}, cli)
        || cli.Positional.size() != 1)
        return WrongUse();
    if (!ApplyDecimalSeparatorOption(cli))
        return kExitUsage;
    const std::string* imagePath = cli.Value("--image");
    const std::string* animationPath = cli.Value("--animation");
    TImageSize imageSize;
    if (const std::string* sizeText = cli.Value("--size"))
    {
        const std::optional<TImageSize> size = ParseImageSize(*sizeText);
        if (!size || (!imagePath && !animationPath))
        {
            std::fprintf(stderr, size ? "Opcja --size wymaga opcji --image albo --animation.\n"
                                      : "Rozmiar obrazu podaje się jako SZEROKOŚĆxWYSOKOŚĆ, np. 800x600.\n");
            return kExitUsage;
        }
        imageSize = *size;
    }
    TAnimationOptions animation;
    if (!ParseAnimationOptions(cli, animation))
        return kExitUsage;
    animation.Width = imageSize.Width;
    animation.Height = imageSize.Height;
    TPrintOptions printOptions;
    if (!ParseModelOptions(cli, printOptions))
        return kExitUsage;
    const std::string* modelPath = cli.Value("--model");
    std::string text;
    if (!ReadProgramForBuilder(cli.Positional.front(), text))
        return kExitNoInput;

    TTolmoParser parser;
    TTolmoProgram program;
    parser.Parse(text, program, StandardPredefinedFunctions());
    if (parser.Errors.Count() > 0)
    {
        PrintErrorLine(parser.Errors.Items(0)->Line, parser.Errors.Items(0)->Text);
        PrintBuildHint(parser);
        return kExitProgramError;
    }

    TCliHost host(!cli.Has("--no-wait"));
    // The animation's frames show the turtle as it was at each of them.
    host.PathCache().RecordTurns = animationPath != nullptr;
    if (const std::string folder = ExecutableFolder(); !folder.empty())
        host.LoadMaterials(folder + "/Materiały");
    TTolmoMemoryManager memory;
    TTolmoCallStack callStack;
    TTolmoExecutor executor(&host);
    host.SetExecutor(&executor);
    TTolmoCommandHandler handler(host);
    handler.Attach(executor);
    bool failed = false;
    executor.OnError = [&failed, &executor](int line, const std::string& message) {
        failed = true;
        std::fflush(stdout);
        PrintErrorLine(line, message);
        PrintHint(ExplainRunError(executor.LastError()));
    };
    std::vector<TRunWarning> runWarnings;
    executor.OnDivisionByZero = [&runWarnings](int line) { runWarnings.push_back({line, DivisionByZeroWarning()}); };

    handler.RunCommandCount = 0;
    executor.Start(program, memory, nullptr, callStack);
    executor.Run();
    // A plain loop instead of the environment's tick: nothing else needs the thread.
    while (executor.State() == esRunning)
        executor.RunSteps(1 << 20);
    executor.ReleaseRun();

    // What was drawn up to a run-time error is shown as well: it is what the pupil would see.
    if (cli.Has("--scene"))
    {
        TessellateScene(host.PathCache());
        WriteCp1250(stdout, SceneText(host.PathCache()));
    }
    if (cli.Has("--turtle"))
        WriteCp1250(stdout, TurtleStateText(host.PathCache()));
    if (cli.Has(DescribeOption))
        PrintSceneDescription(host.PathCache());
    std::fflush(stdout);
    const bool imageFailed = imagePath && !WriteRunImage(host, *imagePath, imageSize);
    std::fflush(stdout);
    PrintWarnings(program, text, CatalogueNames(host.TextureCatalogue()), runWarnings);
    if (imageFailed)
        return kExitImageError;
    if (animationPath)
    {
        T3DModel model;
        if (!WriteRunAnimation(host, *animationPath, animation, LoadTurtleModel(model)))
            return kExitImageError;
    }
    if (modelPath)
        if (const int status = WriteRunModel(host, *modelPath, printOptions); status != kExitOk)
            return status;
    if (const std::string* pagePath = cli.Value("--page"))
        if (const int status = WriteRunPage(host, cli.Positional.front(), text, *pagePath); status != kExitOk)
            return status;
    return failed ? kExitRunError : kExitOk;
}
