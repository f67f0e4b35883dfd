/*
 * Tests for the 3DS model loader. MakeModel and Tetra build small 3DS files in memory with
 * TChunkBuilder; LoadFrom3DSData loads them, and LoadFrom3DS loads the shipped turtle and a model
 * written to a temporary folder. The tests check objects, materials, normals, textures and
 * messages. ExpectConsistent holds the invariants that every load must meet, including the table
 * of malformed files and the cut or damaged copies of the turtle. A small column-major TMatrix
 * reproduces the view's placement, so the turtle's position and facing can be checked in view
 * coordinates.
 */
#include "graphics/Model3DS.h"

#include "GraphicsTestFiles.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <set>

namespace {

using TBuild = std::function<void(TChunkBuilder&)>;

// A file with the main chunk, version 3 and an editor chunk holding what `content` writes.
TBytes MakeModel(const TBuild& content, uint32_t version = 3)
{
    TChunkBuilder b;
    b.Begin(kChunkMain);
    b.Begin(kChunkVersion).U32(version).End();
    b.Begin(kChunkEditor);
    b.Begin(kChunkMeshVersion).U32(3).End();
    // `content` must close every chunk it opens, because the two End calls that follow close the
    // editor and then the main chunk and write their true lengths.
    content(b);
    b.End();
    b.End();
    return b.Bytes;
}

// A tetrahedron whose faces wind counter-clockwise seen from outside, moved by (1, 2, 3).
const std::vector<std::array<float, 3>> kTetraVertices = {
    {1, 2, 3}, {2, 2, 3}, {1, 3, 3}, {1, 2, 4}};
// Face 3, {1, 2, 3}, is the slanted face, whose unnormalised file normal is (1, 1, 1). The other
// three lie in the planes x = 1, y = 2 and z = 3.
const std::vector<std::array<uint16_t, 3>> kTetraFaces = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};

void Tetra(TChunkBuilder& b, const std::string& name, const std::string& material = "")
{
    // The object chunk holds the zero-terminated name and then the tri-mesh chunk. Vertices and
    // faces go inside the mesh, and End().End() closes the mesh and then the object.
    b.Begin(kChunkObject).Str(name).Begin(kChunkTriMesh);
    b.Vertices(kTetraVertices).Faces(kTetraFaces, material);
    b.End().End();
}

float Length(const T3DVector& v)
{
    return std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
}

// What every loaded object must satisfy, whatever the file held.
void ExpectConsistent(const T3DModel& model)
{
    // Counts must equal vector sizes, and there is one normal and one texture coordinate slot per
    // vertex even when the file has no coordinates. Every face index must be below the vertex
    // count, and names are cut to kMax3DSNameLength.
    for (const auto& object : model.Objects()) {
        ASSERT_EQ(object->VertexCount, static_cast<int>(object->Vertices.size()));
        ASSERT_EQ(object->FaceCount, static_cast<int>(object->Faces.size()));
        ASSERT_EQ(object->Normals.size(), object->Vertices.size());
        ASSERT_EQ(object->TexCoords.size(), object->Vertices.size());
        for (const T3DFace& face : object->Faces)
            for (const uint32_t index : face)
                ASSERT_LT(index, object->Vertices.size());
        EXPECT_LE(object->Name.size(), kMax3DSNameLength);
    }
}

// A 4 x 4 column-major matrix as OpenGL keeps it, enough to place the model as the view does.
struct TMatrix
{
    // Element (row, col) is stored at col * 4 + row. The default value is the identity.
    double M[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // r = this * o, where entry (row, c) sums M(row, k) * o(k, c). Applied to a point, the
    // right-hand factor acts first, as with OpenGL's multiplication onto the current matrix.
    TMatrix operator*(const TMatrix& o) const
    {
        TMatrix r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                double s = 0;
                for (int k = 0; k < 4; ++k)
                    s += M[k * 4 + row] * o.M[c * 4 + k];
                r.M[c * 4 + row] = s;
            }
        return r;
    }
    // With w = 1 (points) the translation column M[12..14] is added; with w = 0 (directions such
    // as normals) it is dropped.
    T3DVector Apply(const T3DVector& v, double w = 1.0) const
    {
        return {float(M[0] * v.X + M[4] * v.Y + M[8] * v.Z + M[12] * w),
                float(M[1] * v.X + M[5] * v.Y + M[9] * v.Z + M[13] * w),
                float(M[2] * v.X + M[6] * v.Y + M[10] * v.Z + M[14] * w)};
    }
    static TMatrix Translate(double x, double y, double z)
    {
        TMatrix t;
        t.M[12] = x;
        t.M[13] = y;
        t.M[14] = z;
        return t;
    }
    // As glRotate for a unit axis.
    static TMatrix Rotate(double degrees, double x, double y, double z)
    {
        // The angle is converted to radians. m is the row-major rotation matrix for the axis (x,
        // y, z), and the loop stores it into column-major M. The axis is taken to be unit length,
        // with no normalisation.
        const double a = degrees * 3.14159265358979323846 / 180, c = std::cos(a), s = std::sin(a);
        TMatrix r;
        const double m[3][3] = {{x * x * (1 - c) + c, x * y * (1 - c) - z * s, x * z * (1 - c) + y * s},
                                {y * x * (1 - c) + z * s, y * y * (1 - c) + c, y * z * (1 - c) - x * s},
                                {x * z * (1 - c) - y * s, y * z * (1 - c) + x * s, z * z * (1 - c) + c}};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                r.M[col * 4 + row] = m[row][col];
        return r;
    }
};

