#include "Assets.h"
#include "AssetCanvas.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;

struct TVec
{
    float X, Y, Z;
};

struct TMesh
{
    std::string Name;
    std::string Material;
    std::vector<TVec> Vertices; // the turtle's own frame: x right, y forward, z up
    std::vector<float> Uv;      // two per vertex, or empty
    std::vector<uint16_t> Faces; // three per face, counter-clockwise seen from outside
};

// The view draws the model at the turtle after translating by (1, 2.3, 1), turning 180° about z
// and 90° about x, and the loader turns the file's (x, y, z) into (x, z, -y); together a file
// point (x, y, z) lands at (1 - x, 2.3 - y, 1 + z) in the turtle's frame. Meshes are built in
// that frame (forward along +y, back along +z, standing on z = 0 over the marker triangle) and
// written back through the inverse, a half turn about z, which keeps the winding.
TVec ToFile(const TVec& p)
{
    return {1.0f - p.X, 2.3f - p.Y, p.Z - 1.0f};
}

void AddTriangle(TMesh& m, int a, int b, int c)
{
    m.Faces.push_back(static_cast<uint16_t>(a));
    m.Faces.push_back(static_cast<uint16_t>(b));
    m.Faces.push_back(static_cast<uint16_t>(c));
}

// An ellipsoid from latitude `from` down to `to` (radians, +pi/2 is the top pole). Poles are
// single vertices so the smooth normals there are right; an open edge is left where the band
// stops short of a pole.
void AddEllipsoid(TMesh& m, TVec centre, TVec radii, int segments, int rings, float from = kPi / 2,
                  float to = -kPi / 2)
{
    const int base = static_cast<int>(m.Vertices.size());
    const bool topPole = from >= kPi / 2 - 1e-4f;
    const bool bottomPole = to <= -kPi / 2 + 1e-4f;
    std::vector<int> ringStart;
    for (int r = 0; r <= rings; ++r) {
        const float lat = from + (to - from) * r / rings;
        if ((r == 0 && topPole) || (r == rings && bottomPole)) {
            ringStart.push_back(static_cast<int>(m.Vertices.size()) - base);
            m.Vertices.push_back({centre.X, centre.Y, centre.Z + radii.Z * std::sin(lat)});
            continue;
        }
        ringStart.push_back(static_cast<int>(m.Vertices.size()) - base);
        for (int s = 0; s < segments; ++s) {
            const float lon = 2 * kPi * s / segments;
            m.Vertices.push_back({centre.X + radii.X * std::cos(lat) * std::cos(lon),
                                  centre.Y + radii.Y * std::cos(lat) * std::sin(lon),
                                  centre.Z + radii.Z * std::sin(lat)});
        }
    }
    auto at = [&](int r, int s) {
        const bool pole = (r == 0 && topPole) || (r == rings && bottomPole);
        return base + ringStart[r] + (pole ? 0 : s % segments);
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const int a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
            if (r == 0 && topPole) {
                AddTriangle(m, a, d, c);
            } else if (r + 1 == rings && bottomPole) {
                AddTriangle(m, a, d, b);
            } else {
                AddTriangle(m, a, d, c);
                AddTriangle(m, a, c, b);
            }
        }
}

