// `tolmo compare` and `tolmo grade`: verdicts, exit statuses, the class table, the report.
#include "CliRunner.h"

#include "cli/CliCommon.h"
#include "exercises/ExerciseFile.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Class folder in the source tree that the grade tests read; its pupil files are the rows of the
// expected tables below.
const fs::path kClass = fs::path(TOLMO_SOURCE_DIR) / "tests/cli/klasa";

// Quotes a path for the shell, so names with spaces such as "nie ma ucznia.tgo" stay one argument.
std::string Quoted(const fs::path& path)
{
    return ShellQuote(path.string());
}

// The square of side 10 (NP 100 four times) drawn up and to the right from the origin.
TExercise SquareExercise()
{
    TExercise exercise;
    // The angle brackets and the bold markers are checked in the grade report: escaped in the
    // title, turned into <b> in the text.
    exercise.Title = "Kwadrat <100>";
    exercise.Text = "Narysuj **kwadrat**.";
    // Corners in drawing order; stroke i joins corner i to corner (i + 1) % 4, so the fourth
    // stroke returns from corner 3 to corner 0 and closes the square.
    const TTolmoVector3 corners[] = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}};
    for (int i = 0; i < 4; ++i)
        exercise.Expected.Strokes.push_back({corners[i], corners[(i + 1) % 4], {}, {}, 0});
    return exercise;
}

fs::path ScratchExercise(const std::string& name, const TExercise& exercise)
{
    const fs::path path = CliScratchDir() / name;
    EXPECT_TRUE(WriteExerciseFile(path.string(), exercise));
    return path;
}

// One compare run: pupil program text, extra options, expected exit status and both streams; a
// null Out or Err skips checking that stream.
struct TCompareCase
{
    const char* Program;
    const char* Options;
    int ExitCode;
    const char* Out;
    const char* Err;
};

TEST(CompareCommand, TellsWhetherTheDrawingMatchesAndWhereNot)
{
    const fs::path exercise = ScratchExercise("kwadrat.tzad", SquareExercise());
    // The same square given as a teacher's program, with CR LF ends, so each case is checked
    // against both kinds of pattern with the same expectations.
    const std::string teacher = ScratchProgram("wzor.tgo", "POWTÓRZ 4 [NP 100 PRAWO 90]\r\n");
    // The first case starts turned and goes left, showing that drawing order and direction do not
    // matter. The :nic case has a null Err, so only its status and empty output are checked.
    const std::vector<TCompareCase> cases = {
        {"PRAWO 90\nPOWTÓRZ 4 [NP 100 LEWO 90]\n", "", 0, "Rysunek zgadza się z wzorem.\n", ""},
        {"POWTÓRZ 3 [NP 100 PRAWO 90]\nNP 99\n", "", 1,
         "Rysunek różni się od wzoru: brakuje 1 odcinka, 0 jest zbędnych.\n"
         "w lewym dolnym rogu rysunku brakuje odcinka długiego na 1 krok w kolorze czarnym\n",
         ""},
        {"POWTÓRZ 4 [NP 100 PRAWO 90]\nPRAWO 45 NP 50\nNP -50\n", "", 1,
         "Rysunek różni się od wzoru: brakuje 0 odcinków, 1 jest zbędny.\n"
         "w lewym dolnym rogu rysunku jest zbędny odcinek długi na 50 kroków w kolorze czarnym, linia 2\n",
         ""},
        // A looser tolerance forgives the short side; colours and position can be let go.
        {"POWTÓRZ 3 [NP 100 PRAWO 90]\nNP 99\n", "--tolerance 0.2", 0, "Rysunek zgadza się z wzorem.\n", ""},
        {"KOLOR czerwony\nPOWTÓRZ 3 [NP 100 PRAWO 90]\n", "", 1,
         "Rysunek różni się od wzoru: brakuje 1 odcinka, 0 jest zbędnych, 3 mają inny kolor.\n"
         "na dole rysunku brakuje odcinka długiego na 100 kroków w kolorze czarnym\n"
         "z lewej strony rysunku odcinek długi na 100 kroków ma inny kolor niż we wzorze (czerwony zamiast czarnego), linia 2\n"
         "z prawej strony rysunku odcinek długi na 100 kroków ma inny kolor niż we wzorze (czerwony zamiast czarnego), linia 2\n"
         "u góry rysunku odcinek długi na 100 kroków ma inny kolor niż we wzorze (czerwony zamiast czarnego), linia 2\n",
         ""},
        {"KOLOR czerwony\nPOWTÓRZ 4 [NP 100 PRAWO 90]\n", "--no-colours", 0, "Rysunek zgadza się z wzorem.\n", ""},
        {"POD NP 300 OPU\nPOWTÓRZ 4 [NP 100 PRAWO 90]\n", "--anywhere", 0, "Rysunek zgadza się z wzorem.\n", ""},
        // Programs that do not come to an end give the statuses of `run`.
        {"POWTÓRZ 4 [NP 100 PRAWO 90\n", "", 2, "", "linia 1: Błąd składni, linia 1.\n"},
        {"NP 100\nNP :nic\n", "", 2, "", nullptr},
        {"POWTÓRZ 10000000 [PRAWO 1]\n", "", 2, "", "program nie kończy się (za dużo poleceń)\n"},
    };
    // Every case overwrites the same uczen.tgo before it runs.
    for (const TCompareCase& c : cases)
    {
        const std::string program = ScratchProgram("uczen.tgo", c.Program);
        for (const std::string& expected : {Quoted(exercise), teacher})
        {
            SCOPED_TRACE(std::string(c.Program) + " " + c.Options + " against " + expected);
            // The options come after both files on the command line.
            const TCliResult result = RunTolmo("compare " + program + " " + expected + " " + c.Options);
            EXPECT_EQ(result.ExitCode, c.ExitCode);
            if (c.Out)
            {
                EXPECT_EQ(result.Out, c.Out);
            }
            if (c.Err)
            {
                EXPECT_EQ(result.Err, c.Err);
            }
        }
    }
}

