// View, camera and program-control commands. Every command here shows its effect at once
// (call.Force), the drawing speed only when it is accepted.
#include "commands/CommandHandler.h"

#include "commands/CommandHost.h"
#include "commands/CommandParams.h"
#include "graphics/TolmoPathCache.h"
#include "graphics/ViewState.h"
#include "text/Encoding.h"
#include "model/TolmoProgram.h"

#include <algorithm>
#include <cmath>

namespace {

// A camera or screen amount rounded to whole degrees or tenths, halves to the even neighbour;
// amounts beyond any angle or offset saturate, and an undefined one moves nothing.
int64_t RoundedAmount(double amount)
{
    // An undefined amount counts as zero, so the view does not move.
    if (std::isnan(amount))
        return 0;
    // The limit lies below the largest int64_t, so the cast cannot overflow: 1e30 becomes 9e18. In
    // the default rounding mode nearbyint sends halves to even, so 2.5 gives 2 and 3.5 gives 4.
    constexpr double limit = 9.0e18;
    return static_cast<int64_t>(std::nearbyint(std::clamp(amount, -limit, limit)));
}

} // namespace

// Reads the amount of a camera or screen command, counts it, notes the change and forces the
// refresh; returns the amount rounded.
int64_t TTolmoCommandHandler::ViewAmount(TTolmoCommandCall& call)
{
    ++CommandCount;
    // The command is counted before the read, so a wrongly typed amount is counted but neither
    // noted nor forced.
    const double amount = GetFloatParam(call.Command, call.Params, 0);
    FHost.CountHiddenUpdate(wpGraphics);
    call.Force = true;
    return RoundedAmount(amount);
}

void TTolmoCommandHandler::CmdCameraRight(TTolmoCommandCall& call)
{
    TTolmoViewState& view = FHost.ViewState();
    // Right adds to the Y angle and left subtracts from it; up and down do the same with the X
    // angle.
    view.CameraAngleY = SaturatingAdd(view.CameraAngleY, ViewAmount(call));
}

void TTolmoCommandHandler::CmdCameraLeft(TTolmoCommandCall& call)
{
    TTolmoViewState& view = FHost.ViewState();
    // Negating cannot overflow, since RoundedAmount never goes beyond 9e18 either way.
    view.CameraAngleY = SaturatingAdd(view.CameraAngleY, -ViewAmount(call));
}

void TTolmoCommandHandler::CmdCameraUp(TTolmoCommandCall& call)
{
    TTolmoViewState& view = FHost.ViewState();
    view.CameraAngleX = SaturatingAdd(view.CameraAngleX, ViewAmount(call));
}

void TTolmoCommandHandler::CmdCameraDown(TTolmoCommandCall& call)
{
    TTolmoViewState& view = FHost.ViewState();
    view.CameraAngleX = SaturatingAdd(view.CameraAngleX, -ViewAmount(call));
}

void TTolmoCommandHandler::CmdCameraReset(TTolmoCommandCall& call)
{
    // Unlike the other view commands, this one is neither counted nor noted. It only forces the
    // refresh and zeroes both angles, keeping the offsets and the zoom.
    call.Force = true;
    TTolmoViewState& view = FHost.ViewState();
    view.CameraAngleX = 0;
    view.CameraAngleY = 0;
}

void TTolmoCommandHandler::CmdScreenRight(TTolmoCommandCall& call)
{
    TTolmoViewState& view = FHost.ViewState();
    view.ScreenOffsetX = SaturatingAdd(view.ScreenOffsetX, ViewAmount(call));
}

void TTolmoCommandHandler::CmdScreenLeft(TTolmoCommandCall& call)
{
    TTolmoViewState& view = FHost.ViewState();
    view.ScreenOffsetX = SaturatingAdd(view.ScreenOffsetX, -ViewAmount(call));
}

// Up on the screen is a smaller offset: the scene moves down.
void TTolmoCommandHandler::CmdScreenUp(TTolmoCommandCall& call)
{
    TTolmoViewState& view = FHost.ViewState();
    view.ScreenOffsetY = SaturatingAdd(view.ScreenOffsetY, -ViewAmount(call));
}

void TTolmoCommandHandler::CmdScreenDown(TTolmoCommandCall& call)
{
    TTolmoViewState& view = FHost.ViewState();
    // Down adds to the Y offset, the opposite of up.
    view.ScreenOffsetY = SaturatingAdd(view.ScreenOffsetY, ViewAmount(call));
}

void TTolmoCommandHandler::CmdScreenCloser(TTolmoCommandCall& call)
{
    ++CommandCount;
    // The distance is not rounded: a value of 2.5 moves the requested zoom by exactly 2.5.
    const double distance = GetFloatParam(call.Command, call.Params, 0);
    FHost.CountHiddenUpdate(wpGraphics);
    call.Force = true;
    TTolmoViewState& view = FHost.ViewState();
    view.SetZoom(false, view.Zoom + distance);
}

void TTolmoCommandHandler::CmdScreenFarther(TTolmoCommandCall& call)
{
    ++CommandCount;
    const double distance = GetFloatParam(call.Command, call.Params, 0);
    FHost.CountHiddenUpdate(wpGraphics);
    call.Force = true;
    TTolmoViewState& view = FHost.ViewState();
    // Farther asks for a smaller zoom by the same unrounded amount.
    view.SetZoom(false, view.Zoom - distance);
}

