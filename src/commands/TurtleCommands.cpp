// Turtle, pen and colour commands.
//
// Not written yet: each command is recognised (so that programs using it run without an error)
// and does nothing. Their bodies go here; they work on FHost.PathCache(), FHost.ViewState(),
// FHost.TextureCatalogue() and FHost.TextureList(), read parameters with CommandParams.h,
// report soft errors with FHost.ShowErrorLine and note hidden changes with
// FHost.CountHiddenUpdate(wpGraphics).
#include "commands/CommandHandler.h"

void TTolmoCommandHandler::CmdForward(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdRight(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdLeft(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdDown(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdUp(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdPenUp(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdPenDown(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdClear(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdBackground(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdColour(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdMaterial(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdPolygon(TTolmoCommandCall&)
{
}

void TTolmoCommandHandler::CmdPolygonDone(TTolmoCommandCall&)
{
}
