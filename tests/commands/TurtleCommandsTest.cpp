#include "CommandsTestSupport.h"

#include "graphics/TolmoObjectDraw.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

namespace {

constexpr float kTolerance = 1e-4f;

std::string ParamError(int number, const std::string& command, const std::string& type)
{
    return "Nieprawidłowy parametr numer " + std::to_string(number) + " w poleceniu \"" + command +
           "\". Oczekiwano obiektu typu \"" + type + "\".";
}

TTolmoColour Rgb(int r, int g, int b)
{
    return {r / 255.0f, g / 255.0f, b / 255.0f};
}

void ExpectColour(const TTolmoColour& actual, const TTolmoColour& expected)
{
    EXPECT_NEAR(actual.R, expected.R, kTolerance);
    EXPECT_NEAR(actual.G, expected.G, kTolerance);
    EXPECT_NEAR(actual.B, expected.B, kTolerance);
}

void ExpectVector(const TTolmoVector3& actual, float x, float y, float z)
{
    EXPECT_NEAR(actual.X, x, kTolerance);
    EXPECT_NEAR(actual.Y, y, kTolerance);
    EXPECT_NEAR(actual.Z, z, kTolerance);
}

std::vector<const TTODrawPolygon*> Polygons(const TTolmoPathCache& turtle)
{
    std::vector<const TTODrawPolygon*> polygons;
    for (int i = 0; i < turtle.DrawItems.Count(); ++i)
        if (const auto* polygon = dynamic_cast<const TTODrawPolygon*>(turtle.DrawItems.Items(i)))
            polygons.push_back(polygon);
    return polygons;
}

int Lines(const TTolmoPathCache& turtle)
{
    int lines = 0;
    for (int i = 0; i < turtle.DrawItems.Count(); ++i)
        lines += dynamic_cast<const TTODrawLine*>(turtle.DrawItems.Items(i)) != nullptr;
    return lines;
}

} // namespace

// Every name of the family counts once for the refresh policy and notes one change of the
// graphics workplace, never forcing a refresh; soft errors count and note as well.
TEST(TurtleCommands, EveryNameCountsAndNotesWithoutForcing)
{
    const char* names[] = {"IDZ", "IDŹ", "NP", "PRAWO", "PW", "LEWO", "LW", "DOL", "DÓŁ", "DL", "GORA", "GÓRA", "GR",
                           "PODNIES", "PODNIEŚ", "POD", "OPUSC", "OPUŚĆ", "OPU", "CZYSC", "CZYŚĆ", "CS", "TLO", "KOL",
                           "KOLOR", "MAT", "MATERIAL", "MATERIAŁ", "WIELOKAT", "WIELOKĄT", "WK", "GOTOWY", "WKG"};
    for (const bool withParameter : {true, false})
    {
        for (const char* name : names)
        {
            SCOPED_TRACE(std::string(name) + (withParameter ? " 5" : ""));
            TFakeHost host;
            TTolmoCommandHandler handler(host);
            TDirectCall call(handler);
            if (withParameter)
                call.Args.Add("0", new TTolmoObjectInteger(5));
            try
            {
                call.Call(Cp(name));
            }
            catch (const ETolmoValueTypeIncorrect&)
            {
                // commands that need a parameter stop before they change anything
                EXPECT_FALSE(withParameter);
                EXPECT_TRUE(host.HiddenUpdates.empty());
                continue;
            }
            EXPECT_EQ(handler.CommandCount, 1);
            EXPECT_EQ(host.HiddenUpdates, std::vector<int>{wpGraphics});
            ASSERT_EQ(host.Refreshes.size(), 1u);
            EXPECT_FALSE(host.Refreshes[0].second);
        }
    }
}