TEST(CompareCommand, ExercisesSetTheirOwnOptions)
{
    TExercise loose = SquareExercise();
    // Colours and position are switched off in the file itself, so the red square drawn after a
    // pen-up move matches. Adding --colours on the command line turns colours back on and gives
    // status 1.
    loose.Options = {.ColoursMatter = false, .PositionMatters = false, .Tolerance = 0.05f};
    const fs::path exercise = ScratchExercise("luzny.tzad", loose);
    const std::string program = ScratchProgram("czerwony.tgo", "POD NP 30 OPU KOLOR czerwony\nPOWTÓRZ 4 [NP 100 PRAWO 90]\n");
    EXPECT_EQ(RunTolmo("compare " + program + " " + Quoted(exercise)).ExitCode, 0);
    // The command line has the last word.
    EXPECT_EQ(RunTolmo("compare " + program + " " + Quoted(exercise) + " --colours").ExitCode, 1);
}

TEST(CompareCommand, WrongUseAndUnreadableFiles)
{
    const fs::path exercise = ScratchExercise("dobre.tzad", SquareExercise());
    const std::string program = ScratchProgram("kwadrat.tgo", "POWTÓRZ 4 [NP 100 PRAWO 90]\n");
    // Without its pattern the command says how it is used.
    const TCliResult alone = RunTolmo("compare " + program);
    EXPECT_EQ(alone.ExitCode, kExitUsage);
    EXPECT_EQ(alone.Out, "");
    EXPECT_NE(alone.Err.find("tolmo compare PROGRAM WZÓR"), std::string::npos) << alone.Err;
    // A tolerance that is not a number, or that is negative, is a usage error just like a missing
    // argument.
    EXPECT_EQ(RunTolmo("compare " + program + " " + Quoted(exercise) + " --tolerance zero").ExitCode, kExitUsage);
    EXPECT_EQ(RunTolmo("compare " + program + " " + Quoted(exercise) + " --tolerance -1").ExitCode, kExitUsage);
    // A pupil file that does not exist gives the no-input status, not a usage error.
    EXPECT_EQ(RunTolmo("compare " + Quoted(CliScratchDir() / "nie ma ucznia.tgo") + " " + Quoted(exercise)).ExitCode,
              kExitNoInput);

    // A damaged exercise is told by name and nothing is run.
    const auto bytes = EncodeExercise(SquareExercise());
    std::string damaged(bytes.begin(), bytes.end());
    // Flips some bits of the middle byte of a valid encoding, so the file has the right length but
    // no longer decodes.
    damaged[damaged.size() / 2] ^= 0x55;
    WriteWholeFile(CliScratchDir() / "Zepsute zadanie.tzad", damaged);
    const TCliResult result =
        RunTolmo("compare " + program + " " + Quoted(CliScratchDir() / "Zepsute zadanie.tzad"));
    EXPECT_EQ(result.ExitCode, 3);
    EXPECT_EQ(result.Out, "");
    // The message names the file without its folder.
    EXPECT_EQ(result.Err, "Nie można otworzyć zadania Zepsute zadanie.tzad\n");
    // grade refuses the damaged exercise with the same status 3 before it reads the class.
    EXPECT_EQ(RunTolmo("grade " + Quoted(CliScratchDir() / "Zepsute zadanie.tzad") + " " + Quoted(kClass)).ExitCode, 3);
}

