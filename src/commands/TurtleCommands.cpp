// Turtle, pen and colour commands. Each counts for the drawing-speed refresh and notes a change
// of the graphics workplace; none forces a refresh. Wrongly typed parameters stop the run
// through the readers; wrong counts, unreadable colours and broken materials are soft errors.
#include "commands/CommandHandler.h"

#include "commands/CommandHost.h"
#include "commands/CommandParams.h"
#include "graphics/NamedColours.h"
#include "graphics/TextureCatalogue.h"
#include "graphics/TextureList.h"
#include "graphics/TolmoPathCache.h"
#include "graphics/ViewState.h"
#include "text/Encoding.h"
#include "model/TolmoParams.h"
#include "model/TolmoProgram.h"

#include <exception>
#include <optional>
#include <stdexcept>

namespace {

const std::string& BackgroundErrorText()
{
    // Converted to code page 1250 on the first call only; every later call returns the same
    // string.
    static const std::string text = Utf8ToCp1250("Polecenie TŁO ma złe parametry");
    return text;
}

const std::string& ColourErrorText()
{
    static const std::string text = Utf8ToCp1250("Polecenie KOLOR ma złe parametry");
    return text;
}

std::string DamagedMaterialText(const std::string& name)
{
    // Only the fixed parts are converted; name is placed between the quotation marks as it was
    // read.
    return Utf8ToCp1250("Materiał \"") + name + Utf8ToCp1250("\" jest uszkodzony!");
}

// Three parameters from first on, as text joined with commas, read as one colour.
std::optional<TTolmoColour> ColourOfThree(const TTolmoCommandCall& call, int first)
{
    // Each part may be text or a number, so parts reading 255, 0 and 128 give the text 255,0,128
    // for ParseColour. A missing or wrongly typed part stops the run inside the reader.
    std::string text = GetTextOrNumberParam(call.Command, call.Params, first);
    text += ',';
    text += GetTextOrNumberParam(call.Command, call.Params, first + 1);
    text += ',';
    text += GetTextOrNumberParam(call.Command, call.Params, first + 2);
    return ParseColour(text);
}

} // namespace

void TTolmoCommandHandler::CmdForward(TTolmoCommandCall& call)
{
    ++CommandCount;
    // The distance is read before the change is noted, so a wrongly typed parameter stops the run
    // with the command counted but no change noted.
    const float distance = static_cast<float>(GetFloatParam(call.Command, call.Params, 0));
    FHost.CountHiddenUpdate(wpGraphics);
    TTolmoPathCache& turtle = FHost.PathCache();
    // The line is set before the move so that whatever Forward adds can be tied to this command.
    turtle.SourceLine = call.Command.Line;
    // A distance of 50 moves the turtle 5 units of the path cache.
    turtle.Forward(distance / 10.0f);
}

void TTolmoCommandHandler::CmdRight(TTolmoCommandCall& call)
{
    ++CommandCount;
    const float angle = static_cast<float>(GetFloatParam(call.Command, call.Params, 0));
    FHost.CountHiddenUpdate(wpGraphics);
    TTolmoPathCache& turtle = FHost.PathCache();
    turtle.Turn(angle);
    // Alfa and Beta keep only the latest turn, not a sum: a turn of 30 followed by one of 40
    // leaves Alfa at 40 and Beta at 0.
    turtle.Alfa = angle;
    turtle.Beta = 0.0f;
}

void TTolmoCommandHandler::CmdLeft(TTolmoCommandCall& call)
{
    ++CommandCount;
    const float angle = static_cast<float>(GetFloatParam(call.Command, call.Params, 0));
    FHost.CountHiddenUpdate(wpGraphics);
    TTolmoPathCache& turtle = FHost.PathCache();
    // This is the right turn with the angle negated: a left turn of 30 turns by -30 and leaves
    // Alfa at -30.
    turtle.Turn(-angle);
    turtle.Alfa = -angle;
    turtle.Beta = 0.0f;
}

void TTolmoCommandHandler::CmdUp(TTolmoCommandCall& call)
{
    ++CommandCount;
    const float angle = static_cast<float>(GetFloatParam(call.Command, call.Params, 0));
    FHost.CountHiddenUpdate(wpGraphics);
    TTolmoPathCache& turtle = FHost.PathCache();
    // Pitching is recorded in Beta with Alfa cleared, mirroring the turn commands.
    turtle.Pitch(angle);
    turtle.Alfa = 0.0f;
    turtle.Beta = angle;
}

void TTolmoCommandHandler::CmdDown(TTolmoCommandCall& call)
{
    ++CommandCount;
    const float angle = static_cast<float>(GetFloatParam(call.Command, call.Params, 0));
    FHost.CountHiddenUpdate(wpGraphics);
    TTolmoPathCache& turtle = FHost.PathCache();
    // A downward angle of 20 pitches by -20 and leaves Beta at -20.
    turtle.Pitch(-angle);
    turtle.Alfa = 0.0f;
    turtle.Beta = -angle;
}

void TTolmoCommandHandler::CmdPenUp(TTolmoCommandCall&)
{
    ++CommandCount;
    FHost.CountHiddenUpdate(wpGraphics);
    FHost.PathCache().PenKind = pkPenUp;
}

void TTolmoCommandHandler::CmdPenDown(TTolmoCommandCall&)
{
    ++CommandCount;
    FHost.CountHiddenUpdate(wpGraphics);
    FHost.PathCache().PenKind = pkPenDown;
}

