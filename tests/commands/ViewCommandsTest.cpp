/*
 * Tests the view commands: for each command name, how it is counted, whether it notes a graphics
 * update, and whether it forces a refresh. The tests also trace how runs of command lines move the
 * camera, screen offset, zoom, modes and turtle, when the zoom slider is told, how huge amounts
 * saturate, and how non-numeric amounts are refused. TViewState takes a snapshot of the host's
 * view plus the turtle's visibility, so a whole expected outcome is compared in one EXPECT_EQ.
 */
#include "CommandsTestSupport.h"

#include <limits>

namespace {

// kNeither leaves CommandCount at 0 with no hidden update, kCountsOnly counts one command with no
// hidden update, and kCountsAndNotes counts it and records wpGraphics in HiddenUpdates.
enum TCounting
{
    kNeither,
    kCountsOnly,
    kCountsAndNotes,
};

// The defaults match a fresh host, so an expected {} means the lines left the view as it started.
struct TViewState
{
    // Brace cases such as {0, 0, 11, -10} fill these four in this order.
    int32_t AngleX = 0, AngleY = 0, OffsetX = 0, OffsetY = 0;
    double Zoom = -40;
    bool Mode2D = false, Stereo = false, Axes = false, TurtleVisible = true;

    // The defaulted comparison checks Zoom exactly, which the -32.5 case relies on.
    friend bool operator==(const TViewState&, const TViewState&) = default;
    // Lets gtest print both states when a case fails.
    friend std::ostream& operator<<(std::ostream& out, const TViewState& s)
    {
        return out << "angles " << s.AngleX << "," << s.AngleY << " offsets " << s.OffsetX << "," << s.OffsetY
                   << " zoom " << s.Zoom << " 2D " << s.Mode2D << " stereo " << s.Stereo << " axes " << s.Axes
                   << " turtle " << s.TurtleVisible;
    }
};

TViewState StateOf(const TFakeHost& host)
{
    const TTolmoViewState& v = host.View;
    return {v.CameraAngleX, v.CameraAngleY, v.ScreenOffsetX, v.ScreenOffsetY, v.Zoom,
            v.Mode2D, v.Stereo, v.Axes, host.Turtle.TurtleVisible};
}

} // namespace

// Every name counts (or not) and notes (or not) as its family does, and every one forces the
// refresh so that the change shows at once.
TEST(ViewCommands, EveryNameCountsNotesAndForces)
{
    struct TCase
    {
        const char* Name;
        TCounting Counting;
    };
    // KAMERA.RESETUJ is the only name that neither counts nor notes, while EKRAN.RESETUJ does
    // both.
    const TCase cases[] = {
        {"KAMERA.PRAWO", kCountsAndNotes}, {"KAMERA.PW", kCountsAndNotes},   {"KAMERA.LEWO", kCountsAndNotes},
        {"KAMERA.LW", kCountsAndNotes},    {"KAMERA.GORA", kCountsAndNotes}, {"KAMERA.GR", kCountsAndNotes},
        {"KAMERA.DOL", kCountsAndNotes},   {"KAMERA.DL", kCountsAndNotes},   {"KAMERA.RESETUJ", kNeither},
        {"EKRAN.PRAWO", kCountsAndNotes},  {"EKRAN.PW", kCountsAndNotes},    {"EKRAN.LEWO", kCountsAndNotes},
        {"EKRAN.LW", kCountsAndNotes},     {"EKRAN.GORA", kCountsAndNotes},  {"EKRAN.GR", kCountsAndNotes},
        {"EKRAN.DOL", kCountsAndNotes},    {"EKRAN.DL", kCountsAndNotes},    {"EKRAN.BLIZEJ", kCountsAndNotes},
        {"EKRAN.DALEJ", kCountsAndNotes},  {"EKRAN.RESETUJ", kCountsAndNotes}, {"EKRAN.2D", kCountsOnly},
        {"EKRAN.3D", kCountsOnly},         {"EKRAN.STEREO3D", kCountsOnly},  {"POKAZ.OS", kCountsOnly},
        {"UKRYJ.OS", kCountsOnly},         {"TOLMO.SCHOWAJ", kCountsOnly},   {"TOLMO.POKAZ", kCountsOnly},
        {"POKAZ.STRUKTURE", kCountsOnly},  {"POKAZ.STOS", kCountsOnly},      {"PROGRAM.PAUZA", kCountsOnly},
        {"SZYBKOSC.RYSOWANIA", kCountsOnly},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TFakeHost host;
        TTolmoCommandHandler handler(host);
        TDirectCall call(handler);
        // Each call gets the integer 3 under the name "0", so commands that take an amount receive
        // a valid number.
        call.Args.Add("0", new TTolmoObjectInteger(3));
        call.Call(c.Name);
        EXPECT_EQ(handler.CommandCount, c.Counting == kNeither ? 0 : 1);
        EXPECT_EQ(host.HiddenUpdates, c.Counting == kCountsAndNotes ? std::vector<int>{wpGraphics} : std::vector<int>{});
        // Exactly one refresh, and its flag must be set, whichever family the name belongs to.
        ASSERT_EQ(host.Refreshes.size(), 1u);
        EXPECT_TRUE(host.Refreshes[0].second);
    }
}