TEST(TurtleCommands, MovesAndTurnsIn3D)
{
    struct TCase
    {
        std::vector<std::string> Lines;
        TTolmoVector3 Position;
        TTolmoVector3 Heading;
        float Alfa, Beta;
    };
    const TCase cases[] = {
        {{"NP 50"}, {0, 5, 0}, {0, 1, 0}, 0, 0},
        {{"IDŹ -50"}, {0, -5, 0}, {0, 1, 0}, 0, 0},
        {{"IDZ 12.5"}, {0, 1.25f, 0}, {0, 1, 0}, 0, 0},
        {{"PRAWO 90", "NP 100"}, {10, 0, 0}, {1, 0, 0}, 90, 0},
        {{"PW 90", "LW 90", "NP 100"}, {0, 10, 0}, {0, 1, 0}, -90, 0},
        {{"LEWO 90", "NP 100"}, {-10, 0, 0}, {-1, 0, 0}, -90, 0},
        {{"GÓRA 90", "NP 100"}, {0, 0, 10}, {0, 0, 1}, 0, 90},
        {{"PW 30", "GR 90", "NP 100"}, {0, 0, 10}, {0, 0, 1}, 0, 90},
        {{"DÓŁ 90", "NP 100"}, {0, 0, -10}, {0, 0, -1}, 0, -90},
        {{"GORA 45", "DL 45", "PRAWO 30"}, {0, 0, 0}, {0.5f, 0.8660254f, 0}, 30, 0},
        // up, then right: the right turn is about the turtle's own (tilted) axis
        {{"GORA 90", "PRAWO 90", "NP 100"}, {10, 0, 0}, {1, 0, 0}, 90, 0},
        {{"POWTÓRZ 4 [NP 100 PW 90]"}, {0, 0, 0}, {0, 1, 0}, 90, 0},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Lines.back());
        TCommandRun run;
        run.Run(c.Lines);
        ASSERT_EQ(run.Error(), "");
        const TTolmoPathCache& turtle = run.Host.Turtle;
        ExpectVector(turtle.Position, c.Position.X, c.Position.Y, c.Position.Z);
        ExpectVector({turtle.Heading.X, turtle.Heading.Y, turtle.Heading.Z}, c.Heading.X, c.Heading.Y, c.Heading.Z);
        EXPECT_FLOAT_EQ(turtle.Alfa, c.Alfa);
        EXPECT_FLOAT_EQ(turtle.Beta, c.Beta);
    }
}

TEST(TurtleCommands, PenUpAndDownDecideWhichMovesDraw)
{
    TCommandRun run;
    run.Run({"NP 10", "PODNIEŚ", "NP 10", "OPUŚĆ", "NP 10", "POD", "NP 10", "OPU", "NP 10"});
    ASSERT_EQ(run.Error(), "");
    const TTolmoPathCache& turtle = run.Host.Turtle;
    EXPECT_EQ(turtle.PathItems.size(), 5u);
    ASSERT_EQ(turtle.DrawItems.Count(), 3);
    // the stroke after a pen-up move starts where the turtle stands
    EXPECT_EQ(turtle.DrawItems.Items(1)->AsText(), "Line [0, 20, 0][0, 0, 0] [0, 30, 0][0, 0, 0]");
    EXPECT_EQ(turtle.PenKind, pkPenDown);
}