// Pixels of the picture that are clearly of the colour (within 40 in each channel).
int PixelsNear(const std::vector<uint8_t>& rgb, int r, int g, int b)
{
    int count = 0;
    // Steps three bytes per pixel (R, G, B); the i + 2 bound skips an incomplete last pixel.
    // Differences are taken as int, so (230, 20, 10) counts as near red (255, 0, 0), since 25, 20
    // and 10 are all below 40.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        if (std::abs(rgb[i] - r) < 40 && std::abs(rgb[i + 1] - g) < 40 && std::abs(rgb[i + 2] - b) < 40)
            ++count;
    return count;
}

// Decodes the base64 text by hand, then the PNG with the libpng simplified API into packed RGB
// bytes; any failure gives an empty vector, which the grade test asserts against.
std::vector<uint8_t> DecodePngBase64(const std::string& text)
{
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    int count = 0;
    // Decoding ends at the first '=' padding or any character outside the alphabet.
    for (const char ch : text)
    {
        const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const char* at = std::strchr(digits, ch);
        if (ch == '=' || !at)
            break;
        // Each character adds 6 bits, and a byte is sent out once 8 are waiting. For "TQ", T (19)
        // leaves 6 bits waiting; Q (16) makes bits 1232 and count 12, which drops to 4, and 1232
        // >> 4 sends out byte 77.
        bits = bits << 6 | static_cast<uint32_t>(at - digits);
        if ((count += 6) >= 8)
        {
            count -= 8;
            bytes.push_back(static_cast<uint8_t>(bits >> count));
        }
    }
    png_image image{};
    // The simplified API requires a zeroed png_image with its version set before reading the
    // header.
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> rgb;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return rgb;
    // RGB makes each pixel three bytes, the layout PixelsNear walks; a stride of 0 below means
    // tightly packed rows.
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        rgb.clear();
    return rgb;
}

