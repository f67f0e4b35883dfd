// Builds a program and runs it for a bounded number of steps with the real command handler, on a
// window that shows nothing and a clock that jumps over every wait.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/CommandHandler.h"
#include "commands/CommandHost.h"
#include "graphics/TextureCatalogue.h"
#include "graphics/TextureList.h"
#include "graphics/TolmoObjectDraw.h"
#include "graphics/TolmoPathCache.h"
#include "graphics/ViewState.h"
#include "interpreter/TolmoCallStack.h"
#include "interpreter/TolmoExecutor.h"
#include "interpreter/TolmoMemoryManager.h"
#include "language/builder/TolmoParser.h"
#include "model/TolmoProgram.h"
#include "text/ProgramFile.h"

namespace {

// Endless loops are legal programs; the budget turns them into ordinary inputs instead of hangs.
constexpr int kStepBudget = 3000;

class TQuietHost : public TQuietCommandHost, public ITolmoExecutorHost
{
public:
    void SetTickEnabled(bool) override {}
    // Time jumps to the end of a CZEKAJ at once, so a wait of years costs nothing.
    void ProcessEvents() override
    {
        Time += 10;
        if (Executor && Executor->WaitUntil > Time)
            Time = Executor->WaitUntil;
    }
    double Now() override { return Time; }

    // Output is kept short: what matters is that producing it is sound.
    void AppendText(const std::string& text) override { Output.append(text, 0, 64); }
    void EndLine() override { Output.clear(); }
    void ClearOutput() override { Output.clear(); }
    void StopProgram() override
    {
        if (Executor)
            Executor->Stop();
    }
    void SetDrawingSpeed(int speed) override { View.DrawingSpeed = speed; }
    TTolmoPathCache& PathCache() override { return Turtle; }
    TTolmoViewState& ViewState() override { return View; }
    const TTextureCatalogue* TextureCatalogue() const override { return nullptr; }
    TTextureList& TextureList() override { return Textures; }
    TTolmoExecutor* WaitExecutor() override { return Executor; }

    TTolmoExecutor* Executor = nullptr;
    double Time = 1000;
    std::string Output;
    TTolmoPathCache Turtle;
    TTolmoViewState View;
    TTextureList Textures;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = ProgramTextForBuilder(DecodeProgramBytes(bytes).Lines);
    TTolmoParser parser;
    TTolmoProgram program;
    if (!parser.Parse(text, program, StandardPredefinedFunctions()))
        return -1; // not worth keeping in the corpus

    TQuietHost host;
    TTolmoMemoryManager memory;
    TTolmoCallStack callStack;
    TTolmoExecutor executor(&host);
    host.Executor = &executor;
    TTolmoCommandHandler handler(host);
    handler.Attach(executor);
    executor.Start(program, memory, nullptr, callStack);
    executor.Run();
    for (int step = 0; step < kStepBudget && executor.State() == esRunning; ++step)
        executor.Step();
    executor.ReleaseRun();

    // The scene the run left is drawn at the end, polygons triangulated as the view does.
    const int count = host.Turtle.DrawItems.Count();
    for (int i = 0; i < count; ++i)
    {
        auto* polygon = dynamic_cast<TTODrawPolygon*>(host.Turtle.DrawItems.Items(i));
        if (polygon && !polygon->Tessellated && polygon->Vertices.size() >= 3)
            polygon->Tessellate();
    }
    return 0;
}
