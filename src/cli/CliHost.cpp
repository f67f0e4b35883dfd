#include "cli/CliHost.h"

#include "cli/CliCommon.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

// Longest single sleep while CZEKAJ waits, so a stopped run is noticed soon.
constexpr double MaxSleepMs = 50.0;

} // namespace

TCliHost::TCliHost(bool waitInRealTime) : FWaitInRealTime(waitInRealTime)
{
}

void TCliHost::LoadMaterials(const std::string& folder)
{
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
    return FCatalogue.IsTextureName(name);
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
