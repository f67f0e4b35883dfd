#pragma once

#include "commands/CommandHost.h"
#include "graphics/ImageExport.h"
#include "graphics/TextureCatalogue.h"
#include "graphics/TextureList.h"
#include "graphics/TolmoPathCache.h"
#include "graphics/ViewState.h"
#include "interpreter/TolmoExecutor.h"

#include <string>
#include <unordered_map>

// The window of `tolmo run`: text output goes to standard output line by line, soft errors to
// standard error, and everything that only a screen could show is left out. It also serves the
// executor with a clock and the wait of CZEKAJ: real time, or with waiting off a clock that jumps
// over every wait.
class TCliHost : public TQuietCommandHost, public ITolmoExecutorHost
{
public:
    explicit TCliHost(bool waitInRealTime);

    // The executor of the run (CZEKAJ and PROGRAM.ZATRZYMAJ act on it); not owned.
    void SetExecutor(TTolmoExecutor* executor) { FExecutor = executor; }
    // Reads the materials folder, so that texture names are known as in the environment.
    void LoadMaterials(const std::string& folder);
    // The pictures of the materials the run chose, under the texture ids its polygons recorded;
    // a rendered picture makes its textures from them.
    const TRunTextures& RunTextures() const { return FRunTextures; }

    // Executor host.
    void SetTickEnabled(bool) override {}
    void ProcessEvents() override;
    double Now() override;
    bool IsTextureName(const std::string& name) override;
    // Changes only when another catalogue is loaded.
    uint64_t TextureNamesVersion() override { return FTextureNamesVersion; }

    // Command host.
    void AppendText(const std::string& text) override;
    void EndLine() override;
    void ClearOutput() override;
    void ShowErrorLine(int line, const std::string& text) override;
    void StopProgram() override;
    void SetDrawingSpeed(int speed) override { FView.DrawingSpeed = speed; }
    TTolmoPathCache& PathCache() override { return FPathCache; }
    TTolmoViewState& ViewState() override { return FView; }
    const TTextureCatalogue* TextureCatalogue() const override { return &FCatalogue; }
    TTextureList& TextureList() override { return FTextures; }
    TTolmoExecutor* WaitExecutor() override { return FExecutor; }

private:
    double RealNow() const;

    bool FWaitInRealTime;
    double FVirtualNow = 0;
    TTolmoExecutor* FExecutor = nullptr;
    std::string FLine;
    TTolmoPathCache FPathCache;
    TTolmoViewState FView;
    TTextureCatalogue FCatalogue;
    uint64_t FTextureNamesVersion = 1;
    // Answers of IsTextureName by command name: the executor asks about every following command.
    std::unordered_map<std::string, bool> FTextureNames;
    // Declared before the list it serves, so that it outlives it.
    TRunTextures FRunTextures;
    TTextureList FTextures;
};

// Loader and export messages, which the environment shows in message boxes: one line each on
// standard error.
void PrintMessage(const std::string& textCp1250);

// The scene as `tolmo run --scene` writes it: the text form of every draw item followed by a line
// break, with the CR and CR LF inside a polygon's text written as line breaks too.
std::string SceneText(const TTolmoPathCache& turtle);

// The turtle as `tolmo run --turtle` writes it: position, heading, last turns, pen, pen colours,
// background and visibility, one line each; numbers with two decimals and a point, colour
// channels as whole numbers from 0 to 255.
std::string TurtleStateText(const TTolmoPathCache& turtle);

// The folder of the running executable (file-system encoding), "" when it cannot be told.
std::string ExecutableFolder();