// The placement of the model in the turtle's frame, as the view draws it.
const TMatrix kAtTurtle = TMatrix::Translate(1, 2.3, 1) * TMatrix::Rotate(180, 0, 0, 1) *
                          TMatrix::Rotate(90, 1, 0, 0);

// TOLMO_SOURCE_DIR has to be defined by the build for this path to reach the shipped turtle model.
const std::string kTurtleFile = std::string(TOLMO_SOURCE_DIR) + "/data/modele/tolmo/tolmo.3ds";

// Returns the first object whose name matches exactly, or nullptr. The pointer stays owned by the
// model.
const T3DObject* FindObject(const T3DModel& model, const std::string& name)
{
    for (const auto& object : model.Objects())
        if (object->Name == name)
            return object.get();
    return nullptr;
}

// The mean of the object's vertices after placement, summed and divided in float.
T3DVector Centre(const T3DObject& object, const TMatrix& placement)
{
    T3DVector sum;
    for (const T3DVector& v : object.Vertices) {
        const T3DVector p = placement.Apply(v);
        sum.X += p.X;
        sum.Y += p.Y;
        sum.Z += p.Z;
    }
    const float n = static_cast<float>(object.Vertices.size());
    return {sum.X / n, sum.Y / n, sum.Z / n};
}

} // namespace

TEST(Model3DS, ShippedTurtleLoadsWithMaterialsTextureAndUnitNormals)
{
    std::vector<std::string> messages;
    T3DModel model;
    // The callback collects every message the loader reports, so an empty list means the shipped
    // file loads without any warning.
    ASSERT_TRUE(model.LoadFrom3DS(kTurtleFile, [&](const std::string& m) { messages.push_back(m); }));
    EXPECT_TRUE(messages.empty());
    ExpectConsistent(model);

    std::set<std::string> names;
    for (const auto& object : model.Objects())
        names.insert(object->Name);
    for (const char* expected : {"skorupa", "brzuch", "glowa", "noga_lp", "noga_pp", "noga_lt", "noga_pt", "ogon"})
        EXPECT_TRUE(names.count(expected)) << expected;

    const T3DObject* shell = FindObject(model, "skorupa");
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->Material.Name, "SKORUPA");
    EXPECT_EQ(shell->Material.TextureFileName, "skorupa.bmp");
    ASSERT_TRUE(shell->Material.TextureLoaded);
    ASSERT_TRUE(shell->Material.TextureImage);
    const TTextureImage& picture = *shell->Material.TextureImage;
    EXPECT_EQ(picture.Format, TPixelFormat::Rgba);
    // Both texture sides must be powers of two; has_single_bit checks this on the unsigned values.
    EXPECT_TRUE(std::has_single_bit(unsigned(picture.Width)) && std::has_single_bit(unsigned(picture.Height)));
    EXPECT_EQ(shell->TexCoordCount, shell->VertexCount);

    for (const auto& object : model.Objects()) {
        SCOPED_TRACE(object->Name);
        EXPECT_GT(object->FaceCount, 0);
        // A diffuse alpha of 1 and a non-black diffuse colour show that each part found a
        // material, since an unmatched material stays all zero (see the materials test).
        EXPECT_FLOAT_EQ(object->Material.Diffuse.A, 1.0f);
        EXPECT_GT(object->Material.Diffuse.R + object->Material.Diffuse.G + object->Material.Diffuse.B, 0.0f);
        EXPECT_GE(object->Material.Shininess, 0.0f);
        EXPECT_LE(object->Material.Shininess, 128.0f);
        // Only the shell carries a texture map.
        if (object.get() != shell) {
            EXPECT_FALSE(object->Material.TextureLoaded);
        }
        for (const T3DVector& n : object->Normals)
            EXPECT_NEAR(Length(n), 1.0f, 1e-4f);
    }
}

