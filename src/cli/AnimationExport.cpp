/*
 * Checks the animation options of the command line and renders the finished run as an animated
 * GIF. ParseAnimationOptions reads --frames and --seconds with a parser that ignores the locale,
 * refuses values outside fixed caps, and always sets the turn and hold flags. WriteRunAnimation
 * passes those options, the host's path cache, view state and run textures to
 * RenderSceneAnimation. It adds a progress bar only when standard error is a terminal.
 */
#include "cli/AnimationExport.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "cli/CliCommon.h"
#include "cli/CliHost.h"

namespace {

// Enough for a minute at 30 frames a second; more only makes the file huge.
constexpr int kMaxFrames = 2000;
// Largest --seconds accepted; the check refuses anything above it and anything not above zero.
constexpr double kMaxSeconds = 600.0;
// Characters between the brackets of the progress bar.
constexpr int kProgressWidth = 30;

// Gives a value only when the whole text is one finite number; "12abc" fails because parsing stops
// before the end, and "inf" fails the finiteness test.
std::optional<double> ParseNumber(const std::string& text)
{
    // strtod follows the locale; the command line always writes a dot.
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// One line redrawn in place: "Animacja [#####.....] 12/60".
void ShowProgress(int done, int total)
{
    // The bar fills in proportion to the work done: with done 12 and total 60 this gives 12 * 30 /
    // 60 = 6 marks and 24 dots, while a total of 0 shows a full bar. The leading carriage return
    // makes each call overwrite the previous bar, and the final newline leaves later output on a
    // fresh line.
    const int filled = total > 0 ? done * kProgressWidth / total : kProgressWidth;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kProgressWidth - filled), '.');
    std::fprintf(stderr, "\rAnimacja [%s] %d/%d", bar.c_str(), done, total);
    if (done >= total)
        std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace

bool ParseAnimationOptions(const TCliArguments& cli, TAnimationOptions& options)
{
    if (const std::string* frames = cli.Value("--frames"))
    {
        const std::optional<double> value = ParseNumber(*frames);
        // The range is checked on the double before the cast, so a huge value never reaches the
        // int conversion; "2.5" fails the whole-number test, while "1e3" passes as 1000.
        if (!value || *value != std::floor(*value) || *value < 1 || *value > kMaxFrames)
        {
            std::fprintf(stderr, "Liczba klatek (--frames) to liczba całkowita od 1 do %d.\n", kMaxFrames);
            return false;
        }
        options.Frames = static_cast<int>(*value);
    }
    if (const std::string* seconds = cli.Value("--seconds"))
    {
        const std::optional<double> value = ParseNumber(*seconds);
        // Unlike frames, seconds may be fractional, such as 0.5.
        if (!value || *value <= 0 || *value > kMaxSeconds)
        {
            std::fprintf(stderr, "Czas animacji (--seconds) to liczba sekund większa od 0 i nie większa niż %.0f.\n",
                         kMaxSeconds);
            return false;
        }
        options.Seconds = *value;
    }
    // Both flags are assigned every time, so a flag left off the command line clears a value
    // already held in options.
    options.Turn = cli.Has("--turn");
    options.HoldLastFrame = cli.Has("--hold");
    return true;
}

bool WriteRunAnimation(TCliHost& host, const std::string& path, const TAnimationOptions& options,
                       const T3DModel* turtleModel)
{
    // The message is the only effect here: the options go on unchanged, with Turn still set.
    if (options.Turn && host.ViewState().Mode2D)
        std::fprintf(stderr, "Scena jest płaska (tryb 2D), więc animacja nie ma obrotu.\n");
    TRunImageInputs inputs;
    inputs.TurtleModel = turtleModel;
    inputs.Textures = &host.RunTextures();
    std::function<void(int, int)> progress;
    // With standard error redirected, progress stays empty, so no carriage-return redraws end up
    // in the file.
    if (::isatty(STDERR_FILENO))
        progress = ShowProgress;
    std::string reason;
    return RenderSceneAnimation(host.PathCache(), host.ViewState(), inputs, options, path, PrintMessage, progress,
                                &reason);
}