TEST(TurtleCommands, ParameterErrorsStopTheRun)
{
    struct TCase
    {
        std::string Line;
        std::string Error;
    };
    const TCase cases[] = {
        {"NP", "2: " + ParamError(1, "NP", "Liczba")},
        {"PRAWO 'w prawo'", "2: " + ParamError(1, "PRAWO", "Liczba")},
        {"lw [1 2]", "2: " + ParamError(1, "lw", "Liczba")},
        {"GORA", "2: " + ParamError(1, "GORA", "Liczba")},
        {"DOL 'x'", "2: " + ParamError(1, "DOL", "Liczba")},
        {"KOLOR 0.5", "2: " + ParamError(1, "KOLOR", "Tekst")},
        {"KOLOR 'czerwony'", "2: " + ParamError(1, "KOLOR", "Tekst")},
        {"KOLOR 0.5 czerwony", "2: " + ParamError(1, "KOLOR", "Tekst")},
        {"KOLOR 255 0 [0]", "2: " + ParamError(3, "KOLOR", "Tekst lub Liczba")},
        {"TLO 1.5", "2: " + ParamError(1, "TLO", "Tekst")},
        {"MAT", "2: " + ParamError(1, "MAT", "Tekst")},
        {"MAT 'drewno'", "2: " + ParamError(1, "MAT", "Tekst")},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Line);
        TCommandRun run;
        run.Run({"PISZ 1", c.Line, "PISZ 2"});
        EXPECT_EQ(run.Error(), c.Error);
        EXPECT_EQ(run.Host.Output, std::vector<std::string>{"1 "});
        EXPECT_TRUE(run.Host.SoftErrors.empty());
    }
}

// KOLOR reads one to six parameters (numbers, "r, g, b" triples, colour names); KOL is the same
// command. Unreadable colours and wrong counts leave the colours and report at the line.
TEST(TurtleCommands, ColourFromOneToSixParameters)
{
    const std::string bad = "Polecenie KOLOR ma złe parametry";
    const TTolmoColour black = Rgb(0, 0, 0);
    const TTolmoColour red = Rgb(255, 0, 0);
    const TTolmoColour green = Rgb(0, 128, 0);
    const TTolmoColour blue = Rgb(0, 0, 255);
    const TTolmoColour white = Rgb(255, 255, 255);
    struct TCase
    {
        std::string Line;
        TTolmoColour Start, End;
        std::string SoftError; // at line 1
    };
    const TCase cases[] = {
        {"KOLOR 255 0 0", red, red, ""},
        {"KOLOR 16711680", red, red, ""},
        {"KOLOR czerwony", red, red, ""},
        {"KOL czerwony", red, red, ""},
        {"kolor czerwony zielony", red, green, ""},
        {"KOLOR 255 0 0 0 0 255", red, blue, ""},
        {"KOLOR 255", blue, blue, ""},
        {"KOLOR bialy", white, white, ""},
        {"KOLOR biały", white, white, ""},
        {"KOLOR '12' '-3' 0", {12 / 255.0f, -3 / 255.0f, 0}, {12 / 255.0f, -3 / 255.0f, 0}, ""},
        {"KOLOR '1' '2' '3'", Rgb(1, 2, 3), Rgb(1, 2, 3), ""},
        // four or five parameters: only the first counts
        {"KOLOR 255 0 0 zielony", blue, blue, ""},
        {"KOLOR", black, black, bad},
        {"KOLOR 255 0 0 0 0 0.5", black, black, bad},
        {"KOLOR 255 0 0.5", black, black, bad},
        {"KOLOR -1", Rgb(255, 255, 255), Rgb(255, 255, 255), ""},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Line);
        TCommandRun run;
        run.Run({c.Line});
        ASSERT_EQ(run.Error(), "");
        ExpectColour(run.Host.Turtle.StartColour, c.Start);
        ExpectColour(run.Host.Turtle.EndColour, c.End);
        if (c.SoftError.empty())
            EXPECT_TRUE(run.Host.SoftErrors.empty());
        else
            EXPECT_EQ(run.Host.SoftErrors, (std::vector<std::pair<int, std::string>>{{1, c.SoftError}}));
    }
}