TEST(Model3DS, ShippedTurtleSitsOnTheMarkerFacingForward)
{
    T3DModel model;
    ASSERT_TRUE(model.LoadFrom3DS(kTurtleFile));
    // The marker triangle spans x -1..1 and y 0..4 on z = 0; the turtle's back faces +z.
    for (const auto& object : model.Objects())
        for (const T3DVector& v : object->Vertices) {
            // The marker's x range -1..1 is widened to ±1.6 and y 0..4 to -0.5..4.5. In z the
            // turtle must sit just on or above the drawing plane, below 1.5.
            const T3DVector p = kAtTurtle.Apply(v);
            EXPECT_GT(p.X, -1.6f);
            EXPECT_LT(p.X, 1.6f);
            EXPECT_GT(p.Y, -0.5f);
            EXPECT_LT(p.Y, 4.5f);
            EXPECT_GT(p.Z, -0.05f);
            EXPECT_LT(p.Z, 1.5f);
        }
    const T3DObject* shell = FindObject(model, "skorupa");
    const T3DObject* head = FindObject(model, "glowa");
    const T3DObject* tail = FindObject(model, "ogon");
    ASSERT_TRUE(shell && head && tail);
    const T3DVector shellCentre = Centre(*shell, kAtTurtle);
    // The shell is centred across the marker. The head must be more than one unit ahead (+y) of
    // the shell centre and the tail more than one unit behind it.
    EXPECT_NEAR(shellCentre.X, 0.0f, 0.05f);
    EXPECT_GT(Centre(*head, kAtTurtle).Y, shellCentre.Y + 1.0f); // the head leads
    EXPECT_LT(Centre(*tail, kAtTurtle).Y, shellCentre.Y - 1.0f);

    // The top of the shell is lit from the viewer: its normal points up, out of the drawing.
    size_t top = 0;
    // The loop picks the vertex with the greatest placed z. Its normal is transformed with w = 0,
    // so translation is ignored, and must point almost straight along +z.
    for (size_t i = 0; i < shell->Vertices.size(); ++i)
        if (kAtTurtle.Apply(shell->Vertices[i]).Z > kAtTurtle.Apply(shell->Vertices[top]).Z)
            top = i;
    EXPECT_GT(kAtTurtle.Apply(shell->Normals[top], 0.0).Z, 0.99f);
}

TEST(Model3DS, AxesAreConvertedAndNormalsPointOutOfAClosedShape)
{
    const TBytes file = MakeModel([](TChunkBuilder& b) { Tetra(b, "tetra"); });
    T3DModel model;
    ASSERT_TRUE(model.LoadFrom3DSData(file, ""));
    ASSERT_EQ(model.Objects().size(), 1u);
    const T3DObject& tetra = *model.Objects()[0];
    EXPECT_EQ(tetra.Name, "tetra");
    ASSERT_EQ(tetra.VertexCount, 4);
    // A file point (x, y, z) becomes (x, z, -y) in the view's axes.
    EXPECT_FLOAT_EQ(tetra.Vertices[0].X, 1.0f); // (1, 2, 3) becomes (1, 3, -2)
    EXPECT_FLOAT_EQ(tetra.Vertices[0].Y, 3.0f);
    EXPECT_FLOAT_EQ(tetra.Vertices[0].Z, -2.0f);
    EXPECT_EQ(tetra.FaceCount, 4);
    // Face indices are kept as in the file; the axis change does not reorder them.
    EXPECT_EQ(tetra.Faces[3], (T3DFace{1, 2, 3}));
    // With no texture-coordinate chunk the count is 0, although ExpectConsistent still requires
    // TexCoords sized to the vertices.
    EXPECT_EQ(tetra.TexCoordCount, 0);

    // The centroid of the converted vertices. An outward normal has a positive dot product with (v
    // - centre) at each corner of a convex shape.
    T3DVector centre;
    for (const T3DVector& v : tetra.Vertices) {
        centre.X += v.X / 4;
        centre.Y += v.Y / 4;
        centre.Z += v.Z / 4;
    }
    for (int i = 0; i < 4; ++i) {
        const T3DVector& n = tetra.Normals[i];
        const T3DVector& v = tetra.Vertices[i];
        EXPECT_NEAR(Length(n), 1.0f, 1e-5f);
        EXPECT_GT(n.X * (v.X - centre.X) + n.Y * (v.Y - centre.Y) + n.Z * (v.Z - centre.Z), 0.0f) << i;
    }
    // Vertex (1, 2, 4) lies on faces with the file normals -x, -y and (1, 1, 1) (unnormalised,
    // weighted by area): their sum is +z in the file, +y in the view's axes.
    EXPECT_NEAR(tetra.Normals[3].X, 0.0f, 1e-6f);
    EXPECT_NEAR(tetra.Normals[3].Y, 1.0f, 1e-6f);
    EXPECT_NEAR(tetra.Normals[3].Z, 0.0f, 1e-6f);
}