TEST(GradeCommand, GradesAClassIntoATableAndAReport)
{
    const fs::path exercise = ScratchExercise("kwadrat.tzad", SquareExercise());
    const fs::path report = CliScratchDir() / "raport.html";
    const TCliResult result = RunTolmo("grade " + Quoted(exercise) + " " + Quoted(kClass) + " --report " + Quoted(report));
    // Status 0 even though some pupils fail, since the table itself is the result.
    EXPECT_EQ(result.ExitCode, 0);
    // Standard error is no terminal here: no progress bar.
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(result.Out,
              "Plik        Wynik           Brakuje  Zbędne  Inny kolor  Błąd\n"
              "ala.tgo     zgadza się      0        0       0\n"
              "bartek.tgo  różni się       1        0       0\n"
              "celina.tgo  błąd składni    -        -       -           linia 1: Błąd składni, linia 1.\n"
              "darek.tgo   nie kończy się  -        -       -           program nie kończy się (za dużo poleceń)\n"
              "ewa.tgo     różni się       0        1       0\n"
              "filip.tgo   różni się       0        0       4\n"
              "Zgodnych z wzorem: 1 z 6.\n");

    const std::string html = ReadWholeFile(report);
    // The task, escaped, and every program's text, escaped and numbered by line.
    EXPECT_NE(html.find("<title>Raport: Kwadrat &lt;100&gt;</title>"), std::string::npos);
    EXPECT_NE(html.find("Narysuj <b>kwadrat</b>."), std::string::npos);
    EXPECT_NE(html.find("<span class=\"ln\">   1</span> ; &lt;b&gt;Ewa&lt;/b&gt; &amp; &quot;daszek&quot;"), std::string::npos);
    // No raw <b>Ewa anywhere shows that the pupil's comment was escaped rather than passed through
    // as markup.
    EXPECT_EQ(html.find("<b>Ewa"), std::string::npos);
    EXPECT_NE(html.find("w lewym dolnym rogu rysunku jest zbędny odcinek długi na 50 kroków w kolorze czarnym, linia 4"),
              std::string::npos);
    EXPECT_NE(html.find("<li class=\"recoloured\">z lewej strony rysunku odcinek długi na 100 kroków ma inny kolor niż we "
                        "wzorze (czerwony zamiast czarnego), linia 3</li>"),
              std::string::npos);

    // The expected picture, then a pair for every program that drew (all but celina's).
    const std::regex picture("data:image/png;base64,([A-Za-z0-9+/=]+)");
    // Index 0 is the expected picture, then two per pupil in table order: ala 1–2, bartek 3–4,
    // darek 5–6, ewa 7–8, filip 9–10. darek's program never ends, yet it still has a pair.
    std::vector<std::vector<uint8_t>> pictures;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), picture); it != std::sregex_iterator(); ++it)
        pictures.push_back(DecodePngBase64((*it)[1].str()));
    // ASSERT rather than EXPECT, because the fixed indices below would read out of range if the
    // count were wrong.
    ASSERT_EQ(pictures.size(), 1u + 2 * 5);
    for (const auto& rgb : pictures)
        ASSERT_FALSE(rgb.empty());
    // Black strokes on white everywhere; red dashes only where bartek left a piece out, orange
    // only where ewa drew more, violet where filip drew in red.
    const int red = PixelsNear(pictures[3], 255, 0, 0);
    const int orange = PixelsNear(pictures[7], 255, 140, 0);
    EXPECT_GT(PixelsNear(pictures[0], 0, 0, 0), 400);
    EXPECT_GT(red, 0);
    EXPECT_GT(orange, 20);
    // ala's drawing matched, so her first picture holds neither red nor orange.
    EXPECT_EQ(PixelsNear(pictures[1], 255, 0, 0) + PixelsNear(pictures[1], 255, 140, 0), 0);
    EXPECT_EQ(PixelsNear(pictures[7], 255, 0, 0), 0);
    EXPECT_GT(PixelsNear(pictures[9], 153, 0, 204), 400);
    EXPECT_EQ(PixelsNear(pictures[9], 255, 140, 0), 0);
}

