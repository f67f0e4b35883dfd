/*
 * Builds printable models from turtle drawings made directly on a TTolmoPathCache and checks them
 * with CheckMesh and the independent checkers. Each drawing goes from the drawing function through
 * PrintSceneFromDrawItems and BuildPrintModel to WriteModelFile. admesh, lib3mf and the glTF
 * validator then read back the written STL, 3MF and GLB. Separate tests pin single models: a
 * closed solid, laying flat, sizes in millimetres, tube sides, empty drawings, texture pictures
 * and the summary's warnings. Files are written to a tolmo_model3d folder under the test temp
 * directory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>

#include "ModelCheckers.h"
#include "graphics/TextureImage.h"
#include "graphics/TolmoPathCache.h"
#include "model3d/MeshCheck.h"
#include "model3d/ModelFormat.h"
#include "model3d/ModelWriters.h"
#include "model3d/PrintModelBuilder.h"
#include "model3d/PrintSummary.h"
#include "text/Encoding.h"

namespace {

namespace fs = std::filesystem;

// Drawings made the way the commands make them: NP moves by a tenth of its argument.
void Go(TTolmoPathCache& t, float steps)
{
    // Dividing by 10 matches the commands, so Go(t, 100) moves 10 turtle units.
    t.Forward(steps / 10.0f);
}

void Colour(TTolmoPathCache& t, float r, float g, float b)
{
    // Start and end colour are set together so that a line keeps one colour along its length.
    t.StartColour = t.EndColour = {r, g, b};
}

// WIELOKĄT ... GOTOWY around a square, turning right or up.
void FilledSquare(TTolmoPathCache& t, float side, bool up)
{
    // Points drawn under pkPolygon form the outline. Switching back to pen down and moving 0 ends
    // the polygon at its first corner after the fourth turn.
    t.PenKind = pkPolygon;
    for (int i = 0; i < 4; ++i)
    {
        Go(t, side);
        up ? t.Pitch(90) : t.Turn(90);
    }
    t.PenKind = pkPenDown;
    t.Forward(0.0f);
}

// Moves without drawing: x to the right, y up the screen, z towards the viewer.
void Shift(TTolmoPathCache& t, float x, float y, float z)
{
    // The pen stays up for the whole move, so nothing is drawn. Each axis is reached by turning or
    // pitching 90, moving, then turning back, so the heading is unchanged afterwards.
    t.PenKind = pkPenUp;
    t.Turn(90), Go(t, x), t.Turn(-90);
    Go(t, y);
    t.Pitch(90), Go(t, z), t.Pitch(-90);
    t.PenKind = pkPenDown;
}

void Cube(TTolmoPathCache& t)
{
    // The side is 140 steps, and the first Shift puts the cube's centre at the start point. The
    // later Shifts reach the corner of each face, and Turn or Pitch picks its plane: six faces in
    // six colours.
    const float a = 140;
    Shift(t, -a / 2, -a / 2, -a / 2);
    Colour(t, 1, 0, 0), FilledSquare(t, a, false);
    Colour(t, 0, 1, 0), FilledSquare(t, a, true);
    Shift(t, a, 0, 0);
    Colour(t, 0, 0, 1), FilledSquare(t, a, true);
    Shift(t, -a, 0, 0);
    t.Turn(90), Colour(t, 1, 1, 0), FilledSquare(t, a, true), t.Turn(-90);
    Shift(t, 0, a, 0);
    t.Turn(90), Colour(t, 1, 0.5f, 0), FilledSquare(t, a, true), t.Turn(-90);
    Shift(t, 0, -a, a);
    Colour(t, 0.5f, 0, 1), FilledSquare(t, a, false);
}

// The cube without its front: the walls do not close a volume, so each stays a plate.
void OpenBox(TTolmoPathCache& t)
{
    // The cube is drawn and converted to a scene, and its fills are replayed into the reset
    // turtle. All fills are replayed except the last, the (0.5, 0, 1) face that Cube draws last.
    Cube(t);
    const TPrintScene all = PrintSceneFromDrawItems(t.DrawItems);
    t.Reset();
    for (size_t f = 0; f + 1 < all.Fills.size(); ++f)
    {
        t.PenKind = pkPolygon;
        for (const TTolmoVector3& p : all.Fills[f].Outline)
            t.AddItem({p, {}, {}, pkPolygon, 0});
        t.PenKind = pkPenDown;
        t.AddItem({all.Fills[f].Outline.back(), {}, {}, pkPenDown, 0});
    }
}

void Spring(TTolmoPathCache& t)
{
    // 216 steps with a turn of 10 each add up to 2160 degrees, six whole turns. Each step pitches
    // by 5 before moving and back after, and the colour runs from red at step 0 to blue at step
    // 215.
    t.Pitch(-90);
    for (int i = 0; i < 216; ++i)
    {
        Colour(t, 1 - i / 215.0f, 0.15f, i / 215.0f);
        t.Pitch(5), Go(t, 12), t.Pitch(-5), t.Turn(10);
    }
}

// Expected result of one drawing: the number of model pieces, GroupCount, and whether the model is
// laid flat.
struct TDrawingCase
{
    const char* Name;
    std::function<void(TTolmoPathCache&)> Draw;
    size_t Pieces;
    uint32_t Groups;
    bool Flat;
};

// Later tests pick rows by index (kDrawings[0], [1] and [10]), so inserting or reordering rows
// changes what those tests build.
const TDrawingCase kDrawings[] = {
    {"jedna_linia", [](TTolmoPathCache& t) { Go(t, 100); }, 1, 1, true},
    {"kwadrat", [](TTolmoPathCache& t) { for (int i = 0; i < 4; ++i) Go(t, 100), t.Turn(90); }, 1, 1, true},
    {"spirala", [](TTolmoPathCache& t) { for (int i = 1; i <= 40; ++i) Go(t, 5.0f * i), t.Turn(91); }, 1, 1, true},
    {"gwiazda", [](TTolmoPathCache& t) { for (int i = 0; i < 5; ++i) Go(t, 200), t.Turn(144); }, 5, 1, true},
    {"sprezyna", Spring, 1, 1, false},
    {"szescian", Cube, 1, 1, false},
    {"otwarte_pudelko", OpenBox, 5, 1, false},
    {"plaski_wielokat", [](TTolmoPathCache& t) {
         t.PenKind = pkPolygon;
         for (int i = 0; i < 6; ++i) Go(t, 80), t.Turn(60);
         t.PenKind = pkPenDown;
         t.Forward(0);
     }, 1, 1, true},
    {"linia_zerowa", [](TTolmoPathCache& t) { Go(t, 0); Go(t, 100); Go(t, 0); t.Turn(90); Go(t, 50); }, 1, 1, true},
    {"dwie_linie_jedna_na_drugiej", [](TTolmoPathCache& t) {
         Go(t, 100);
         t.PenKind = pkPenUp, Go(t, -100), t.PenKind = pkPenDown;
         Go(t, 100);
     }, 1, 1, true},
    {"dwa_osobne_kwadraty", [](TTolmoPathCache& t) {
         for (int i = 0; i < 4; ++i) Go(t, 50), t.Turn(90);
         Shift(t, 200, 0, 0);
         for (int i = 0; i < 4; ++i) Go(t, 50), t.Turn(90);
     }, 2, 2, true},
};

fs::path OutputFolder()
{
    const fs::path folder = fs::path(testing::TempDir()) / "tolmo_model3d";
    // create_directories does nothing when the folder already exists, so every call can create it.
    fs::create_directories(folder);
    return folder;
}

TPrintModel ModelOf(const std::function<void(TTolmoPathCache&)>& draw, const TPrintOptions& options = {})
{
    // A fresh turtle per call keeps the drawings from sharing any state.
    TTolmoPathCache turtle;
    draw(turtle);
    return BuildPrintModel(PrintSceneFromDrawItems(turtle.DrawItems), options);
}

class DrawingTable : public testing::TestWithParam<TDrawingCase>
{
};

TEST_P(DrawingTable, BecomesSoundPiecesThatTheIndependentCheckersAccept)
{
    const TDrawingCase& drawing = GetParam();
    const TPrintModel model = ModelOf(drawing.Draw);
    // Asserted rather than expected, so the per-piece loop and the part-count checks below work on
    // a model of the expected shape.
    ASSERT_EQ(model.Pieces.size(), drawing.Pieces);
    EXPECT_EQ(model.GroupCount, drawing.Groups);
    EXPECT_EQ(model.LaidFlat, drawing.Flat);
    for (size_t i = 0; i < model.Pieces.size(); ++i)
    {
        // Every piece must be sound. The message lists each count that can make a piece unsound.
        const TMeshReport report = CheckMesh(model.Pieces[i].Mesh);
        EXPECT_TRUE(report.Sound()) << "piece " << i << ": open " << report.OpenEdges << ", overused "
                                    << report.OverusedEdges << ", misoriented " << report.MisorientedEdges
                                    << ", degenerate " << report.DegenerateTriangles << ", duplicate "
                                    << report.DuplicateTriangles << ", volume " << report.Volume;
    }

    const fs::path base = OutputFolder() / drawing.Name;
    std::string error;
    ASSERT_TRUE(WriteModelFile(model, base.string() + ".stl", error)) << error;
    const TAdmeshReport admesh = RunAdmesh(base.string() + ".stl");
    EXPECT_TRUE(admesh.Clean()) << "disconnected " << admesh.DisconnectedFacets << ", degenerate "
                                << admesh.DegenerateFacets << ", edges fixed " << admesh.EdgesFixed << ", removed "
                                << admesh.FacetsRemoved << ", added " << admesh.FacetsAdded << ", reversed "
                                << admesh.FacetsReversed << ", backwards " << admesh.BackwardsEdges;
    // admesh's facet and part counts must equal what the model holds, so the STL writer neither
    // drops nor merges anything.
    EXPECT_EQ(admesh.Facets, static_cast<int>(model.TriangleCount()));
    EXPECT_EQ(admesh.Parts, static_cast<int>(model.Pieces.size()));

    ASSERT_TRUE(WriteModelFile(model, base.string() + ".3mf", error)) << error;
    const T3mfReport read = Read3mf(base.string() + ".3mf");
    ASSERT_TRUE(read.Read);
    EXPECT_EQ(read.Objects, model.Pieces.size());
    EXPECT_EQ(read.Triangles, model.TriangleCount());
    // These are the colours expected from the model, one per triangle in piece order. Each channel
    // is scaled to a byte with rounding, so 0.5 gives lround(127.5) = 128, and packed as 0xRRGGBB,
    // the same way Read3mf packs them.
    std::vector<unsigned> expected;
    for (const auto& piece : model.Pieces)
        for (uint16_t m : piece.Mesh.TriangleMaterial)
        {
            const TTolmoColour& c = model.Materials[m].Colour;
            auto byte = [](float v) { return static_cast<unsigned>(std::lround(v * 255.0f)); };
            expected.push_back(byte(c.R) << 16 | byte(c.G) << 8 | byte(c.B));
        }
    EXPECT_EQ(read.TriangleColours, expected);

    ASSERT_TRUE(WriteModelFile(model, base.string() + ".glb", error)) << error;
    const TGltfReport gltf = ValidateGlb(base.string() + ".glb");
    EXPECT_TRUE(gltf.Passed) << gltf.Output;

    ASSERT_TRUE(WriteModelFile(model, base.string() + ".obj", error)) << error;
    // Writing OBJ must also leave a .mtl material file beside the model with the same base name.
    EXPECT_TRUE(fs::exists(base.string() + ".mtl"));
}

INSTANTIATE_TEST_SUITE_P(Drawings, DrawingTable, testing::ValuesIn(kDrawings),
                         [](const testing::TestParamInfo<TDrawingCase>& info) { return std::string(info.param.Name); });

// Six fills that close a box become one Solid piece of 12 triangles, two per face, and keep one
// material per face colour.
TEST(PrintModel, CubeOfSixFillsIsOneSolidKeepingTheColoursOfItsFaces)
{
    const TPrintModel model = ModelOf(Cube);
    ASSERT_EQ(model.Pieces.size(), 1u);
    EXPECT_EQ(model.Pieces[0].Kind, TPrintPieceKind::Solid);
    EXPECT_EQ(model.Pieces[0].Mesh.Triangles.size(), 12u);
    const std::set<uint16_t> colours(model.Pieces[0].Mesh.TriangleMaterial.begin(),
                                     model.Pieces[0].Mesh.TriangleMaterial.end());
    EXPECT_EQ(colours.size(), 6u);
    // A cube of 100 mm, up to the turtle's rounding.
    EXPECT_NEAR(CheckMesh(model.Pieces[0].Mesh).Volume, 100.0 * 100.0 * 100.0, 100.0);
}

TEST(PrintModel, FlatDrawingLiesOnTheBedAsThickAsItsLinesAndScaledToTheChosenSize)
{
    // With LineMm 2 the octagonal tube is 2 across its corners, so resting on a side it stands
    // 2·cos(π/8) ≈ 1.848 high. The 100-step line scales to 50 mm, and the 40-step line scales to
    // 20 mm.
    TPrintOptions options;
    options.SizeMm = 50;
    options.LineMm = 2;
    const TPrintModel model = ModelOf([](TTolmoPathCache& t) { Go(t, 100), t.Turn(90), Go(t, 40); }, options);
    ASSERT_FALSE(model.Empty());
    EXPECT_TRUE(model.LaidFlat);
    EXPECT_NEAR(model.Size.Z, 2.0 * std::cos(3.14159265 / 8), 1e-3); // an octagon rests on a side
    // The longest side of the drawing is 50 mm; the tube adds its thickness around it.
    // Only the outer side of the corner reaches beyond; the start is cut square.
    EXPECT_NEAR(model.Size.Y, 50.0 + std::cos(3.14159265 / 8), 0.01);
    EXPECT_NEAR(model.Size.X, 20.0 + std::cos(3.14159265 / 8), 0.01);
    float lowest = 1e9f;
    for (const auto& p : model.Pieces[0].Mesh.Vertices)
        lowest = std::min(lowest, p.Z);
    // The lowest vertex must sit exactly at 0, on the bed.
    EXPECT_FLOAT_EQ(lowest, 0.0f);
}

TEST(PrintModel, DrawingInAnUprightPlaneIsLaidFlatToo)
{
    // GÓRA 90 first: the square stands in the plane of the screen's depth.
    const TPrintModel model = ModelOf([](TTolmoPathCache& t) {
        t.Turn(90);
        for (int i = 0; i < 4; ++i) Go(t, 100), t.Pitch(90);
    });
    // The upright square is still laid flat, so the model's height is just the tube's. It uses the
    // same formula as above with 1.2 in place of 2, since LineMm is left at its default.
    EXPECT_TRUE(model.LaidFlat);
    EXPECT_NEAR(model.Size.Z, 1.2 * std::cos(3.14159265 / 8), 1e-3);
}

TEST(PrintModel, SpatialDrawingKeepsTheScenesUpAsThePrintersUp)
{
    // A line straight up the screen and one towards the viewer: up stays up.
    const TPrintModel model = ModelOf([](TTolmoPathCache& t) { Go(t, 100), t.Pitch(90), Go(t, 30), t.Turn(90), Go(t, 30); });
    // The lines span three directions, so the model is not laid flat. Its height is the 100 of the
    // upright line plus half the tube's width across flats.
    EXPECT_FALSE(model.LaidFlat);
    // Standing on the square cut start of the upright line; the top is the side of the tube.
    EXPECT_NEAR(model.Size.Z, 100.0 + 0.6 * std::cos(3.14159265 / 8), 0.01);
}

TEST(PrintModel, NothingToPrintGivesAnEmptyModel)
{
    // The model is empty for no items at all, for zero-length moves only, and for moves with the
    // pen up.
    EXPECT_TRUE(ModelOf([](TTolmoPathCache&) {}).Empty());
    EXPECT_TRUE(ModelOf([](TTolmoPathCache& t) { Go(t, 0), Go(t, 0); }).Empty());
    EXPECT_TRUE(ModelOf([](TTolmoPathCache& t) { t.PenKind = pkPenUp, Go(t, 100); }).Empty());
}

TEST(PrintModel, SummaryTellsOfSeparatePartsAndOfPartsTooThinToPrint)
{
    TPrintOptions options;
    options.LineMm = 0.4;
    // kDrawings[10] is the two separate squares and kDrawings[1] the single square. The warnings
    // come as CP1250 text and are converted to compare with the UTF-8 literals.
    const TPrintModel model = ModelOf(kDrawings[10].Draw, options);
    const TPrintSummary summary = SummarisePrintModel(model);
    std::vector<std::string> warnings;
    for (const auto& w : summary.Warnings)
        warnings.push_back(Cp1250ToUtf8(w));
    EXPECT_EQ(warnings, (std::vector<std::string>{"Model ma 2 części, które się nie stykają; wydrukują się osobno.",
                                                   "Najcieńsza część ma 0,4 mm — drukarka może jej nie wydrukować."}));
    EXPECT_TRUE(SummarisePrintModel(ModelOf(kDrawings[1].Draw)).Warnings.empty());
}

TEST(PrintModel, TubeSidesMakeALighterSketch)
{
    TPrintOptions options;
    // Four tube sides instead of the default must give fewer triangles, and the single line must
    // stay sound.
    options.TubeSides = 4;
    const TPrintModel light = ModelOf(kDrawings[0].Draw, options);
    const TPrintModel full = ModelOf(kDrawings[0].Draw);
    EXPECT_LT(light.TriangleCount(), full.TriangleCount());
    EXPECT_TRUE(CheckMesh(light.Pieces[0].Mesh).Sound());
}

TEST(ModelFormat, ComesFromTheExtensionInAnyCase)
{
    // The extension is compared regardless of case. .gltf is not accepted here, and an extension
    // on a folder name does not count.
    EXPECT_EQ(ModelFormatOf("a/b.3MF"), TModelFormat::ThreeMf);
    EXPECT_EQ(ModelFormatOf("b.stl"), TModelFormat::Stl);
    EXPECT_EQ(ModelFormatOf("b.Obj"), TModelFormat::Obj);
    EXPECT_EQ(ModelFormatOf("b.glb"), TModelFormat::Glb);
    EXPECT_EQ(ModelFormatOf("b.gltf"), std::nullopt);
    EXPECT_EQ(ModelFormatOf("katalog.stl/plik"), std::nullopt);
}

} // namespace

namespace {

TEST(PrintModel, MaterialPicturesTravelWithTheFormatsThatShowThemAndTheirMeanColourWithTheOthers)
{
    // A 2 × 2 RGB picture with two red and two blue pixels has mean colour R 0.5, G 0, B 0.5. That
    // mean is the colour the material carries.
    auto picture = std::make_shared<TTextureImage>();
    picture->Width = 2;
    picture->Height = 2;
    picture->Format = TPixelFormat::Rgb;
    picture->Pixels = {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255};
    TTolmoPathCache turtle;
    // TextureId is set before drawing so the square's items carry 7, which the map passed to
    // PrintSceneFromDrawItems ties to the picture.
    turtle.TextureId = 7;
    FilledSquare(turtle, 100, false);
    const TPrintModel model =
        BuildPrintModel(PrintSceneFromDrawItems(turtle.DrawItems, {{7u, picture}}), TPrintOptions{});
    ASSERT_EQ(model.Pieces.size(), 1u);
    ASSERT_EQ(model.Materials.size(), 1u);
    EXPECT_EQ(model.Materials[0].TextureId, 7u);
    EXPECT_NEAR(model.Materials[0].Colour.R, 0.5f, 0.01f);
    EXPECT_NEAR(model.Materials[0].Colour.B, 0.5f, 0.01f);
    // One UV per vertex, which the formats that show the picture need.
    EXPECT_EQ(model.Pieces[0].Mesh.Uv.size(), model.Pieces[0].Mesh.Vertices.size());

    const fs::path base = OutputFolder() / "obraz";
    std::string error;
    ASSERT_TRUE(WriteModelFile(model, base.string() + ".glb", error)) << error;
    const TGltfReport gltf = ValidateGlb(base.string() + ".glb");
    EXPECT_TRUE(gltf.Passed) << gltf.Output;
    EXPECT_NE(gltf.Output.find("errors 0"), std::string::npos);
    ASSERT_TRUE(WriteModelFile(model, base.string() + ".obj", error)) << error;
    // The OBJ writer saves the picture beside the model, named from the base name and the texture
    // id.
    EXPECT_TRUE(fs::exists(base.string() + "_obraz_7.png"));
    ASSERT_TRUE(WriteModelFile(model, base.string() + ".stl", error)) << error;
    EXPECT_TRUE(RunAdmesh(base.string() + ".stl").Clean());
}

} // namespace