// A closed cone from a base circle in a plane of constant y to an apex further along -y.
void AddTail(TMesh& m, TVec baseCentre, float radius, TVec apex, int segments)
{
    const int base = static_cast<int>(m.Vertices.size());
    m.Vertices.push_back(apex);
    m.Vertices.push_back(baseCentre);
    for (int s = 0; s < segments; ++s) {
        const float a = 2 * kPi * s / segments;
        m.Vertices.push_back({baseCentre.X + radius * std::cos(a), baseCentre.Y,
                              baseCentre.Z + radius * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s) {
        const int p = base + 2 + s, q = base + 2 + (s + 1) % segments;
        AddTriangle(m, base, p, q);     // mantle, seen from -y side
        AddTriangle(m, base + 1, q, p); // base disc, facing +y
    }
}

// ---- 3DS writing --------------------------------------------------------------------------

class TChunkWriter
{
public:
    void Begin(uint16_t id)
    {
        Open.push_back(Bytes.size());
        U16(id);
        U32(0);
    }
    void End()
    {
        const size_t start = Open.back();
        Open.pop_back();
        const uint32_t length = static_cast<uint32_t>(Bytes.size() - start);
        std::memcpy(&Bytes[start + 2], &length, 4); // the format is little-endian, as is the host
    }
    void U8(uint8_t v) { Bytes.push_back(v); }
    void U16(uint16_t v)
    {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v)
    {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void F32(float f)
    {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    void Str(const std::string& s)
    {
        for (char c : s)
            U8(static_cast<uint8_t>(c));
        U8(0);
    }

    std::vector<uint8_t> Bytes;

private:
    std::vector<size_t> Open;
};

struct TMaterialDef
{
    std::string Name;
    int Ambient[3];
    int Diffuse[3];
    int Specular[3];
    int ShininessPercent; // the loader gives OpenGL 128 - 1.28 * this
    std::string Map;      // texture file beside the model, or ""
};

void WriteColour(TChunkWriter& w, uint16_t id, const int rgb[3])
{
    w.Begin(id);
    w.Begin(0x0011); // 24-bit colour
    for (int i = 0; i < 3; ++i)
        w.U8(static_cast<uint8_t>(rgb[i]));
    w.End();
    w.Begin(0x0012); // the same as linear colour, which readers may skip
    for (int i = 0; i < 3; ++i)
        w.U8(static_cast<uint8_t>(rgb[i]));
    w.End();
    w.End();
}

void WritePercent(TChunkWriter& w, uint16_t id, int percent)
{
    w.Begin(id);
    w.Begin(0x0030);
    w.U16(static_cast<uint16_t>(percent));
    w.End();
    w.End();
}

void WriteMaterial(TChunkWriter& w, const TMaterialDef& m)
{
    w.Begin(0xAFFF);
    w.Begin(0xA000);
    w.Str(m.Name);
    w.End();
    WriteColour(w, 0xA010, m.Ambient);
    WriteColour(w, 0xA020, m.Diffuse);
    WriteColour(w, 0xA030, m.Specular);
    WritePercent(w, 0xA040, m.ShininessPercent);
    WritePercent(w, 0xA041, 30); // shininess strength
    WritePercent(w, 0xA050, 0);  // transparency
    if (!m.Map.empty()) {
        w.Begin(0xA200);
        w.Begin(0x0030); // map strength
        w.U16(100);
        w.End();
        w.Begin(0xA300);
        w.Str(m.Map);
        w.End();
        w.End();
    }
    w.End();
}

void WriteObject(TChunkWriter& w, const TMesh& mesh)
{
    w.Begin(0x4000);
    w.Str(mesh.Name);
    w.Begin(0x4100);
    w.Begin(0x4110);
    w.U16(static_cast<uint16_t>(mesh.Vertices.size()));
    for (const TVec& v : mesh.Vertices) {
        const TVec f = ToFile(v);
        w.F32(f.X);
        w.F32(f.Y);
        w.F32(f.Z);
    }
    w.End();
    if (!mesh.Uv.empty()) {
        w.Begin(0x4140);
        w.U16(static_cast<uint16_t>(mesh.Vertices.size()));
        for (float c : mesh.Uv)
            w.F32(c);
        w.End();
    }
    const size_t faceCount = mesh.Faces.size() / 3;
    w.Begin(0x4120);
    w.U16(static_cast<uint16_t>(faceCount));
    for (size_t i = 0; i < faceCount; ++i) {
        w.U16(mesh.Faces[i * 3]);
        w.U16(mesh.Faces[i * 3 + 1]);
        w.U16(mesh.Faces[i * 3 + 2]);
        w.U16(7); // all three edges visible
    }
    w.Begin(0x4130);
    w.Str(mesh.Material);
    w.U16(static_cast<uint16_t>(faceCount));
    for (size_t i = 0; i < faceCount; ++i)
        w.U16(static_cast<uint16_t>(i));
    w.End();
    w.Begin(0x4150); // one smoothing group for every face
    for (size_t i = 0; i < faceCount; ++i)
        w.U32(1);
    w.End();
    w.End();
    w.Begin(0x4160); // local axes: identity at the origin
    const float axes[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (float a : axes)
        w.F32(a);
    w.End();
    w.End();
    w.End();
}

// ---- the turtle -------------------------------------------------------------------------

const TVec kShellCentre{0.0f, 1.7f, 0.35f};
const TVec kShellRadii{1.1f, 1.4f, 0.75f};

std::vector<TMesh> BuildTurtle()
{
    std::vector<TMesh> meshes;

    TMesh shell{"skorupa", "SKORUPA", {}, {}, {}};
    AddEllipsoid(shell, kShellCentre, kShellRadii, 32, 10, kPi / 2, 0.0f);
    for (const TVec& v : shell.Vertices) { // seen from above, the picture covers the shell once
        shell.Uv.push_back(0.5f + (v.X - kShellCentre.X) / (2 * kShellRadii.X));
        shell.Uv.push_back(0.5f + (v.Y - kShellCentre.Y) / (2 * kShellRadii.Y));
    }
    meshes.push_back(std::move(shell));

    TMesh belly{"brzuch", "BRZUCH", {}, {}, {}};
    AddEllipsoid(belly, {0.0f, 1.7f, 0.35f}, {1.05f, 1.33f, 0.25f}, 32, 8);
    meshes.push_back(std::move(belly));

    TMesh head{"glowa", "SKORA", {}, {}, {}};
    AddEllipsoid(head, {0.0f, 3.35f, 0.45f}, {0.42f, 0.6f, 0.35f}, 20, 10);
    meshes.push_back(std::move(head));

    const struct
    {
        const char* Name;
        float X, Y;
    } legs[] = {
        {"noga_lp", -0.95f, 2.5f},
        {"noga_pp", 0.95f, 2.5f},
        {"noga_lt", -0.9f, 0.9f},
        {"noga_pt", 0.9f, 0.9f},
    };
    for (const auto& leg : legs) {
        TMesh m{leg.Name, "SKORA", {}, {}, {}};
        AddEllipsoid(m, {leg.X, leg.Y, 0.2f}, {0.42f, 0.3f, 0.2f}, 16, 8);
        meshes.push_back(std::move(m));
    }

    TMesh tail{"ogon", "SKORA", {}, {}, {}};
    AddTail(tail, {0.0f, 0.45f, 0.3f}, 0.15f, {0.0f, -0.05f, 0.22f}, 12);
    meshes.push_back(std::move(tail));

    TMesh eyes{"oczy", "OKO", {}, {}, {}};
    AddEllipsoid(eyes, {-0.22f, 3.7f, 0.64f}, {0.08f, 0.08f, 0.08f}, 10, 6);
    AddEllipsoid(eyes, {0.22f, 3.7f, 0.64f}, {0.08f, 0.08f, 0.08f}, 10, 6);
    meshes.push_back(std::move(eyes));

    return meshes;
}

// Horn plates of the shell: cells around jittered centres, each shaded lighter towards its
// middle, with growth lines and dark seams between them.
TCanvas ShellPicture()
{
    constexpr int kSize = 128;
    TCanvas canvas(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (x + 0.5f) / kSize, v = (y + 0.5f) / kSize;
            const TCell cell = Cellular(u * 4, v * 4, 4, 201, 0.5f);
            const float seam = Smoothstep(0.02f, 0.09f, cell.F2 - cell.F1);
            const float growth = 0.5f + 0.5f * std::sin(cell.F1 * 40.0f);
            const float tone = HashUnit(cell.CellX, cell.CellY, 202);
            TRgba plate = Mix(Rgb(120, 150, 60), Rgb(160, 136, 62), tone);
            plate = Mix(plate, Rgb(200, 186, 96), 0.6f * (1.0f - Smoothstep(0.0f, 0.55f, cell.F1)));
            plate = Scale(plate, 0.9f + 0.1f * growth + 0.1f * (Fbm(u * 16, v * 16, 16, 3, 203) - 0.5f));
            // The rim of the shell, where the picture's edge lies, is darker.
            const float r = std::hypot(u - 0.5f, v - 0.5f);
            plate = Scale(plate, 1.0f - 0.35f * Smoothstep(0.38f, 0.5f, r));
            TRgba c = Mix(Rgb(46, 52, 26), plate, seam);
            c.A = 1.0f;
            canvas.At(x, y) = c;
        }
    return canvas;
}

} // namespace

bool GenerateTurtleModel(const std::string& dataDir)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(dataDir) / "modele" / "tolmo";
    std::error_code ec;
    fs::create_directories(folder, ec);

    const TMaterialDef materials[] = {
        {"SKORUPA", {90, 90, 80}, {235, 235, 225}, {90, 90, 80}, 60, "skorupa.bmp"},
        {"SKORA", {60, 80, 36}, {140, 190, 80}, {50, 50, 50}, 80, ""},
        {"BRZUCH", {95, 90, 50}, {220, 205, 120}, {25, 25, 25}, 90, ""},
        {"OKO", {5, 5, 5}, {12, 12, 12}, {230, 230, 230}, 20, ""},
    };

    TChunkWriter w;
    w.Begin(0x4D4D);
    w.Begin(0x0002);
    w.U32(3);
    w.End();
    w.Begin(0x3D3D);
    w.Begin(0x3D3E);
    w.U32(3);
    w.End();
    for (const TMaterialDef& m : materials)
        WriteMaterial(w, m);
    w.Begin(0x0100); // master scale
    w.F32(1.0f);
    w.End();
    for (const TMesh& mesh : BuildTurtle())
        WriteObject(w, mesh);
    w.End();
    w.End();

    bool ok = SaveBytes((folder / "tolmo.3ds").string(), w.Bytes);
    ok = SaveBmp24((folder / "skorupa.bmp").string(), ShellPicture()) && ok;
    if (!ok)
        std::fprintf(stderr, "cannot write the turtle model in %s\n", folder.string().c_str());
    return ok;
}
