#include "console/DirectCommandRun.h"

#include "commands/CommandHandler.h"
#include "hints/RunHints.h"
#include "interpreter/TolmoExecutor.h"

#include <chrono>

namespace {

// The window's host without its tick: the temporary executor is stepped in a loop here, and the
// window's tick belongs to the file's own executor.
class TLoopHost : public ITolmoExecutorHost
{
public:
    explicit TLoopHost(ITolmoExecutorHost* host)
        : FHost(host)
    {
    }
    void SetTickEnabled(bool) override {}
    void ProcessEvents() override
    {
        if (FHost)
            FHost->ProcessEvents();
    }
    double Now() override
    {
        if (FHost)
            return FHost->Now();
        using namespace std::chrono;
        return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
    }
    bool IsTextureName(const std::string& name) override { return FHost && FHost->IsTextureName(name); }

private:
    ITolmoExecutorHost* FHost;
};

} // namespace

bool RunDirectProgram(TTolmoProgram& program, const TDirectRunTarget& target)
{
    if (!target.Handler || !target.Memory || !target.CallStack)
        return false;
    TLoopHost host(target.ExecutorHost);
    TTolmoExecutor executor(&host);
    bool ok = true;
    try
    {
        target.Handler->Attach(executor);
        // The message and, under it, what went wrong in the pupil's words.
        if (target.OnError)
            executor.OnError = [&target, &executor](int line, const std::string& text) {
                const std::string hint = ExplainRunError(executor.LastError());
                target.OnError(line, hint.empty() ? text : text + "\n" + hint);
            };
        target.Handler->RunCommandCount = 0;
        // No breakpoints: a pause here would end the typed command silently halfway.
        executor.StartKeepingGlobals(program, *target.Memory, nullptr, *target.CallStack);
        executor.Run();
        while (executor.State() == esRunning)
            executor.Step();
    }
    catch (...)
    {
        ok = false;
    }
    executor.ReleaseRun();
    return ok;
}