// ComputeNormals is called directly on a hand-made object with no file. Face {0, 1, 9} uses index
// 9, beyond the four vertices, so it must be skipped without touching anything.
TEST(Model3DS, ComputeNormalsLeavesUnusedVerticesAtZeroAndSkipsBrokenFaces)
{
    T3DObject object;
    object.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
    object.Faces = {{0, 1, 2}, {0, 1, 9}};
    ComputeNormals(object);
    ASSERT_EQ(object.Normals.size(), 4u);
    // (V0 - V2) x (V2 - V1) = (0,0,-1), negated: +z.
    EXPECT_FLOAT_EQ(object.Normals[0].Z, 1.0f);
    // Vertex 3 is used by no face, so its normal stays (0, 0, 0) rather than being normalised.
    // Unit length therefore holds only for vertices that some face uses.
    EXPECT_FLOAT_EQ(object.Normals[3].X, 0.0f);
    EXPECT_FLOAT_EQ(object.Normals[3].Y, 0.0f);
    EXPECT_FLOAT_EQ(object.Normals[3].Z, 0.0f);
}

TEST(Model3DS, MaterialsAreCopiedByExactNameWithColoursAndShininess)
{
    const TBytes file = MakeModel([](TChunkBuilder& b) {
        b.Begin(kChunkMaterial).StrChunk(kChunkMaterialName, "A");
        // Byte colours are scaled to 0..1, so specular blue 51 reads as 51 / 255 = 0.2 and 255
        // reads as 1.
        b.Colour(kChunkAmbient, 255, 0, 0).Colour(kChunkDiffuse, 0, 255, 0).Colour(kChunkSpecular, 0, 0, 51);
        // Shininess follows 128 * (1 - percent / 100): 0 % gives 128, 100 % gives 0 and 50 % gives
        // 64 (material F). Transparency is written but not checked here.
        b.Percent(kChunkShininess, 0).Percent(kChunkTransparency, 50).End();
        b.Begin(kChunkMaterial).StrChunk(kChunkMaterialName, "B").Percent(kChunkShininess, 100).End();
        // A second material also named "A", with a different diffuse colour, which the test
        // expects to be ignored.
        b.Begin(kChunkMaterial).StrChunk(kChunkMaterialName, "A").Colour(kChunkDiffuse, 9, 9, 9).End();
        b.Begin(kChunkMaterial).StrChunk(kChunkMaterialName, "F");
        // A float colour chunk whose blue of 2.0 must come back clamped to 1.
        b.Begin(kChunkDiffuse).Begin(kChunkColourFloat).F32(0.25f).F32(0.5f).F32(2.0f).End().End();
        b.Percent(kChunkShininess, 50).End();
        Tetra(b, "usesA", "A");
        Tetra(b, "usesB", "B");
        Tetra(b, "none");
        // The object refers to "a", which differs from "A" only in case, so no material matches
        // it.
        Tetra(b, "lowerA", "a");
        Tetra(b, "usesF", "F");
    });
    T3DModel model;
    ASSERT_TRUE(model.LoadFrom3DSData(file, ""));
    ASSERT_EQ(model.Objects().size(), 5u);

    const TMaterial& a = model.Objects()[0]->Material;
    EXPECT_EQ(a.Name, "A");
    EXPECT_FLOAT_EQ(a.Ambient.R, 1.0f);
    EXPECT_FLOAT_EQ(a.Ambient.A, 1.0f);
    EXPECT_FLOAT_EQ(a.Diffuse.G, 1.0f); // the first "A", not the second
    EXPECT_FLOAT_EQ(a.Diffuse.R, 0.0f);
    EXPECT_FLOAT_EQ(a.Specular.B, 0.2f);
    EXPECT_FLOAT_EQ(a.Shininess, 128.0f); // 0 %
    // The Parameter and Face fields carry the OpenGL constants the renderer passes when it sets
    // each material colour. Emission defaults to black with alpha 0.
    EXPECT_EQ(a.Ambient.Parameter, kGlAmbient);
    EXPECT_EQ(a.Diffuse.Parameter, kGlDiffuse);
    EXPECT_EQ(a.Specular.Parameter, kGlSpecular);
    EXPECT_EQ(a.Emission.Parameter, kGlEmission);
    EXPECT_EQ(a.Diffuse.Face, kGlFront);
    EXPECT_FLOAT_EQ(a.Emission.A, 0.0f);
    EXPECT_FALSE(a.TextureLoaded);

    EXPECT_FLOAT_EQ(model.Objects()[1]->Material.Shininess, 0.0f); // 100 %

    // Without a face-material chunk, and with a name differing in case, the material stays black.
    for (const int i : {2, 3}) {
        const TMaterial& m = model.Objects()[i]->Material;
        EXPECT_EQ(m.Name, "");
        EXPECT_FLOAT_EQ(m.Diffuse.R + m.Diffuse.G + m.Diffuse.B + m.Diffuse.A, 0.0f);
        EXPECT_FLOAT_EQ(m.Shininess, 0.0f);
        EXPECT_FALSE(m.TextureLoaded);
    }

    // A colour given as floats is read as floats, kept within 0..1.
    const TMaterial& f = model.Objects()[4]->Material;
    EXPECT_FLOAT_EQ(f.Diffuse.R, 0.25f);
    EXPECT_FLOAT_EQ(f.Diffuse.G, 0.5f);
    EXPECT_FLOAT_EQ(f.Diffuse.B, 1.0f);
    EXPECT_FLOAT_EQ(f.Shininess, 64.0f);
}