// Lines drawn after KOLOR run from the first colour to the second; the run goes on after a soft
// error and the colours stay as they were.
TEST(TurtleCommands, ColoursOfTheStrokesAndSoftErrorsMidRun)
{
    TCommandRun run;
    run.Run({"KOLOR czerwony zielony", "NP 100", "KOLOR", "KOLOR 1 2 0.5", "NP 100", "PISZ 'dalej'"});
    ASSERT_EQ(run.Error(), "");
    EXPECT_EQ(run.Host.Output, std::vector<std::string>{"dalej "});
    ASSERT_EQ(run.Host.Turtle.DrawItems.Count(), 2);
    EXPECT_EQ(run.Host.Turtle.DrawItems.Items(0)->AsText(), "Line [0, 0, 0][255, 0, 0] [0, 100, 0][0, 128, 0]");
    EXPECT_EQ(run.Host.Turtle.DrawItems.Items(1)->AsText(), "Line [0, 100, 0][255, 0, 0] [0, 200, 0][0, 128, 0]");
    const std::string bad = "Polecenie KOLOR ma złe parametry";
    EXPECT_EQ(run.Host.SoftErrors, (std::vector<std::pair<int, std::string>>{{3, bad}, {4, bad}}));
}

TEST(TurtleCommands, BackgroundFromOneOrThreeParameters)
{
    const std::string bad = "Polecenie TŁO ma złe parametry";
    const TTolmoColour white = Rgb(255, 255, 255);
    struct TCase
    {
        std::string Line;
        TTolmoColour Background;
        std::string SoftError;
    };
    const TCase cases[] = {
        {"TLO 0 0 128", Rgb(0, 0, 128), ""},
        {"TŁO granatowy", Rgb(0, 0, 128), ""},
        {"TLO 255", Rgb(0, 0, 255), ""},
        {"TLO '10' 20 '30'", Rgb(10, 20, 30), ""},
        {"TLO 1 2", white, bad},
        {"TLO 1 2 3 4", white, bad},
        {"TLO", white, bad},
        {"TLO 1 2 0.5", white, bad},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Line);
        TCommandRun run;
        run.Run({c.Line});
        ASSERT_EQ(run.Error(), "");
        ExpectColour(run.Host.Turtle.BackgroundColour, c.Background);
        if (c.SoftError.empty())
            EXPECT_TRUE(run.Host.SoftErrors.empty());
        else
            EXPECT_EQ(run.Host.SoftErrors, (std::vector<std::pair<int, std::string>>{{1, c.SoftError}}));
        // the pen is not touched
        ExpectColour(run.Host.Turtle.StartColour, Rgb(0, 0, 0));
    }
}

// A square in polygon mode with red and blue pens gives one polygon whose vertices alternate
// the colours; GOTOWY closes it with a pen-down point, so the next WIELOKĄT starts another.
TEST(TurtleCommands, PolygonsWithTwoColours)
{
    TCommandRun run;
    run.Run({"KOLOR czerwony niebieski", "WIELOKĄT", "POWTÓRZ 4 [NP 100 PW 90]", "GOTOWY", "PW 45", "WK", "NP 50",
             "PW 120", "NP 50", "PW 120", "NP 50", "WKG"});
    ASSERT_EQ(run.Error(), "");
    const TTolmoPathCache& turtle = run.Host.Turtle;
    const auto polygons = Polygons(turtle);
    ASSERT_EQ(polygons.size(), 2u);
    ASSERT_EQ(polygons[0]->Vertices.size(), 4u);
    const TTolmoColour red = Rgb(255, 0, 0), blue = Rgb(0, 0, 255);
    for (size_t i = 0; i < 4; ++i)
        ExpectColour({polygons[0]->Vertices[i].R, polygons[0]->Vertices[i].G, polygons[0]->Vertices[i].B},
                     i % 2 ? blue : red);
    // the fourth move returns to the first point: its vertex is the start one again
    EXPECT_NEAR(polygons[0]->Vertices[3].X, 0.0f, kTolerance);
    EXPECT_NEAR(polygons[0]->Vertices[3].Y, 0.0f, kTolerance);
    EXPECT_EQ(polygons[1]->Vertices.size(), 3u);
    EXPECT_EQ(Lines(turtle), 2); // the closing points of GOTOWY and WKG
    EXPECT_EQ(turtle.PenKind, pkPenDown);
    EXPECT_EQ(turtle.PathItems.back().PenKind, pkPenDown);
}

