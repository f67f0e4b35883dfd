#include "cli/CliHost.h"

#include "cli/CliCommon.h"

#include "graphics/TolmoObjectDraw.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

// Longest single sleep while CZEKAJ waits, so a stopped run is noticed soon.
constexpr double MaxSleepMs = 50.0;

// Two decimals with a point whatever the locale; a value that rounds to zero has no minus sign,
// so the rounding noise of turns does not show as "-0.00".
std::string Fixed2(float value)
{
    double number = value;
    if (std::fabs(number) < 0.005)
        number = 0.0;
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed, 2);
    if (error != std::errc())
        return "nan";
    return std::string(buffer, end);
}

// A channel as a whole number: channel x 255, rounded; channels outside 0..1 stay outside.
std::string Channel(float channel)
{
    const double scaled = std::nearbyint(static_cast<double>(channel) * 255.0);
    if (!std::isfinite(scaled) || std::fabs(scaled) > 9.0e18)
        return std::isnan(scaled) ? "nan" : (scaled > 0 ? "inf" : "-inf");
    return std::to_string(static_cast<long long>(scaled));
}

std::string ColourText(const TTolmoColour& colour)
{
    return Channel(colour.R) + " " + Channel(colour.G) + " " + Channel(colour.B);
}

} // namespace

TCliHost::TCliHost(bool waitInRealTime) : FWaitInRealTime(waitInRealTime)
{
    // Textures are decoded without an OpenGL context and numbered 1, 2, 3, ... as they are
    // first chosen; a rendered picture later makes them under these numbers.
    FRunTextures.Attach(FTextures, [this](const std::string& message) {
        std::fflush(stdout);
        PrintMessage(message);
    });
}

void TCliHost::LoadMaterials(const std::string& folder)
{
    FTextureNames.clear();
    ++FTextureNamesVersion;
    FCatalogue.LoadCatalogue(folder);
}

double TCliHost::RealNow() const
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double TCliHost::Now()
{
    return FWaitInRealTime ? RealNow() : FVirtualNow;
}

void TCliHost::ProcessEvents()
{
    if (!FExecutor)
        return;
    const double waitUntil = FExecutor->WaitUntil;
    if (!FWaitInRealTime)
    {
        FVirtualNow = std::max(FVirtualNow, waitUntil);
        return;
    }
    const double remaining = waitUntil - RealNow();
    if (remaining <= 0)
        return;
    // Whoever watches the output sees what was written before the pause.
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(std::min(remaining, MaxSleepMs)));
}

bool TCliHost::IsTextureName(const std::string& name)
{
    // The catalogue stays as loaded for the whole run, so an answer never goes stale.
    const auto found = FTextureNames.find(name);
    if (found != FTextureNames.end())
        return found->second;
    const bool known = FCatalogue.IsTextureName(name);
    FTextureNames.emplace(name, known);
    return known;
}

void TCliHost::AppendText(const std::string& text)
{
    FLine += text;
}

void TCliHost::EndLine()
{
    FLine += '\n';
    WriteCp1250(stdout, FLine);
    FLine.clear();
}

void TCliHost::ClearOutput()
{
    FLine.clear();
}

void TCliHost::ShowErrorLine(int line, const std::string& text)
{
    std::fflush(stdout);
    PrintErrorLine(line, text);
}

void TCliHost::StopProgram()
{
    if (FExecutor)
        FExecutor->Stop();
}

std::string ExecutableFolder()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::string();
    return self.parent_path().string();
}

void PrintMessage(const std::string& textCp1250)
{
    WriteCp1250(stderr, textCp1250);
    std::fputc('\n', stderr);
}

std::string SceneText(const TTolmoPathCache& turtle)
{
    std::string text;
    const int count = turtle.DrawItems.Count();
    for (int i = 0; i < count; ++i)
    {
        const std::string item = turtle.DrawItems.Items(i)->AsText();
        for (size_t at = 0; at < item.size(); ++at)
        {
            if (item[at] == '\r')
            {
                text += '\n';
                if (at + 1 < item.size() && item[at + 1] == '\n')
                    ++at;
            }
            else
            {
                text += item[at];
            }
        }
        text += '\n';
    }
    return text;
}

std::string TurtleStateText(const TTolmoPathCache& turtle)
{
    std::string text;
    text += "pozycja " + Fixed2(turtle.Position.X) + " " + Fixed2(turtle.Position.Y) + " " + Fixed2(turtle.Position.Z) + "\n";
    text += "kierunek " + Fixed2(turtle.Heading.X) + " " + Fixed2(turtle.Heading.Y) + " " + Fixed2(turtle.Heading.Z) + "\n";
    text += "katy " + Fixed2(turtle.Alfa) + " " + Fixed2(turtle.Beta) + "\n";
    text += "pisak " + std::to_string(turtle.PenKind) + "\n";
    text += "kolory " + ColourText(turtle.StartColour) + " " + ColourText(turtle.EndColour) + "\n";
    text += "tlo " + ColourText(turtle.BackgroundColour) + "\n";
    text += std::string("widoczny ") + (turtle.TurtleVisible ? "1" : "0") + "\n";
    return text;
}