TEST(Model3DS, VersionAboveThreeWarnsAndReadsOn)
{
    // Each version gets a fresh model and message list. In every case the load reports success and
    // the tetrahedron is read.
    for (const uint32_t version : {3u, 4u, 0xFFFFFFFFu}) {
        std::vector<std::string> messages;
        T3DModel model;
        const TBytes file = MakeModel([](TChunkBuilder& b) { Tetra(b, "t"); }, version);
        EXPECT_TRUE(model.LoadFrom3DSData(file, "", [&](const std::string& m) { messages.push_back(m); }));
        EXPECT_EQ(model.Objects().size(), 1u);
        if (version != 4) { // 0xFFFFFFFF is version -1
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], "Unsupported file version.");
            EXPECT_EQ(MessageCaption(messages[0]), "Warning");
        }
    }
}

TEST(Model3DS, TextureMapsAreReadBesideTheModel)
{
    TTempFolder folder("maps");
    // A 1 x 1 24-bit BMP, named in lower case on disk but in upper case in the model.
    TBytes bmp = {'B', 'M'};
    // A 54-byte header plus one 4-byte pixel row gives the file size 58. Next come the reserved
    // field, the pixel offset 54, an info header of 40 bytes, width 1, height 1, one plane and 24
    // bits. The six zero dwords fill the rest of the info header.
    Put32(bmp, 58);
    Put32(bmp, 0);
    Put32(bmp, 54);
    Put32(bmp, 40);
    Put32(bmp, 1);
    Put32(bmp, 1);
    Put16(bmp, 1);
    Put16(bmp, 24);
    for (int i = 0; i < 6; ++i)
        Put32(bmp, 0);
    // One pixel stored as B, G, R = 10, 20, 30, padded with a zero to a 4-byte row.
    bmp.insert(bmp.end(), {10, 20, 30, 0});
    WriteFile(folder.File("tex.bmp"), bmp);

    const TBytes file = MakeModel([](TChunkBuilder& b) {
        auto material = [&](const std::string& name, const std::string& map) {
            b.Begin(kChunkMaterial).StrChunk(kChunkMaterialName, name);
            // The texture-map chunk holds a percentage sub-chunk (here nested inside another
            // 0x0030 chunk) before the map file name.
            b.Begin(kChunkTextureMap).Percent(0x0030, 100).StrChunk(kChunkMapFileName, map).End();
            b.End();
        };
        material("BMP", "TEX.BMP");
        material("NOBMP", "brak.bmp");
        material("NOJPG", "brak.jpg");
        material("NOJPG2", "brak.jpg");
        material("PNG", "obraz.png");
        Tetra(b, "bmp", "BMP");
        Tetra(b, "nobmp", "NOBMP");
        Tetra(b, "nojpg", "NOJPG");
        Tetra(b, "png", "PNG");
    });
    WriteFile(folder.File("model.3ds"), file);

    std::vector<std::string> messages;
    T3DModel model;
    ASSERT_TRUE(model.LoadFrom3DS(folder.File("model.3ds"), [&](const std::string& m) { messages.push_back(m); }));
    // ModelDirectory is the model file's folder with a trailing slash; map names are resolved
    // against it, as the JPEG message's path shows.
    EXPECT_EQ(model.ModelDirectory(), folder.Path.string() + "/");
    ASSERT_EQ(model.Objects().size(), 4u);

    const TMaterial& textured = model.Objects()[0]->Material;
    // The name is kept as the model spells it ("TEX.BMP"), yet the image is loaded from "tex.bmp"
    // on disk, so the lookup tolerates a difference in case.
    EXPECT_EQ(textured.TextureFileName, "TEX.BMP");
    ASSERT_TRUE(textured.TextureLoaded);
    ASSERT_TRUE(textured.TextureImage);
    EXPECT_EQ(textured.TextureImage->Width, 1);
    // The stored B, G, R bytes 10, 20, 30 come back as R, G, B, A = 30, 20, 10, 255: the channel
    // order is swapped and an opaque alpha is added.
    EXPECT_EQ(textured.TextureImage->Pixels, (std::vector<uint8_t>{30, 20, 10, 255}));
    EXPECT_EQ(textured.TextureId, 0u); // made by the renderer later

    // A missing BMP, a missing JPEG and a PNG all leave the texture unloaded.
    for (size_t i = 1; i < 4; ++i)
        EXPECT_FALSE(model.Objects()[i]->Material.TextureLoaded) << i;
    // Only the JPEG loader complains, and once for a map two materials share.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Couldn't load JPG - \"" + folder.File("brak.jpg") + "\"");
}