TEST(TurtleCommands, ClearResetsTurtleViewAndOutput)
{
    TCommandRun run;
    run.Run({"KOLOR czerwony", "TLO czarny", "PW 30", "NP 100", "PODNIEŚ", "TOLMO.SCHOWAJ", "KAMERA.PRAWO 20",
             "KAMERA.GORA 10", "EKRAN.LEWO 5", "EKRAN.DOL 7", "EKRAN.BLIZEJ 5", "EKRAN.2D", "POKAZ.OS", "PISZ 1",
             "PISZ 2", "CZYŚĆ", "NP 10"});
    ASSERT_EQ(run.Error(), "");
    const TTolmoPathCache& turtle = run.Host.Turtle;
    ExpectVector(turtle.Position, 0, 1, 0);
    EXPECT_EQ(turtle.DrawItems.Count(), 1);
    EXPECT_EQ(turtle.DrawItems.Items(0)->AsText(), "Line [0, 0, 0][0, 0, 0] [0, 10, 0][0, 0, 0]");
    EXPECT_EQ(turtle.PenKind, pkPenDown);
    ExpectColour(turtle.BackgroundColour, Rgb(255, 255, 255));
    EXPECT_TRUE(turtle.TurtleVisible);
    EXPECT_FLOAT_EQ(turtle.Alfa, 0.0f);
    const TTolmoViewState& view = run.Host.View;
    EXPECT_EQ(view.CameraAngleX, 0);
    EXPECT_EQ(view.CameraAngleY, 0);
    EXPECT_EQ(view.ScreenOffsetX, 0);
    EXPECT_EQ(view.ScreenOffsetY, 0);
    EXPECT_DOUBLE_EQ(view.Zoom, -40.0);
    // modes are the view's own and stay
    EXPECT_TRUE(view.Mode2D);
    EXPECT_TRUE(view.Axes);
    EXPECT_TRUE(run.Host.Output.empty());
}

// MAT looks the name up in the catalogue and asks the window's list for the texture, made once;
// a name nobody knows gives no texture silently, a picture that cannot be loaded is reported and
// keeps the material chosen before; KOLOR cancels the material.
class MaterialCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Catalogue.LoadCatalogue(TOLMO_SOURCE_DIR "/data/Materiały");
        ASSERT_TRUE(Catalogue.IsTextureName("DREWNO"));
        Host.Catalogue = &Catalogue;
        Host.Textures.Loader = [this](const std::string& path, uint32_t& id) {
            Loads.push_back(std::filesystem::path(path).filename().string());
            if (FailLoads)
                return false;
            if (ThrowOnLoad)
                throw std::runtime_error("broken");
            id = NextId++;
            return true;
        };
    }

    // MAT with a material name as the executor hands it over: a command word.
    void Material(const std::string& nameUtf8, const std::string& commandName = "MAT")
    {
        auto word = std::make_unique<TTolmoCommand>();
        word->Name = Cp(nameUtf8);
        Call.Args.Clear();
        Call.Args.Add("0", word.get());
        Words.push_back(std::move(word));
        Call.Call(Cp(commandName), 4);
    }

    // Outlive the parameter list that refers to them.
    std::vector<std::unique_ptr<TTolmoCommand>> Words;
    TTextureCatalogue Catalogue;
    TFakeHost Host;
    TTolmoCommandHandler Handler{Host};
    TDirectCall Call{Handler};
    std::vector<std::string> Loads;
    uint32_t NextId = 7;
    bool FailLoads = false;
    bool ThrowOnLoad = false;
};