void TTolmoCommandHandler::CmdScreenReset(TTolmoCommandCall& call)
{
    ++CommandCount;
    FHost.CountHiddenUpdate(wpGraphics);
    call.Force = true;
    TTolmoViewState& view = FHost.ViewState();
    // Assigned directly: the navigator's zoom slider stays where it is.
    view.Zoom = TTolmoViewState::kDefaultZoom;
    // The camera angles are kept; only the zoom and the screen offsets go back.
    view.ScreenOffsetX = 0;
    view.ScreenOffsetY = 0;
}

void TTolmoCommandHandler::CmdScreen2D(TTolmoCommandCall& call)
{
    // Each of the three screen modes sets both flags: 2D sets only Mode2D, 3D sets neither and
    // stereo sets only Stereo. None of them notes a graphics change.
    ++CommandCount;
    call.Force = true;
    TTolmoViewState& view = FHost.ViewState();
    view.Mode2D = true;
    view.Stereo = false;
}

void TTolmoCommandHandler::CmdScreen3D(TTolmoCommandCall& call)
{
    ++CommandCount;
    call.Force = true;
    TTolmoViewState& view = FHost.ViewState();
    view.Mode2D = false;
    view.Stereo = false;
}

void TTolmoCommandHandler::CmdScreenStereo(TTolmoCommandCall& call)
{
    ++CommandCount;
    call.Force = true;
    TTolmoViewState& view = FHost.ViewState();
    view.Mode2D = false;
    view.Stereo = true;
}

void TTolmoCommandHandler::CmdShowAxes(TTolmoCommandCall& call)
{
    ++CommandCount;
    call.Force = true;
    // Axes, turtle visibility, workplaces, panels, pause and stop are all counted and forced, but
    // none is noted as a graphics change.
    FHost.ViewState().Axes = true;
}

void TTolmoCommandHandler::CmdHideAxes(TTolmoCommandCall& call)
{
    ++CommandCount;
    call.Force = true;
    FHost.ViewState().Axes = false;
}

void TTolmoCommandHandler::CmdTurtleHide(TTolmoCommandCall& call)
{
    ++CommandCount;
    call.Force = true;
    FHost.PathCache().TurtleVisible = false;
}

void TTolmoCommandHandler::CmdTurtleShow(TTolmoCommandCall& call)
{
    ++CommandCount;
    call.Force = true;
    FHost.PathCache().TurtleVisible = true;
}

// --- Workplaces, panels, the run itself and the drawing speed.

void TTolmoCommandHandler::CmdShowStructure(TTolmoCommandCall& call)
{
    ++CommandCount;
    call.Force = true;
    FHost.ShowWorkplace(wpStructure);
}

void TTolmoCommandHandler::CmdShowText(TTolmoCommandCall& call)
{
    ++CommandCount;
    call.Force = true;
    FHost.ShowWorkplace(wpText);
}

void TTolmoCommandHandler::CmdShowGraphics(TTolmoCommandCall& call)
{
    ++CommandCount;
    call.Force = true;
    FHost.ShowWorkplace(wpGraphics);
}

void TTolmoCommandHandler::CmdShowCallStack(TTolmoCommandCall& call)
{
    ++CommandCount;
    call.Force = true;
    FHost.ShowPanel(TTolmoPanel::CallStack);
}

void TTolmoCommandHandler::CmdShowVariables(TTolmoCommandCall& call)
{
    ++CommandCount;
    call.Force = true;
    FHost.ShowPanel(TTolmoPanel::Variables);
}

void TTolmoCommandHandler::CmdShowBreakpoints(TTolmoCommandCall& call)
{
    ++CommandCount;
    call.Force = true;
    FHost.ShowPanel(TTolmoPanel::Breakpoints);
}

void TTolmoCommandHandler::CmdProgramPause(TTolmoCommandCall& call)
{
    ++CommandCount;
    call.Force = true;
    FHost.PauseProgram();
}

void TTolmoCommandHandler::CmdProgramStop(TTolmoCommandCall& call)
{
    ++CommandCount;
    call.Force = true;
    FHost.StopProgram();
}

void TTolmoCommandHandler::CmdDrawingSpeed(TTolmoCommandCall& call)
{
    ++CommandCount;
    // A wrongly typed parameter stops the run here, after the command was counted.
    const int32_t speed = GetIntParam(call.Command, call.Params, 0);
    // Accepted speeds run from 0 to dsCount - 1. Only an accepted speed forces the refresh; a
    // rejected one shows a soft error instead.
    if (speed >= 0 && speed < dsCount)
    {
        FHost.SetDrawingSpeed(speed);
        call.Force = true;
        return;
    }
    // The fixed text is converted once, and the upper bound is appended on each error, so with a
    // dsCount of 4 the message ends in 3.
    static const std::string text = Utf8ToCp1250("Argumentem polecenia SZYBKOSC.RYSOWANIA musi być wartość od 0 do ");
    FHost.ShowErrorLine(call.Command.Line, text + std::to_string(dsCount - 1));
}