void TTolmoCommandHandler::CmdPolygon(TTolmoCommandCall&)
{
    ++CommandCount;
    FHost.CountHiddenUpdate(wpGraphics);
    FHost.PathCache().PenKind = pkPolygon;
}

void TTolmoCommandHandler::CmdPolygonDone(TTolmoCommandCall& call)
{
    ++CommandCount;
    FHost.CountHiddenUpdate(wpGraphics);
    TTolmoPathCache& turtle = FHost.PathCache();
    turtle.SourceLine = call.Command.Line;
    turtle.PenKind = pkPenDown;
    // A pen-down point where the turtle stands ends the polygon being built.
    turtle.Forward(0.0f);
}

void TTolmoCommandHandler::CmdClear(TTolmoCommandCall&)
{
    ++CommandCount;
    FHost.CountHiddenUpdate(wpGraphics);
    // The path state is reset first. Then both camera angles, both screen offsets and the default
    // zoom are put back, and last the output is emptied.
    FHost.PathCache().Reset();
    TTolmoViewState& view = FHost.ViewState();
    view.CameraAngleX = 0;
    view.CameraAngleY = 0;
    view.ScreenOffsetX = 0;
    view.ScreenOffsetY = 0;
    view.Zoom = TTolmoViewState::kDefaultZoom;
    FHost.ClearOutput();
}

void TTolmoCommandHandler::CmdBackground(TTolmoCommandCall& call)
{
    ++CommandCount;
    FHost.CountHiddenUpdate(wpGraphics);
    std::optional<TTolmoColour> colour;
    // Three parameters make one colour, and one parameter is read as colour text. Any other count,
    // such as two, leaves colour empty and gives the same soft error as an unreadable colour.
    switch (call.Params.Count())
    {
    case 3: colour = ColourOfThree(call, 0); break;
    case 1: colour = ParseColour(GetTextParam(call.Command, call.Params, 0)); break;
    default: break;
    }
    if (!colour)
    {
        FHost.ShowErrorLine(call.Command.Line, BackgroundErrorText());
        return;
    }
    FHost.PathCache().BackgroundColour = *colour;
}

void TTolmoCommandHandler::CmdColour(TTolmoCommandCall& call)
{
    ++CommandCount;
    FHost.CountHiddenUpdate(wpGraphics);
    TTolmoPathCache& turtle = FHost.PathCache();
    // A colour choice cancels the material, also when the colour cannot be read.
    turtle.TextureId = 0;
    // Counts 3 and 6 read three parts per colour and count 0 is an error; every other count falls
    // through to the text reading below.
    const int count = call.Params.Count();
    if (count == 3)
    {
        const std::optional<TTolmoColour> colour = ColourOfThree(call, 0);
        if (!colour)
        {
            FHost.ShowErrorLine(call.Command.Line, ColourErrorText());
            return;
        }
        turtle.StartColour = *colour;
        turtle.EndColour = *colour;
        return;
    }
    if (count == 6)
    {
        const std::optional<TTolmoColour> start = ColourOfThree(call, 0);
        const std::optional<TTolmoColour> end = ColourOfThree(call, 3);
        if (!start || !end)
        {
            FHost.ShowErrorLine(call.Command.Line, ColourErrorText());
            return;
        }
        turtle.StartColour = *start;
        turtle.EndColour = *end;
        return;
    }
    if (count == 0)
    {
        FHost.ShowErrorLine(call.Command.Line, ColourErrorText());
        return;
    }
    // With 1, 2, 4 or 5 parameters the first is read as colour text. Only with exactly 2 is the
    // second read as well; any further parameters are not looked at.
    const std::optional<TTolmoColour> colour = ParseColour(GetTextParam(call.Command, call.Params, 0));
    if (!colour)
    {
        FHost.ShowErrorLine(call.Command.Line, ColourErrorText());
        return;
    }
    turtle.StartColour = *colour;
    turtle.EndColour = *colour;
    if (count == 2)
    {
        // An unreadable second colour is not an error: the end keeps the start colour set just
        // above.
        if (const std::optional<TTolmoColour> end = ParseColour(GetTextParam(call.Command, call.Params, 1)))
            turtle.EndColour = *end;
    }
}

void TTolmoCommandHandler::CmdMaterial(TTolmoCommandCall& call)
{
    ++CommandCount;
    // The name is read before the change is noted, so a wrongly typed parameter stops the run
    // first.
    const std::string name = GetTextParam(call.Command, call.Params, 0);
    FHost.CountHiddenUpdate(wpGraphics);
    TTextureList& textures = FHost.TextureList();
    uint32_t id = 0;
    try
    {
        const TTextureCatalogue* catalogue = FHost.TextureCatalogue();
        const TTextureItem* listed = catalogue ? catalogue->Textures().FindTextureItem(name) : nullptr;
        id = textures.GetTextureId(name, listed);
        // The list swallows loader failures; a known picture that gave no texture is damaged.
        const TTextureItem* own = textures.FindTextureItem(name);
        // An id of 0 counts as damaged only when the list knows the picture and has a loader. The
        // throw sends this case to the same handler as the exceptions caught below.
        if (id == 0 && own && textures.Loader)
            throw std::runtime_error("the picture could not be loaded");
    }
    catch (const std::exception&)
    {
        // The method returns before TextureId is set, so the material chosen before stays in use.
        FHost.ShowErrorLine(call.Command.Line, DamagedMaterialText(name));
        return;
    }
    FHost.PathCache().TextureId = static_cast<int32_t>(id);
}