// Pupils graded side by side each have the whole list-item limit of a run: six programs that each
// hold a list of two and a half million items match on their own, and the class gets the same,
// all-matching table every time it is graded.
TEST(GradeCommand, TheSameClassGetsTheSameTableEveryTime)
{
    const fs::path exercise = ScratchExercise("kwadrat.tzad", SquareExercise());
    const fs::path folder = CliScratchDir() / "klasa z listami";
    fs::create_directories(folder);
    // w gets 1000 items, then l gets w 2500 times, 2500000 items in all, before the square is
    // drawn.
    const std::string program = "PRZYPISZ \"w []\n"
                                "POWTÓRZ 1000 [LISTA.DODAJ \"w 1]\n"
                                "PRZYPISZ \"l []\n"
                                "POWTÓRZ 2500 [LISTA.DODAJ \"l :w]\n"
                                "POWTÓRZ 4 [NP 100 PRAWO 90]\n";
    std::string table = "Plik        Wynik       Brakuje  Zbędne  Inny kolor  Błąd\n";
    for (int pupil = 1; pupil <= 6; ++pupil)
    {
        const std::string name = "uczen" + std::to_string(pupil) + ".tgo";
        WriteWholeFile(folder / name, program);
        table += name + "  zgadza się  0        0       0\n";
    }
    table += "Zgodnych z wzorem: 6 z 6.\n";
    // One pupil compared on its own first, so a failure in grading can be told apart from one that
    // occurs alone.
    EXPECT_EQ(RunTolmo("compare " + Quoted(folder / "uczen1.tgo") + " " + Quoted(exercise)).ExitCode, kExitOk);
    // Three rounds, each expected to give the identical table.
    for (int round = 1; round <= 3; ++round)
    {
        SCOPED_TRACE(round);
        const TCliResult result = RunTolmo("grade " + Quoted(exercise) + " " + Quoted(folder));
        EXPECT_EQ(result.ExitCode, kExitOk);
        EXPECT_EQ(result.Err, "");
        EXPECT_EQ(result.Out, table);
    }
}

TEST(GradeCommand, MissingFolder)
{
    const fs::path exercise = ScratchExercise("kwadrat.tzad", SquareExercise());
    const TCliResult result = RunTolmo("grade " + Quoted(exercise) + " " + Quoted(CliScratchDir() / "nie ma"));
    EXPECT_EQ(result.ExitCode, kExitNoInput);
    // No table is printed when the class folder is missing.
    EXPECT_EQ(result.Out, "");
}

// A comparison that runs out of memory (or fails otherwise) is that pupil's failure: the rest of
// the class is graded as usual and the teacher still gets the whole table and report.
TEST(GradeCommand, APupilWhoseDrawingCannotBeCheckedIsReportedWithTheRest)
{
    const fs::path exercise = ScratchExercise("kwadrat.tzad", SquareExercise());
    // The folder name holds spaces and a non-ASCII letter, which the quoting must carry through
    // the shell.
    const fs::path folder = CliScratchDir() / "klasa z brakiem pami\u0119ci";
    fs::create_directories(folder);
    WriteWholeFile(folder / "ala.tgo", "POWTÓRZ 4 [NP 100 PRAWO 90]\n");
    // bartek draws only three sides, so in the second case he still shows up as different, with 1
    // missing.
    WriteWholeFile(folder / "bartek.tgo", "POWTÓRZ 3 [NP 100 PRAWO 90]\n");
    struct TCase
    {
        const char* Failure;
        const char* Table;
        const char* Reason;
    };
    const TCase cases[] = {
        {"memory:bartek.tgo",
         "Plik        Wynik             Brakuje  Zbędne  Inny kolor  Błąd\n"
         "ala.tgo     zgadza się        0        0       0\n"
         "bartek.tgo  błąd w programie  -        -       -           Za mało pamięci, by sprawdzić ten rysunek.\n"
         "Zgodnych z wzorem: 1 z 2.\n",
         "Za mało pamięci, by sprawdzić ten rysunek."},
        {"other:ala.tgo",
         "Plik        Wynik             Brakuje  Zbędne  Inny kolor  Błąd\n"
         "ala.tgo     błąd w programie  -        -       -           Wystąpił błąd wewnętrzny, nie udało się sprawdzić tego rysunku.\n"
         "bartek.tgo  różni się         1        0       0\n"
         "Zgodnych z wzorem: 0 z 2.\n",
         "Wystąpił błąd wewnętrzny, nie udało się sprawdzić tego rysunku."},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Failure);
        const fs::path report = CliScratchDir() / "raport-pamiec.html";
        // Removing the previous case's report keeps its content from satisfying this case's
        // checks.
        fs::remove(report);
        const TCliResult result =
            RunTolmo("grade " + Quoted(exercise) + " " + Quoted(folder) + " --report " + Quoted(report),
                     std::string("TOLMO_COMPARE_FAILS_FOR_TEST=") + c.Failure + " ");
        EXPECT_EQ(result.ExitCode, 0);
        EXPECT_EQ(result.Err, "");
        EXPECT_EQ(result.Out, c.Table);
        const std::string html = ReadWholeFile(report);
        // Every pupil appears in the report, including the one whose check failed, and the failure
        // reason stands in its own paragraph.
        EXPECT_NE(html.find(">ala.tgo</a>"), std::string::npos);
        EXPECT_NE(html.find(">bartek.tgo</a>"), std::string::npos);
        EXPECT_NE(html.find(std::string("<p>") + c.Reason + "</p>"), std::string::npos);
    }
}

