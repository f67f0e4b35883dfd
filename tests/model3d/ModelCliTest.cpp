// `tolmo run --model`: the examples made to be printed and a pupil's flat drawing in every
// format, each file accepted by the independent checkers; the options and the refusals.

#include <gtest/gtest.h>

#include <filesystem>

#include "ModelCheckers.h"
#include "cli/CliRunner.h"

namespace {

namespace fs = std::filesystem;

// Folder of the printable example programs in the source tree's data.
const fs::path kExamples = fs::path(TOLMO_SOURCE_DIR) / "data" / "Przykłady" / "Trójwymiarowe";

// Writes a program text into the CLI scratch folder and returns its path. It is used both inside
// tests and while the parameter values are built.
fs::path Program(const std::string& name, const std::string& text)
{
    const fs::path path = CliScratchDir() / name;
    WriteWholeFile(path, text);
    return path;
}

// Parts is the number of separate parts expected, checked both against admesh's part count and
// against the number of 3MF objects.
struct TProgramCase
{
    const char* Name;
    fs::path Path;
    int Parts;
};

class ModelOfProgram : public testing::TestWithParam<TProgramCase>
{
};

TEST_P(ModelOfProgram, EveryFormatPassesTheCheckers)
{
    const TProgramCase& program = GetParam();
    const fs::path base = CliScratchDir() / program.Name;
    // Each run writes one format, chosen by the extension given to --model. The checks below read
    // the .stl, .3mf and .glb that share this base name.
    for (const char* extension : {".stl", ".3mf", ".glb", ".obj"})
    {
        SCOPED_TRACE(extension);
        const std::string out = base.string() + extension;
        const TCliResult run = RunTolmo("run " + ShellQuote(program.Path.string()) + " --model " + ShellQuote(out));
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        // Every successful run must print text containing "Model ma " on stderr.
        EXPECT_NE(run.Err.find("Model ma "), std::string::npos) << run.Err;
        ASSERT_TRUE(fs::file_size(out) > 0);
    }
    const TAdmeshReport admesh = RunAdmesh(base.string() + ".stl");
    EXPECT_TRUE(admesh.Clean()) << "edges fixed " << admesh.EdgesFixed << ", removed " << admesh.FacetsRemoved
                                << ", added " << admesh.FacetsAdded << ", reversed " << admesh.FacetsReversed
                                << ", degenerate " << admesh.DegenerateFacets;
    EXPECT_EQ(admesh.Parts, program.Parts);
    const T3mfReport read = Read3mf(base.string() + ".3mf");
    ASSERT_TRUE(read.Read);
    // The STL and the 3MF written from the same program must hold the same number of triangles.
    EXPECT_EQ(static_cast<int>(read.Triangles), admesh.Facets);
    EXPECT_EQ(static_cast<int>(read.Objects), program.Parts);
    const TGltfReport gltf = ValidateGlb(base.string() + ".glb");
    EXPECT_TRUE(gltf.Passed) << gltf.Output;
}

// The third program is written by Program while these values are built, so its file exists before
// the case runs. Its model is expected to have 2 parts.
INSTANTIATE_TEST_SUITE_P(
    Programs, ModelOfProgram,
    testing::Values(TProgramCase{"szescian", kExamples / "Sześcian.tgo", 1},
                    TProgramCase{"sprezyna", kExamples / "Sprężyna.tgo", 1},
                    TProgramCase{"domek", Program("domek.tgo", "KOLOR czerwony\n"
                                                               "POWTÓRZ 4 [IDŹ 100 PRAWO 90]\n"
                                                               "IDŹ 100 PRAWO 30\n"
                                                               "KOLOR niebieski WIELOKĄT\n"
                                                               "POWTÓRZ 3 [IDŹ 100 PRAWO 120]\n"
                                                               "GOTOWY\n"),
                                 2}),
    [](const testing::TestParamInfo<TProgramCase>& info) { return std::string(info.param.Name); });

// Bad options are refused with exit code 64 and exactly one message line on stderr, before the
// program runs. The cases cover a size option without --model, an unsupported extension, a size
// below its range and a line width that is not a number.
TEST(ModelCli, OptionsAreCheckedBeforeTheRun)
{
    const fs::path program = Program("linia.tgo", "IDŹ 100\n");
    const std::string run = "run " + ShellQuote(program.string());
    struct TCase
    {
        std::string Options;
        std::string Message;
    };
    const TCase cases[] = {
        {" --size-mm 50", "Opcje --size-mm, --line-mm i --plate-mm wymagają opcji --model."},
        {" --model x.ply", "Model zapisuje się do pliku .3mf, .stl, .obj albo .glb."},
        {" --model x.stl --size-mm 0", "Opcja --size-mm wymaga liczby milimetrów od 5 do 2000."},
        {" --model x.stl --line-mm dużo", "Opcja --line-mm wymaga liczby milimetrów od 0.1 do 50."},
    };
    for (const TCase& c : cases)
    {
        const TCliResult result = RunTolmo(run + c.Options);
        EXPECT_EQ(result.ExitCode, 64) << c.Options;
        EXPECT_EQ(result.Err, c.Message + "\n") << c.Options;
    }
}

// --line-mm accepts a decimal comma, as in 0,4. stderr must show 40 among the model's dimensions
// and warn of the thin part, and the STL must still pass admesh.
TEST(ModelCli, SizesInMillimetresShapeTheModelAndThinLinesAreWarnedOf)
{
    const fs::path program = Program("linia.tgo", "IDŹ 100\n");
    const fs::path out = CliScratchDir() / "cienka.stl";
    const TCliResult result = RunTolmo("run " + ShellQuote(program.string()) + " --model " + ShellQuote(out.string())
                                       + " --size-mm 40 --line-mm 0,4");
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_NE(result.Err.find("× 40 ×"), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find("Najcieńsza część ma 0,4 mm — drukarka może jej nie wydrukować."), std::string::npos);
    EXPECT_TRUE(RunAdmesh(out.string()).Clean());
}

// A drawing with no line or filled polygon ends with exit code 1 and the message, and no output
// file is left behind.
TEST(ModelCli, ADrawingWithNothingToPrintIsRefused)
{
    const fs::path program = Program("pusto.tgo", "PODNIEŚ IDŹ 100\n");
    const fs::path out = CliScratchDir() / "pusto.3mf";
    const TCliResult result = RunTolmo("run " + ShellQuote(program.string()) + " --model " + ShellQuote(out.string()));
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err,
              "Na rysunku nie ma nic do wydrukowania: nie ma na nim ani linii, ani wypełnionych wielokątów.\n");
    EXPECT_FALSE(fs::exists(out));
}

} // namespace