TEST(Model3DS, ClearHandsRendererTexturesBack)
{
    T3DModel model;
    // Objects a and b both start with TextureId 0.
    ASSERT_TRUE(model.LoadFrom3DSData(MakeModel([](TChunkBuilder& b) { Tetra(b, "a"); Tetra(b, "b"); }), ""));
    std::vector<uint32_t> deleted;
    // OnDeleteTexture receives each texture id the model gives back when it frees its objects.
    model.OnDeleteTexture = [&](uint32_t id) { deleted.push_back(id); };
    model.Objects()[1]->Material.TextureId = 7;
    // Loading again frees the previous objects first.
    EXPECT_FALSE(model.LoadFrom3DSData(TBytes{1, 2, 3}, ""));
    EXPECT_TRUE(model.Objects().empty());
    EXPECT_EQ(deleted, (std::vector<uint32_t>{7}));
}

namespace {

struct TMalformedCase
{
    const char* What;
    TBytes File;
    bool Result;
    // Objects, Vertices and Faces are checked only when not -1, and vertex and face counts only
    // when the model has an object. Result is the expected return of LoadFrom3DSData.
    int Objects;  // -1: not checked
    int Vertices; // of the first object; -1: not checked
    int Faces;    // of the first object; -1: not checked
};

// Resizes a copy to `size` bytes; here it is only used to shorten.
TBytes Cut(TBytes bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

std::vector<TMalformedCase> MalformedCases()
{
    std::vector<TMalformedCase> cases;
    // A valid one-tetrahedron file, cut or edited by several of the cases below.
    const TBytes good = MakeModel([](TChunkBuilder& b) { Tetra(b, "t"); });
    cases.push_back({"empty file", {}, false, 0, -1, -1});
    // The main chunk id is written little-endian, but the file ends before the 6-byte chunk header
    // is complete.
    cases.push_back({"five bytes", {0x4D, 0x4D, 0x20, 0, 0}, false, 0, -1, -1});
    cases.push_back({"not a main chunk", [] { TChunkBuilder b; b.Begin(0x3D3D).U32(0).End(); return b.Bytes; }(),
                     false, 0, -1, -1});
    // A declared length of 3 is smaller than the 6-byte header itself.
    cases.push_back({"main chunk shorter than its header", {0x4D, 0x4D, 3, 0, 0, 0, 1, 2, 3}, false, 0, -1, -1});
    {
        TBytes longMain = good;
        // Even with a main length of 0xFFFFFFFF, the whole tetrahedron is still expected, so a
        // length past the end is bounded by the data.
        longMain[2] = longMain[3] = longMain[4] = longMain[5] = 0xFF; // length past the end
        cases.push_back({"main chunk length past the end", longMain, true, 1, 4, 4});
    }
    {
        // Cut inside the vertex list: two whole vertices remain, and no face may use the rest.
        const size_t vertexData = good.size() - (6 + 2 + 4 * 8 + 6 + 4 * 4) - 4 * 12;
        // The end of the file is the end of the faces chunk: 6 header + 2 count + 4 faces of 8
        // bytes, plus the 6-byte smoothing chunk with 4 entries of 4 bytes. Subtracting that and
        // the 48 bytes of vertices gives the start of the vertex data. Keeping 24 + 5 bytes leaves
        // two whole vertices and part of a third.
        cases.push_back({"truncated in the vertices", Cut(good, vertexData + 2 * 12 + 5), true, 1, 2, 0});
    }
    // 6 (main header) + 10 (version) + 6 (editor header) + 10 (mesh version) + 3 stops inside the
    // object chunk's header. The load still succeeds, with no object.
    cases.push_back({"truncated in a header", Cut(good, 6 + 10 + 6 + 10 + 3), true, 0, -1, -1});
    cases.push_back({"vertex count larger than the data", MakeModel([](TChunkBuilder& b) {
                         b.Begin(kChunkObject).Str("v").Begin(kChunkTriMesh);
                         // 60000 vertices are claimed but seven floats follow, so only two whole
                         // 12-byte vertices can be read, and the last float is ignored.
                         b.Begin(kChunkVertices).U16(60000).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).F32(7).End();
                         b.End().End();
                     }),
                     true, 1, 2, 0});
    cases.push_back({"face count larger than the data", MakeModel([](TChunkBuilder& b) {
                         b.Begin(kChunkObject).Str("f").Begin(kChunkTriMesh).Vertices(kTetraVertices);
                         // 65535 faces are claimed, but one whole 8-byte face and 6 more bytes
                         // follow, so exactly one face is kept.
                         b.Begin(kChunkFaces).U16(65535).U16(0).U16(1).U16(2).U16(0).U16(1).U16(2).End();
                         b.End().End();
                     }),
                     true, 1, 4, 1});
    cases.push_back({"face indices out of range", MakeModel([](TChunkBuilder& b) {
                         b.Begin(kChunkObject).Str("i").Begin(kChunkTriMesh).Vertices(kTetraVertices);
                         // Index 4 (only 0..3 exist) and index 65535 are out of range, so those
                         // two faces are dropped and two remain.
                         b.Faces({{0, 1, 2}, {0, 1, 4}, {65535, 0, 1}, {1, 2, 3}});
                         b.End().End();
                     }),
                     true, 1, 4, 2});
    cases.push_back({"faces before vertices", MakeModel([](TChunkBuilder& b) {
                         // Faces come before vertices in the mesh, yet all four faces are still
                         // expected to be kept.
                         b.Begin(kChunkObject).Str("o").Begin(kChunkTriMesh).Faces(kTetraFaces).Vertices(kTetraVertices);
                         b.End().End();
                     }),
                     true, 1, 4, 4});
    cases.push_back({"texture coordinates fewer than claimed", MakeModel([](TChunkBuilder& b) {
                         b.Begin(kChunkObject).Str("uv").Begin(kChunkTriMesh).Vertices(kTetraVertices);
                         // 999 coordinates are claimed but three floats follow. The load still
                         // succeeds, and ExpectConsistent still requires one coordinate slot per
                         // vertex.
                         b.Begin(kChunkTexCoords).U16(999).F32(0.5f).F32(0.5f).F32(1).End();
                         b.Faces(kTetraFaces).End().End();
                     }),
                     true, 1, 4, 4});
    cases.push_back({"sub-chunk longer than its parent", MakeModel([](TChunkBuilder& b) {
                         b.Begin(kChunkObject).Str("p").Begin(kChunkTriMesh).Vertices(kTetraVertices);
                         b.Begin(kChunkFaces).U16(4);
                         for (const auto& f : kTetraFaces)
                             b.U16(f[0]).U16(f[1]).U16(f[2]).U16(0);
                         // The faces chunk claims 0x7FFFFFFF bytes, far past its mesh. The first
                         // object is still complete, and the following object "after" is still
                         // read, so reading resumes at the parent's own end.
                         b.EndWithLength(0x7FFFFFFF);
                         b.End().End();
                         Tetra(b, "after");
                     }),
                     true, 2, 4, 4});
    cases.push_back({"zero-length sub-chunk", MakeModel([](TChunkBuilder& b) {
                         Tetra(b, "first");
                         // A sub-chunk with length 0 ends the reading of the editor: "never" is
                         // not loaded, yet the result is success.
                         b.Begin(0x1234).EndWithLength(0);
                         Tetra(b, "never");
                     }),
                     true, 1, 4, 4});
    cases.push_back({"object name longer than 257 characters", MakeModel([](TChunkBuilder& b) {
                         // The name is cut to kMax3DSNameLength (checked by ExpectConsistent), and
                         // the mesh after it is still read.
                         b.Begin(kChunkObject).Str(std::string(1000, 'x')).Begin(kChunkTriMesh);
                         b.Vertices(kTetraVertices).Faces(kTetraFaces).End().End();
                     }),
                     true, 1, 4, 4});
    cases.push_back({"name without its zero", [] {
                         TChunkBuilder b;
                         // No version chunk, and the object's name fills the object chunk with no
                         // terminating zero. An object is still created, with no vertices or
                         // faces.
                         b.Begin(kChunkMain).Begin(kChunkEditor).Begin(kChunkObject);
                         for (int i = 0; i < 40; ++i)
                             b.U8('n');
                         b.End().End().End();
                         return b.Bytes;
                     }(),
                     true, 1, 0, 0});
    cases.push_back({"long mesh version", [] {
                         TChunkBuilder b;
                         // A mesh version chunk of 100 bytes instead of 4 is passed over by its
                         // length, and the object after it still loads.
                         b.Begin(kChunkMain).Begin(kChunkEditor).Begin(kChunkMeshVersion);
                         for (int i = 0; i < 100; ++i)
                             b.U8(0xEE);
                         b.End();
                         Tetra(b, "t");
                         b.End().End();
                         return b.Bytes;
                     }(),
                     true, 1, 4, 4});
    cases.push_back({"editor without a mesh version", [] {
                         TChunkBuilder b;
                         b.Begin(kChunkMain).Begin(kChunkEditor);
                         Tetra(b, "t");
                         b.End().End();
                         return b.Bytes;
                     }(),
                     true, 1, 4, 4});
    // The vertices sit under 100000 nested tri-mesh chunks. The expected result is one object with
    // no vertices read.
    cases.push_back({"deeply nested meshes", [] {
                         TChunkBuilder b;
                         b.Begin(kChunkMain).Begin(kChunkEditor).Begin(kChunkObject).Str("deep");
                         for (int i = 0; i < 100000; ++i)
                             b.Begin(kChunkTriMesh);
                         b.Vertices(kTetraVertices);
                         for (int i = 0; i < 100000; ++i)
                             b.End();
                         b.End().End().End();
                         return b.Bytes;
                     }(),
                     true, 1, 0, 0});
    // 100000 nested editor chunks must load as success with no objects.
    cases.push_back({"deeply nested editors", [] {
                         TChunkBuilder b;
                         b.Begin(kChunkMain);
                         for (int i = 0; i < 100000; ++i)
                             b.Begin(kChunkEditor);
                         for (int i = 0; i < 100000; ++i)
                             b.End();
                         b.End();
                         return b.Bytes;
                     }(),
                     true, 0, -1, -1});
    // Colour and percentage chunks that are empty or too short for their data must not stop the
    // material or the object that uses it.
    cases.push_back({"colour and percentage chunks without data", MakeModel([](TChunkBuilder& b) {
                         b.Begin(kChunkMaterial).StrChunk(kChunkMaterialName, "M");
                         b.Begin(kChunkDiffuse).End();
                         b.Begin(kChunkAmbient).Begin(0x0011).U8(1).End().End();
                         b.Begin(kChunkShininess).Begin(0x0030).U8(1).End().End();
                         b.Begin(kChunkSpecular).U8(0).U8(0).End();
                         b.Begin(kChunkTextureMap).Begin(kChunkMapFileName).End().End();
                         b.End();
                         Tetra(b, "t", "M");
                     }),
                     true, 1, 4, 4});
    // Unknown chunks at the editor, object and mesh levels are passed over, and the tetrahedron is
    // still read in full.
    cases.push_back({"unknown chunks everywhere", MakeModel([](TChunkBuilder& b) {
                         b.Begin(0x7777).U32(1).End();
                         b.Begin(kChunkObject).Str("u").Begin(0x4700).U32(5).End().Begin(kChunkTriMesh);
                         b.Begin(0x4160).F32(1).End().Vertices(kTetraVertices).Faces(kTetraFaces);
                         b.End().End();
                     }),
                     true, 1, 4, 4});
    return cases;
}

} // namespace