TEST(ViewCommands, CameraScreenZoomModesAndTurtle)
{
    struct TCase
    {
        std::vector<std::string> Lines;
        TViewState Expected;
    };
    // KAMERA.PRAWO and PW add to AngleY and GORA adds to AngleX, with no reduction modulo 360:
    // LEWO 400 then LW -490 gives -400 + 490 = 90.
    TViewState angles;
    angles.AngleX = -10;
    angles.AngleY = 90;
    // EKRAN.GORA lowers OffsetY and DOL raises it: DOL 10 then GR 20 gives -10.
    TViewState offsets;
    offsets.OffsetX = 11;
    offsets.OffsetY = -10;
    // Each amount is rounded on its own, with halves going to the even neighbour.
    TViewState rounded;
    rounded.AngleY = 22;   // 10.5 gives 10, 11.5 gives 12
    rounded.OffsetX = -2;  // -2.5 gives -2
    rounded.AngleX = 4;    // 3.5 gives 4
    // BLIZEJ raises Zoom and DALEJ lowers it, clamped to -10 and -300: -40 + 1000 stops at -10.
    TViewState near;
    near.Zoom = -10;
    TViewState far;
    far.Zoom = -300;
    // Zoom is not rounded: -40 + 10 - 2.5 = -32.5.
    TViewState unrounded;
    unrounded.Zoom = -32.5;
    // EKRAN.RESETUJ clears the offsets and zoom but keeps the camera angles, and KAMERA.RESETUJ
    // keeps the offsets, so in the next case EKRAN.LEWO 5 cancels the earlier 5.
    TViewState reset = angles;
    reset.Zoom = -40;
    // EKRAN.2D ends stereo, and EKRAN.STEREO3D ends 2D mode.
    TViewState flat;
    flat.Mode2D = true;
    TViewState stereo;
    stereo.Stereo = true;
    stereo.Axes = true;
    TViewState hidden;
    hidden.TurtleVisible = false;
    const TCase cases[] = {
        {{"KAMERA.PRAWO 45", "KAMERA.PW 45", "KAMERA.GORA 5", "KAMERA.DL 15"}, angles},
        {{"KAMERA.LEWO 400", "KAMERA.LW -490", "KAMERA.GR -10"}, angles},
        {{"EKRAN.PRAWO 15", "EKRAN.LW 4", "EKRAN.GORA 10"}, offsets},
        {{"EKRAN.PW 11", "EKRAN.DOL 10", "EKRAN.GR 20"}, offsets},
        {{"EKRAN.DL -7", "EKRAN.GR 3", "EKRAN.LEWO 0-11"}, {0, 0, 11, -10}},
        {{"KAMERA.PRAWO 10.5", "KAMERA.PRAWO 11.5", "EKRAN.PRAWO 0-2.5", "KAMERA.GORA 3.5"}, rounded},
        {{"EKRAN.BLIZEJ 1000"}, near},
        {{"EKRAN.DALEJ 1000"}, far},
        {{"EKRAN.BLIZEJ 10", "EKRAN.DALEJ 2.5"}, unrounded},
        {{"KAMERA.PRAWO 90", "KAMERA.GORA -10", "EKRAN.PRAWO 5", "EKRAN.DOL 5", "EKRAN.BLIZEJ 5", "EKRAN.RESETUJ"},
         reset},
        {{"EKRAN.PRAWO 5", "KAMERA.PRAWO 5", "KAMERA.GORA 5", "KAMERA.RESETUJ", "EKRAN.LEWO 5"}, {}},
        {{"EKRAN.STEREO3D", "EKRAN.2D"}, flat},
        {{"EKRAN.2D", "EKRAN.3D"}, {}},
        {{"EKRAN.2D", "POKAZ.OS", "EKRAN.STEREO3D"}, stereo},
        {{"EKRAN.STEREO3D", "POKAZ.OS", "UKRYJ.OS", "EKRAN.3D"}, {}},
        {{"TOLMO.SCHOWAJ"}, hidden},
        {{"TOLMO.SCHOWAJ", "TOLMO.POKAZ"}, {}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Lines.front() + " ... " + c.Lines.back());
        TCommandRun run;
        run.Run(c.Lines);
        ASSERT_EQ(run.Error(), "");
        EXPECT_EQ(StateOf(run.Host), c.Expected);
        EXPECT_TRUE(run.Host.SoftErrors.empty());
    }
}