TEST_F(MaterialCommand, KnownNamesLoadOnceInAnyCase)
{
    Material("drewno");
    EXPECT_EQ(Host.Turtle.TextureId, 7);
    Material("DREWNO", "MATERIAŁ");
    EXPECT_EQ(Host.Turtle.TextureId, 7);
    Material("cegla", "material");
    EXPECT_EQ(Host.Turtle.TextureId, 8);
    Material("Drewno");
    EXPECT_EQ(Host.Turtle.TextureId, 7);
    EXPECT_EQ(Loads, (std::vector<std::string>{"drewno.jpg", "cegła.jpg"}));
    EXPECT_TRUE(Host.SoftErrors.empty());

    // polygons recorded from now on carry the texture, until a colour is chosen
    Host.Turtle.PenKind = pkPolygon;
    Host.Turtle.Forward(1);
    Call.Args.Clear();
    Call.Args.Add("0", new TTolmoObjectInteger(255));
    Call.Call("KOLOR");
    EXPECT_EQ(Host.Turtle.TextureId, 0);
    Host.Turtle.Forward(1);
    ASSERT_EQ(Host.Turtle.PathItems.size(), 2u);
    EXPECT_EQ(Host.Turtle.PathItems[0].TextureId, 7);
    EXPECT_EQ(Host.Turtle.PathItems[1].TextureId, 0);
}

TEST_F(MaterialCommand, UnknownNamesGiveNoTextureWithoutAMessage)
{
    Material("drewno");
    Material("beton");
    EXPECT_EQ(Host.Turtle.TextureId, 0);
    Call.Args.Clear();
    Call.Args.Add("0", new TTolmoObjectInteger(12));
    Call.Call("MAT");
    EXPECT_EQ(Host.Turtle.TextureId, 0);
    EXPECT_TRUE(Host.SoftErrors.empty());
    // without a catalogue nothing is known
    Host.Catalogue = nullptr;
    Material("cegla");
    EXPECT_EQ(Host.Turtle.TextureId, 0);
    EXPECT_TRUE(Host.SoftErrors.empty());
}

TEST_F(MaterialCommand, DamagedPicturesAreReportedAndKeepTheMaterial)
{
    Material("drewno");
    ASSERT_EQ(Host.Turtle.TextureId, 7);
    for (const bool throws : {false, true})
    {
        SCOPED_TRACE(throws);
        FailLoads = !throws;
        ThrowOnLoad = throws;
        Host.SoftErrors.clear();
        Material("cegla");
        EXPECT_EQ(Host.Turtle.TextureId, 7);
        EXPECT_EQ(Host.SoftErrors, (std::vector<std::pair<int, std::string>>{{4, "Materiał \"cegla\" jest uszkodzony!"}}));
    }
    // a failed load is tried again on the next request
    FailLoads = ThrowOnLoad = false;
    Material("cegla");
    EXPECT_EQ(Host.Turtle.TextureId, 8);
    EXPECT_EQ(Loads.size(), 4u);
}

namespace {

// Every stroke and polygon remembers the program line of the command that drew it, also from
// inside a procedure and a loop; the text forms stay as they were.
TEST(TurtleCommands, DrawItemsRememberTheLineOfTheCommandThatDrewThem)
{
    TCommandRun run;
    run.Run({"OTO BOK", "  NP 10", "  PW 90", "JUZ", "POWTORZ 2 [BOK]", "WK", "NP 10", "PW 90", "NP 10",
             "WKG", "POD NP 10 OPU", "NP 10"});
    ASSERT_EQ(run.Error(), "");
    const TTolmoDrawItems& items = run.Host.Turtle.DrawItems;
    const std::vector<int32_t> expected = {2, 2, 7, 10, 12};
    ASSERT_EQ(items.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < items.Count(); ++i)
        EXPECT_EQ(items.SourceLine(i), expected[i]) << i;
    EXPECT_NE(items.Polygon(2), nullptr);
    EXPECT_EQ(items.Items(0)->AsText(), "Line [0, 0, 0][0, 0, 0] [0, 10, 0][0, 0, 0]");
    EXPECT_EQ(items.Items(4)->AsText(), "Line [-10, 0, 0][0, 0, 0] [-20, 0, 0][0, 0, 0]");
}

} // namespace