TEST(Model3DS, MalformedFilesLeaveAnEmptyOrPartialModel)
{
    // Each case starts from a fresh model.
    for (const TMalformedCase& c : MalformedCases()) {
        SCOPED_TRACE(c.What);
        T3DModel model;
        EXPECT_EQ(model.LoadFrom3DSData(c.File, ""), c.Result);
        ExpectConsistent(model);
        if (c.Objects >= 0) {
            ASSERT_EQ(static_cast<int>(model.Objects().size()), c.Objects);
        }
        if (!model.Objects().empty()) {
            const T3DObject& first = *model.Objects()[0];
            if (c.Vertices >= 0) {
                EXPECT_EQ(first.VertexCount, c.Vertices);
            }
            if (c.Faces >= 0) {
                EXPECT_EQ(first.FaceCount, c.Faces);
            }
        }
    }
}

// Both names are cut to kMax3DSNameLength. The object still finds its material, because the name
// in the face-material chunk, 300 'm' characters, also matches after cutting.
TEST(Model3DS, LongNamesAreCutButTheRestIsRead)
{
    const TBytes file = MakeModel([](TChunkBuilder& b) {
        b.Begin(kChunkMaterial).StrChunk(kChunkMaterialName, std::string(300, 'm')).End();
        b.Begin(kChunkObject).Str(std::string(1000, 'x')).Begin(kChunkTriMesh);
        b.Vertices(kTetraVertices).Faces(kTetraFaces, std::string(300, 'm')).End().End();
    });
    T3DModel model;
    ASSERT_TRUE(model.LoadFrom3DSData(file, ""));
    ASSERT_EQ(model.Objects().size(), 1u);
    EXPECT_EQ(model.Objects()[0]->Name, std::string(kMax3DSNameLength, 'x'));
    EXPECT_EQ(model.Objects()[0]->Material.Name, std::string(kMax3DSNameLength, 'm'));
    EXPECT_EQ(model.Objects()[0]->FaceCount, 4);
}