// EKRAN.BLIZEJ and EKRAN.DALEJ move the navigator's zoom slider; EKRAN.RESETUJ and CZYŚĆ set the
// distance directly and leave the slider where it was.
TEST(ViewCommands, ZoomSliderFollowsOnlyTheZoomCommands)
{
    TCommandRun run;
    std::vector<int> slider;
    // The slider range is the same -300 to -10 that zoom is clamped to.
    run.Host.View.OnZoomChange = [&](int value, int minimum, int maximum) {
        slider.push_back(value);
        EXPECT_EQ(minimum, -300);
        EXPECT_EQ(maximum, -10);
    };
    run.Run({"EKRAN.BLIZEJ 12.4", "EKRAN.DALEJ 500", "EKRAN.RESETUJ", "EKRAN.BLIZEJ 1", "CZYŚĆ"});
    ASSERT_EQ(run.Error(), "");
    // -40 + 12.4 = -27.6, which shows as -28. DALEJ 500 clamps to -300, and BLIZEJ 1 after the
    // reset gives -39. RESETUJ and CZYŚĆ add no entries.
    EXPECT_EQ(slider, (std::vector<int>{-28, -300, -39}));
    EXPECT_DOUBLE_EQ(run.Host.View.Zoom, -40.0);
}

// Angles and offsets accumulate without a fixed range, but never wrap round.
TEST(ViewCommands, HugeAmountsSaturate)
{
    TCommandRun run;
    // AngleY is first pushed past the int32 range and then brought down by 10^18, and OffsetX gets
    // 4e9 in total.
    run.Run({"POWTÓRZ 3 [KAMERA.PRAWO 2000000000]", "KAMERA.LEWO 1000000 * 1000000 * 1000000", "EKRAN.PRAWO 2000000000",
             "EKRAN.PRAWO 2000000000", "EKRAN.GORA 1 / 0"});
    const int32_t highest = std::numeric_limits<int32_t>::max();
    const int32_t lowest = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(run.Host.View.CameraAngleY, lowest);
    EXPECT_EQ(run.Host.View.ScreenOffsetX, highest);
    // 1 / 0 is an infinite amount
    EXPECT_EQ(run.Error(), "");
    EXPECT_EQ(run.Host.View.ScreenOffsetY, lowest);
}

TEST(ViewCommands, AmountsMustBeNumbers)
{
    const std::string ending = "\". Oczekiwano obiektu typu \"Liczba\".";
    // Each name is tried with no amount, a word and a list.
    for (const char* name : {"KAMERA.PRAWO", "KAMERA.LW", "EKRAN.GORA", "EKRAN.BLIZEJ", "EKRAN.DALEJ"})
    {
        SCOPED_TRACE(name);
        for (const std::string& parameter : {std::string(), std::string(" 'x'"), std::string(" [1]")})
        {
            TCommandRun run;
            run.Run({"PISZ 1", name + parameter, "PISZ 2"});
            // The error names the second line, where the bad command stands.
            EXPECT_EQ(run.Error(), "2: Nieprawidłowy parametr numer 1 w poleceniu \"" + std::string(name) + ending);
            // The refused command must not have moved anything.
            EXPECT_EQ(StateOf(run.Host), TViewState{});
        }
    }
}