// Out of memory while comparing is a failure of the run, told in a sentence, never a crash.
TEST(CompareCommand, AComparisonThatCannotBeMadeIsToldNotCrashed)
{
    const fs::path exercise = ScratchExercise("kwadrat.tzad", SquareExercise());
    const std::string program = ScratchProgram("pelny.tgo", "POWTÓRZ 4 [NP 100 PRAWO 90]\n");
    const std::pair<const char*, const char*> cases[] = {
        {"memory:pelny.tgo", "Za mało pamięci, by sprawdzić ten rysunek.\n"},
        {"other:pelny.tgo", "Wystąpił błąd wewnętrzny, nie udało się sprawdzić tego rysunku.\n"},
    };
    for (const auto& [failure, message] : cases)
    {
        SCOPED_TRACE(failure);
        const TCliResult result = RunTolmo("compare " + program + " " + Quoted(exercise),
                                           std::string("TOLMO_COMPARE_FAILS_FOR_TEST=") + failure + " ");
        // The failures that grade shows as a row become the run-error status here, with the
        // sentence on standard error.
        EXPECT_EQ(result.ExitCode, kExitRunError);
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, message);
    }
    // Another pupil's program is compared as usual.
    EXPECT_EQ(RunTolmo("compare " + program + " " + Quoted(exercise), "TOLMO_COMPARE_FAILS_FOR_TEST=memory:inny.tgo ")
                  .ExitCode,
              kExitOk);
}

// Every shipped exercise is solved by its teacher's program, and not by just any stroke.
TEST(ShippedExercises, TheirOwnSolutionsMatch)
{
    const fs::path sources = fs::path(TOLMO_SOURCE_DIR) / "tools/exercises/zadania";
    const fs::path shipped = fs::path(TOLMO_BIN_DIR) / "Zadania";
    int found = 0;
    // Each subfolder of the exercise sources must have a built .tzad of the same name beside the
    // binary. Its rozwiazanie.tgo must match it, and a single NP 10 must not.
    for (const auto& entry : fs::directory_iterator(sources))
    {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const fs::path exercise = shipped / (name + ".tzad");
        ASSERT_TRUE(fs::exists(exercise));
        const TCliResult solved = RunTolmo("compare " + Quoted(entry.path() / "rozwiazanie.tgo") + " " + Quoted(exercise));
        EXPECT_EQ(solved.ExitCode, 0) << solved.Out << solved.Err;
        const std::string unsolved = ScratchProgram("krotki.tgo", "NP 10\n");
        EXPECT_EQ(RunTolmo("compare " + unsolved + " " + Quoted(exercise)).ExitCode, 1);
        ++found;
    }
    // Requires at least one exercise, so an empty sources folder cannot pass without checking
    // anything.
    EXPECT_GT(found, 0);
}

} // namespace