TEST(Model3DS, CutAndDamagedCopiesOfTheTurtleNeverBreakTheLoader)
{
    // The turtle file is read with a 16 MiB cap.
    const auto original = ReadFileBytes(kTurtleFile, 1 << 24);
    ASSERT_TRUE(original);
    const TBytes& bytes = *original;
    T3DModel model;
    // Every 61st prefix length is tried, from 0 up. One model is reused throughout, so each load
    // also replaces whatever the previous one left. Return values are ignored; only
    // ExpectConsistent must hold.
    for (size_t size = 0; size < bytes.size(); size += 61) {
        model.LoadFrom3DSData(std::span(bytes.data(), size), "");
        ExpectConsistent(model);
    }
    // Deterministic damage: overwrite a few bytes (often inside chunk headers) per copy.
    uint32_t state = 12345;
    // A linear congruential generator whose state wraps modulo 2^32 through uint32_t arithmetic.
    // Dropping the low 8 bits discards its least random bits, and the fixed seed makes every run
    // damage the same bytes.
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    for (int round = 0; round < 300; ++round) {
        TBytes damaged = bytes;
        for (int k = 0; k < 4; ++k)
            damaged[next() % damaged.size()] = static_cast<uint8_t>(next());
        model.LoadFrom3DSData(damaged, "");
        ExpectConsistent(model);
    }
}
