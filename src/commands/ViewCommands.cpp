// View, camera and program-control commands. Every command here shows its effect at once
// (call.Force), the drawing speed only when it is accepted.
#include "commands/CommandHandler.h"

#include "commands/CommandHost.h"
#include "commands/CommandParams.h"
#include "graphics/ViewState.h"
#include "language/text/Encoding.h"
#include "model/TolmoProgram.h"

// --- Not written yet: recognised, and doing nothing. They change FHost.ViewState() and
// FHost.PathCache().TurtleVisible; the amounts are read with GetFloatParam.

void TTolmoCommandHandler::CmdCameraRight(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdCameraLeft(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdCameraUp(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdCameraDown(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdCameraReset(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdScreenRight(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdScreenLeft(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdScreenUp(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdScreenDown(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdScreenCloser(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdScreenFarther(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdScreenReset(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdScreen2D(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdScreen3D(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdScreenStereo(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdShowAxes(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdHideAxes(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdTurtleHide(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdTurtleShow(TTolmoCommandCall&)
{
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
    const int32_t speed = GetIntParam(call.Command, call.Params, 0);
    if (speed >= 0 && speed < dsCount)
    {
        FHost.SetDrawingSpeed(speed);
        call.Force = true;
        return;
    }
    static const std::string text = Utf8ToCp1250("Argumentem polecenia SZYBKOSC.RYSOWANIA musi być wartość od 0 do ");
    FHost.ShowErrorLine(call.Command.Line, text + std::to_string(dsCount - 1));
}
