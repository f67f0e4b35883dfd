/*
 * Writes a print model in the format the path's extension selects. Binary STL and OBJ text are
 * built here; GLB comes from EncodeGlb and 3MF from Encode3mf. OBJ output also writes a material
 * file and PNG pictures beside the model. Every file is written with WriteFileAtomically, which
 * reports failures through errorUtf8.
 */
#include "model3d/ModelWriters.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/ImageExport.h"
#include "graphics/TextureImage.h"
#include "model3d/ModelFormat.h"
#include "text/AtomicFile.h"

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    // Writes little-endian, low byte first, as binary STL expects; e.g. 258 becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutFloat(std::vector<uint8_t>& out, float f)
{
    uint32_t v = 0;
    // Copies the float's bit pattern into an integer so it is written in the same byte order.
    std::memcpy(&v, &f, 4);
    Put32(out, v);
}

// The base name of a path without folder and extension.
std::string Stem(const std::string& path)
{
    // E.g. "C:\\m\\kubek.obj" gives "kubek"; a name without a dot is returned whole.
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string Folder(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    // Keeps the trailing separator so that Folder plus a file name is a sibling path; a bare name
    // gives "".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string Number(double v)
{
    char text[32];
    // Four decimals, e.g. 0.1 becomes "0.1000".
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
}

std::string TextureFileName(const std::string& stem, uint32_t textureId)
{
    // E.g. stem "kubek" and id 3 give "kubek_obraz_3.png". The same name appears in map_Kd and is
    // used when writing the picture.
    return stem + "_obraz_" + std::to_string(textureId) + ".png";
}

std::vector<uint8_t> EncodeObjFiles(const TPrintModel& model, const std::string& stem, std::string& mtl)
{
    std::string text = "# Tolmo 3D LOGO, w milimetrach\nmtllib " + stem + ".mtl\n";
    mtl = "# Tolmo 3D LOGO\n";
    for (size_t i = 0; i < model.Materials.size(); ++i)
    {
        const TPrintMaterial& m = model.Materials[i];
        mtl += "newmtl kolor_" + std::to_string(i + 1) + "\n";
        mtl += "Kd " + Number(m.Colour.R) + " " + Number(m.Colour.G) + " " + Number(m.Colour.B) + "\n";
        mtl += "Ka 0 0 0\nKs 0 0 0\nd 1\nillum 1\n";
        // map_Kd is written only for a nonzero id that has a picture in Textures.
        if (m.TextureId != 0 && model.Textures.count(m.TextureId))
            mtl += "map_Kd " + TextureFileName(stem, m.TextureId) + "\n";
    }
    // OBJ indices start at 1 and count across the whole file, so base and uvBase offset each piece
    // by what earlier pieces wrote; e.g. after 8 vertices, corner 0 becomes 9.
    size_t base = 0;
    size_t uvBase = 0;
    for (size_t p = 0; p < model.Pieces.size(); ++p)
    {
        const TPrintMesh& mesh = model.Pieces[p].Mesh;
        text += "o czesc_" + std::to_string(p + 1) + "\n";
        for (const auto& v : mesh.Vertices)
            text += "v " + Number(v.X) + " " + Number(v.Y) + " " + Number(v.Z) + "\n";
        const bool uv = !mesh.Uv.empty();
        for (const auto& t : mesh.Uv)
            text += "vt " + Number(t[0]) + " " + Number(1.0 - t[1]) + "\n";
        // A usemtl line is written only when the material changes. current starts at -1, so each
        // piece's first triangle always gets one.
        int current = -1;
        for (size_t t = 0; t < mesh.Triangles.size(); ++t)
        {
            if (mesh.TriangleMaterial[t] != current)
            {
                current = mesh.TriangleMaterial[t];
                text += "usemtl kolor_" + std::to_string(current + 1) + "\n";
            }
            text += "f";
            for (uint32_t corner : mesh.Triangles[t])
            {
                text += " " + std::to_string(base + corner + 1);
                // A corner's UV has the same index as its vertex, offset by uvBase.
                if (uv)
                    text += "/" + std::to_string(uvBase + corner + 1);
            }
            text += "\n";
        }
        base += mesh.Vertices.size();
        uvBase += mesh.Uv.size();
    }
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace

std::vector<uint8_t> EncodeStl(const TPrintModel& model)
{
    // An 80-byte space-padded header holds the text without its terminator; the 32-bit triangle
    // count follows.
    std::vector<uint8_t> out(80, ' ');
    const char header[] = "Tolmo 3D LOGO, binarny STL w milimetrach";
    std::memcpy(out.data(), header, sizeof header - 1);
    const size_t count = model.TriangleCount();
    // Each triangle takes 50 bytes: twelve floats plus a two-byte attribute field written as zero.
    out.reserve(84 + count * 50);
    Put32(out, static_cast<uint32_t>(count));
    for (const auto& piece : model.Pieces)
    {
        const auto& v = piece.Mesh.Vertices;
        for (const auto& t : piece.Mesh.Triangles)
        {
            const TPrintPoint& a = v[t[0]];
            const TPrintPoint& b = v[t[1]];
            const TPrintPoint& c = v[t[2]];
            const double ux = b.X - a.X, uy = b.Y - a.Y, uz = b.Z - a.Z;
            const double wx = c.X - a.X, wy = c.Y - a.Y, wz = c.Z - a.Z;
            double nx = uy * wz - uz * wy, ny = uz * wx - ux * wz, nz = ux * wy - uy * wx;
            const double l = std::sqrt(nx * nx + ny * ny + nz * nz);
            // The facet normal is the normalised cross product of two edges; a zero-area triangle
            // writes (0, 0, 0).
            if (l > 0)
                nx /= l, ny /= l, nz /= l;
            PutFloat(out, static_cast<float>(nx));
            PutFloat(out, static_cast<float>(ny));
            PutFloat(out, static_cast<float>(nz));
            for (const TPrintPoint* p : {&a, &b, &c})
            {
                PutFloat(out, p->X);
                PutFloat(out, p->Y);
                PutFloat(out, p->Z);
            }
            out.push_back(0);
            out.push_back(0);
        }
    }
    return out;
}

std::vector<uint8_t> EncodeTexturePng(const TTextureImage& image)
{
    TRgbImage rgb;
    rgb.Width = image.Width;
    rgb.Height = image.Height;
    // Copies three bytes per pixel into an RGB image. A failed encoding gives an empty vector,
    // which callers treat as no picture.
    rgb.Pixels.resize(static_cast<size_t>(image.Width) * image.Height * 3);
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            std::memcpy(rgb.PixelAt(x, y), image.PixelAt(x, y), 3);
    auto png = EncodePng(rgb);
    return png ? std::move(*png) : std::vector<uint8_t>();
}

bool WriteModelFile(const TPrintModel& model, const std::string& path, std::string& errorUtf8)
{
    const auto format = ModelFormatOf(path);
    if (!format)
    {
        errorUtf8 = "Model zapisuje się do pliku .3mf, .stl, .obj albo .glb.";
        return false;
    }
    // The bytes are passed as a string_view. WriteFileAtomically fills errorUtf8 when it fails.
    auto write = [&errorUtf8](const std::string& name, const std::vector<uint8_t>& bytes) {
        return WriteFileAtomically(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                   errorUtf8);
    };
    switch (*format)
    {
    case TModelFormat::Stl:
        return write(path, EncodeStl(model));
    case TModelFormat::Glb:
        return write(path, EncodeGlb(model));
    case TModelFormat::ThreeMf:
    {
        const auto bytes = Encode3mf(model);
        // An empty 3MF result is reported with its own message.
        if (bytes.empty())
        {
            errorUtf8 = "Nie udało się przygotować pliku 3MF.";
            return false;
        }
        return write(path, bytes);
    }
    case TModelFormat::Obj:
    {
        const std::string stem = Stem(path);
        const std::string folder = Folder(path);
        std::string mtl;
        const auto obj = EncodeObjFiles(model, stem, mtl);
        // Pictures are written first, then the .mtl, then the .obj. The first picture that fails
        // to encode or write stops the export.
        for (const auto& [id, picture] : model.Textures)
        {
            const auto png = EncodeTexturePng(*picture);
            if (png.empty() || !write(folder + TextureFileName(stem, id), png))
                return false;
        }
        return write(folder + stem + ".mtl", std::vector<uint8_t>(mtl.begin(), mtl.end())) && write(path, obj);
    }
    }
    // Reached only for a value outside the four formats.
    return false;
}
