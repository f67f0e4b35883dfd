/*
 * Reads a 3D Studio file held in memory into a T3DModel's objects and materials. Every reader
 * takes a SubChunk at the position its parent has read to, reads that header, consumes or skips
 * the data, and then the parent calls AddRead with the sub-chunk's BytesRead. A header that cannot
 * be read ends only the loop of the chunk that contains it. ProcessChunks handles the editor,
 * object and material chunks; ProcessObjectChunks fills the meshes and ProcessMaterialChunks fills
 * the materials. A face-material chunk copies a material that has already been read, so materials
 * must come before the objects that name them. After parsing, LoadFrom3DSData tidies each object
 * and throws away the material list.
 */
#include "graphics/Model3DS.h"

#include "text/Encoding.h"
#include "text/PolishText.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <map>
#include <new>

namespace {

// Nesting deeper than any real file uses is skipped, so a crafted file cannot exhaust the stack.
constexpr int kMaxChunkDepth = 32;
// Every object or material costs far more memory than its few bytes in the file.
constexpr size_t kMaxObjects = 65535;
constexpr size_t kMaxMaterials = 65535;
// The size limit passed to ReadFileBytes by LoadFrom3DS: 256 << 20 = 268435456 bytes.
constexpr int64_t kMax3DSFileBytes = int64_t(256) << 20;

// Little-endian: the bytes 0x34, 0x12 give 0x1234. The caller must make sure two bytes can be read
// at p.
uint16_t Le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Le32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The four bytes' bit pattern is taken as a float, so NaN and infinities come through unchanged;
// UnitChannel and ReadPercentage filter them out where colours and percentages are read.
float LeFloat(const uint8_t* p)
{
    return std::bit_cast<float>(Le32(p));
}

// A name stored as the whole rest of a chunk: up to the first zero, at most the usual length.
std::string NameFromData(std::span<const uint8_t> data)
{
    std::string name;
    for (const uint8_t byte : data) {
        // No terminating zero is needed: the name also ends at the end of the data, and it is cut
        // at 257 characters.
        if (byte == 0 || name.size() == kMax3DSNameLength)
            break;
        name.push_back(static_cast<char>(byte));
    }
    return name;
}

// Clamps to 0..1: -0.5 gives 0, 1.7 gives 1, and NaN gives 0 because every comparison with it is
// false.
float UnitChannel(float value)
{
    if (!(value > 0.0f))
        return 0.0f; // also NaN
    return std::min(value, 1.0f);
}

// The colour of the first sub-chunk: 24-bit bytes, or three floats in a float-colour chunk.
void ReadColour(TChunk& chunk, TMaterialProperties& colour)
{
    if (!chunk.HasMore())
        return;
    TChunk first = chunk.SubChunk();
    // An unreadable sub-chunk marks the whole colour chunk as read, so the colour keeps its
    // previous values.
    if (!first.ReadHeader()) {
        chunk.Skip();
        return;
    }
    const auto data = first.ReadData();
    // ReadData has consumed the whole sub-chunk, so the parent advances past all of it.
    chunk.AddRead(first.BytesRead);
    if (first.Id == kChunkColourFloat && data.size() >= 12) {
        colour.R = UnitChannel(LeFloat(data.data()));
        colour.G = UnitChannel(LeFloat(data.data() + 4));
        colour.B = UnitChannel(LeFloat(data.data() + 8));
    } else if (data.size() >= 3) {
        colour.R = data[0] / 255.0f;
        colour.G = data[1] / 255.0f;
        colour.B = data[2] / 255.0f;
    } else {
        // The data is too short, so the colour is left untouched, alpha included.
        return;
    }
    // Alpha becomes opaque only when a colour was actually stored.
    colour.A = 1.0f;
}

// The percentage of the first sub-chunk (16-bit integer, or a float in a float-percentage chunk).
bool ReadPercentage(TChunk& chunk, float& percent)
{
    if (!chunk.HasMore())
        return false;
    TChunk first = chunk.SubChunk();
    if (!first.ReadHeader()) {
        chunk.Skip();
        return false;
    }
    const auto data = first.ReadData();
    chunk.AddRead(first.BytesRead);
    // A float percentage is accepted only when it is finite.
    if (first.Id == kChunkPercentFloat && data.size() >= 4) {
        percent = LeFloat(data.data());
        return std::isfinite(percent);
    }
    if (data.size() >= 2) {
        // The integer form is unsigned, so it can be anything from 0 to 65535; the caller clamps
        // the result it derives from it.
        percent = Le16(data.data());
        return true;
    }
    return false;
}

// Removes every face that has any index at or above the vertex count. With 3 vertices, {0, 1, 3}
// goes. An object without a vertex chunk loses all its faces. This is what gives every remaining
// face index the guarantee of being below VertexCount.
void DropBrokenFaces(T3DObject& object)
{
    const size_t count = object.Vertices.size();
    std::erase_if(object.Faces, [count](const T3DFace& face) {
        return face[0] >= count || face[1] >= count || face[2] >= count;
    });
}

// A texture map named in a file made on another system may differ in case or use backslashes.
std::string ResolveTexturePath(const std::string& directory, std::string name)
{
    // Only the file-name part is matched without regard to case; the folders above it must be
    // spelt as given.
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::string exact = directory + name;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(exact), ec))
        return exact;
    const std::filesystem::path wanted(exact);
    const std::filesystem::path folder = wanted.has_parent_path() ? wanted.parent_path() : ".";
    // Both names are converted to code page 1250 and upper-cased before they are compared, so
    // Polish letters match regardless of case.
    const std::string wantedName = UpperCaseCp1250(Utf8ToCp1250(wanted.filename().string()));
    // With the error-code overload, a folder that cannot be opened gives an empty range, so the
    // loop does not run.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string candidate = entry.path().filename().string();
        if (UpperCaseCp1250(Utf8ToCp1250(candidate)) == wantedName)
            return (wanted.has_parent_path() ? folder / candidate : std::filesystem::path(candidate))
                .string();
    }
    // With no match, the exact path is still returned, so the texture loader is the one that
    // reports the missing file.
    return exact;
}

} // namespace

// ---- TChunk -------------------------------------------------------------------------------

TChunk::TChunk(std::span<const uint8_t> file, size_t offset, size_t limit)
    : File(file), Offset(offset), Limit(std::min(limit, file.size()))
{
}

TChunk TChunk::SubChunk() const
{
    // The limit is the parent's end, so the child can never read past its parent.
    return TChunk(File, Offset + BytesRead, Offset + Length);
}

bool TChunk::ReadHeader()
{
    Length = 0;
    BytesRead = 0;
    // Checking Offset > Limit first keeps the unsigned Limit - Offset from wrapping around.
    if (Offset > Limit || Limit - Offset < 6)
        return false;
    const uint8_t* p = File.data() + Offset;
    const uint32_t length = Le32(p + 2);
    // A length below the header's 6 bytes would make Remaining() = Length - BytesRead wrap to a
    // huge value.
    if (length < 6)
        return false;
    Id = Le16(p);
    // A length past the end of the enclosing chunk or of the file reads what is there.
    Length = static_cast<uint32_t>(std::min<size_t>(length, Limit - Offset));
    BytesRead = 6;
    return true;
}

std::span<const uint8_t> TChunk::ReadData()
{
    return ReadBytes(Remaining());
}

std::span<const uint8_t> TChunk::ReadBytes(size_t n)
{
    const size_t count = std::min<size_t>(n, Remaining());
    // The span stays inside File because Limit is at most file.size() and Length is at most Limit
    // - Offset.
    const auto bytes = File.subspan(Offset + BytesRead, count);
    BytesRead += static_cast<uint32_t>(count);
    return bytes;
}

std::string TChunk::ReadString()
{
    std::string text;
    while (HasMore()) {
        const uint8_t byte = File[Offset + BytesRead];
        ++BytesRead;
        if (byte == 0)
            break;
        // Characters beyond the limit are still consumed, so BytesRead reaches the zero that
        // follows even a long name.
        if (text.size() < kMax3DSNameLength)
            text.push_back(static_cast<char>(byte));
    }
    return text;
}

void TChunk::AddRead(uint32_t n)
{
    // Clamped at Length: with Length 20, BytesRead 14 and n 10, BytesRead becomes 20 rather than
    // 24.
    BytesRead = n >= Remaining() ? Length : BytesRead + n;
}

// ---- T3DModel -----------------------------------------------------------------------------

T3DModel::~T3DModel()
{
    // Goes through Clear so that OnDeleteTexture still receives the textures the renderer made.
    Clear();
}

void T3DModel::Clear()
{
    // Only the objects' own copies of materials carry renderer ids, and only nonzero ids are
    // handed over.
    if (OnDeleteTexture)
        for (const auto& object : ObjectList)
            if (object->Material.TextureId != 0)
                OnDeleteTexture(object->Material.TextureId);
    ObjectList.clear();
    Materials.clear();
}

bool T3DModel::LoadFrom3DS(const std::string& fileName, const TMessageSink& sink)
{
    const size_t slash = fileName.find_last_of('/');
    // Keeps everything up to and including the last '/': "models/turtle.3ds" gives "models/", and
    // a name without a slash gives "". Backslashes are not searched for.
    const std::string directory = slash == std::string::npos ? "" : fileName.substr(0, slash + 1);
    Directory = directory;
    // The model is cleared before reading, so a file that cannot be read leaves it empty.
    Clear();
    const auto bytes = ReadFileBytes(fileName, kMax3DSFileBytes);
    if (!bytes)
        return false;
    return LoadFrom3DSData(*bytes, directory, sink);
}

bool T3DModel::LoadFrom3DSData(std::span<const uint8_t> data, const std::string& modelDirectory,
                               const TMessageSink& sink)
{
    Directory = modelDirectory;
    Clear();
    TChunk root(data, 0, data.size());
    // A missing or wrong first chunk returns false with the model already cleared.
    if (!root.ReadHeader() || root.Id != kChunkMain)
        return false;
    // The sink is held only while parsing, so that LoadTextureMap can reach it; it is reset once
    // loading finishes.
    Sink = sink;
    // After running out of memory, the objects read so far are kept and the load still reports
    // success.
    try {
        ProcessChunks(root, 0);
    } catch (const std::bad_alloc&) {
        // Keep what was read before memory ran out.
    }
    for (const auto& object : ObjectList) {
        // Faces are dropped before FaceCount is set and normals are computed, and both rely on
        // valid indices.
        DropBrokenFaces(*object);
        object->TexCoordCount = static_cast<int>(object->TexCoords.size());
        // TexCoordCount records what the file gave before the list is fitted to the vertices: 10
        // vertices and 4 coordinates give TexCoordCount 4, with 6 entries padded as (0, 0).
        object->TexCoords.resize(object->Vertices.size());
        object->VertexCount = static_cast<int>(object->Vertices.size());
        object->FaceCount = static_cast<int>(object->Faces.size());
        ComputeNormals(*object);
    }
    // Objects hold copies of their materials, and decoded pictures stay alive through their shared
    // pointers.
    Materials.clear();
    Sink = nullptr;
    return true;
}

void T3DModel::ProcessChunks(TChunk& chunk, int depth)
{
    while (chunk.HasMore()) {
        TChunk sub = chunk.SubChunk();
        if (!sub.ReadHeader()) {
            // A broken header ends this chunk: whatever follows it is ignored.
            chunk.Skip();
            break;
        }
        switch (sub.Id) {
        case kChunkVersion: {
            const auto data = sub.ReadData();
            uint32_t version = 0;
            // Up to four bytes are assembled little-endian; shorter data leaves the high bytes
            // zero.
            for (size_t i = 0; i < data.size() && i < 4; ++i)
                version |= static_cast<uint32_t>(data[i]) << (8 * i);
            // Stored as a signed integer: a negative version is not "above 3".
            if (static_cast<int32_t>(version) > 3 && Sink)
                Sink("Unsupported file version.");
            break;
        }
        case kChunkEditor:
            if (depth >= kMaxChunkDepth) {
                sub.Skip();
                break;
            }
            if (sub.HasMore()) {
                // The mesh version leads the editor chunk; whatever its length, it is passed over.
                TChunk first = sub.SubChunk();
                // When the first sub-chunk is not the mesh version, nothing is consumed, and the
                // loop below meets that chunk itself.
                if (first.ReadHeader() && first.Id == kChunkMeshVersion) {
                    first.Skip();
                    sub.AddRead(first.BytesRead);
                }
            }
            ProcessChunks(sub, depth + 1);
            break;
        case kChunkObject:
            if (depth >= kMaxChunkDepth || ObjectList.size() >= kMaxObjects) {
                sub.Skip();
                break;
            }
            ObjectList.push_back(std::make_unique<T3DObject>());
            // The object's name is a zero-terminated string ahead of its sub-chunks, so it must be
            // read before they are walked.
            ObjectList.back()->Name = sub.ReadString();
            ProcessObjectChunks(sub, *ObjectList.back(), depth + 1);
            break;
        case kChunkMaterial:
            if (depth >= kMaxChunkDepth || Materials.size() >= kMaxMaterials) {
                sub.Skip();
                break;
            }
            Materials.push_back(std::make_unique<TMaterial>());
            ProcessMaterialChunks(sub, *Materials.back(), depth + 1);
            break;
        default:
            sub.Skip();
            break;
        }
        // The parent advances by exactly what the sub-chunk consumed, which places the next
        // SubChunk right after it.
        chunk.AddRead(sub.BytesRead);
    }
}

void T3DModel::ProcessObjectChunks(TChunk& chunk, T3DObject& object, int depth)
{
    while (chunk.HasMore()) {
        TChunk sub = chunk.SubChunk();
        if (!sub.ReadHeader()) {
            chunk.Skip();
            break;
        }
        switch (sub.Id) {
        // The mesh's sub-chunks fill the same object as the object chunk's own.
        case kChunkTriMesh:
            if (depth >= kMaxChunkDepth)
                sub.Skip();
            else
                ProcessObjectChunks(sub, object, depth + 1);
            break;
        case kChunkVertices: {
            const auto data = sub.ReadData();
            if (data.size() < 2)
                break;
            // The count is the smaller of the declared number and what fits: a declared 100 with
            // 602 bytes of data gives (602 - 2) / 12 = 50 vertices.
            const size_t count = std::min<size_t>(Le16(data.data()), (data.size() - 2) / 12);
            object.Vertices.resize(count);
            for (size_t i = 0; i < count; ++i) {
                const uint8_t* p = data.data() + 2 + i * 12;
                object.Vertices[i] = ConvertAxes(LeFloat(p), LeFloat(p + 4), LeFloat(p + 8));
            }
            break;
        }
        case kChunkFaces: {
            // Only the faces are read: the material and smoothing chunks nested after them are
            // met by this loop next.
            const auto head = sub.ReadBytes(2);
            if (head.size() < 2)
                break;
            // Each face takes 8 bytes: three 16-bit indices followed by a fourth word that is not
            // read.
            const size_t count = std::min<size_t>(Le16(head.data()), sub.Remaining() / 8);
            const auto data = sub.ReadBytes(count * 8);
            object.Faces.resize(count);
            for (size_t i = 0; i < count; ++i) {
                const uint8_t* p = data.data() + i * 8;
                object.Faces[i] = {Le16(p), Le16(p + 2), Le16(p + 4)};
            }
            break;
        }
        case kChunkFaceMaterial: {
            // The name is followed by a list of faces that is skipped, so the whole object takes
            // this one material.
            const std::string name = sub.ReadString();
            const auto found = std::find_if(Materials.begin(), Materials.end(),
                                            [&name](const auto& m) { return m->Name == name; });
            if (found != Materials.end())
                object.Material = **found;
            sub.Skip();
            break;
        }
        case kChunkTexCoords: {
            const auto data = sub.ReadData();
            if (data.size() < 2)
                break;
            // Each coordinate pair takes 8 bytes: two floats, U then V.
            const size_t count = std::min<size_t>(Le16(data.data()), (data.size() - 2) / 8);
            object.TexCoords.resize(count);
            for (size_t i = 0; i < count; ++i) {
                const uint8_t* p = data.data() + 2 + i * 8;
                object.TexCoords[i] = {LeFloat(p), LeFloat(p + 4)};
            }
            break;
        }
        default:
            sub.Skip();
            break;
        }
        chunk.AddRead(sub.BytesRead);
    }
}

void T3DModel::ProcessMaterialChunks(TChunk& chunk, TMaterial& material, int depth)
{
    while (chunk.HasMore()) {
        TChunk sub = chunk.SubChunk();
        if (!sub.ReadHeader()) {
            chunk.Skip();
            break;
        }
        switch (sub.Id) {
        case kChunkMaterialName:
            material.Name = NameFromData(sub.ReadData());
            break;
        case kChunkAmbient:
            ReadColour(sub, material.Ambient);
            break;
        case kChunkDiffuse:
            ReadColour(sub, material.Diffuse);
            break;
        case kChunkSpecular:
            ReadColour(sub, material.Specular);
            break;
        case kChunkShininess: {
            float percent = 0.0f;
            // Percentages beyond 0..100 would give a shininess OpenGL refuses.
            if (ReadPercentage(sub, percent))
                material.Shininess = std::clamp(128.0f - 1.28f * percent, 0.0f, 128.0f);
            break;
        }
        case kChunkTransparency: {
            float unused = 0.0f;
            // Transparency is read so that its sub-chunk is consumed, and its value is ignored.
            ReadPercentage(sub, unused);
            break;
        }
        case kChunkTextureMap:
            if (depth >= kMaxChunkDepth)
                sub.Skip();
            else
                ProcessMaterialChunks(sub, material, depth + 1);
            break;
        case kChunkMapFileName:
            material.TextureFileName = NameFromData(sub.ReadData());
            LoadTextureMap(material);
            break;
        default:
            sub.Skip();
            break;
        }
        chunk.AddRead(sub.BytesRead);
    }
}

void T3DModel::LoadTextureMap(TMaterial& material)
{
    // Everything is reset first, so a map that fails to load leaves no picture from an earlier map
    // on this material.
    material.TextureLoaded = false;
    material.TextureId = 0;
    material.TextureImage.reset();
    if (material.TextureFileName.empty())
        return;
    // The name is stored in code page 1250 and converted to UTF-8 for the file system.
    const std::string path = ResolveTexturePath(Directory, Cp1250ToUtf8(material.TextureFileName));
    // Materials of one file often share a map; it is read (and complained about) once.
    for (const auto& other : Materials)
        if (other.get() != &material && other->TextureFileName == material.TextureFileName) {
            material.TextureLoaded = other->TextureLoaded;
            material.TextureImage = other->TextureImage;
            return;
        }
    if (auto image = LoadTexture(path, Sink)) {
        material.TextureImage = std::make_shared<const TTextureImage>(std::move(*image));
        material.TextureLoaded = true;
    }
}

void ComputeNormals(T3DObject& object)
{
    const size_t count = object.Vertices.size();
    std::vector<double> sum(count * 3, 0.0);
    std::vector<uint32_t> uses(count, 0);
    const auto& v = object.Vertices;
    for (const T3DFace& face : object.Faces) {
        const uint32_t a = face[0], b = face[1], c = face[2];
        // Checked again because this function is public and can be called on faces that were never
        // filtered.
        if (a >= count || b >= count || c >= count)
            continue;
        const double ux = double(v[a].X) - v[c].X, uy = double(v[a].Y) - v[c].Y,
                     uz = double(v[a].Z) - v[c].Z;
        const double wx = double(v[c].X) - v[b].X, wy = double(v[c].Y) - v[b].Y,
                     wz = double(v[c].Z) - v[b].Z;
        // u = V[a] - V[c] and w = V[c] - V[b], and n = u x w. Since n is not normalised, a larger
        // face weighs more in the mean.
        const double n[3] = {uy * wz - uz * wy, uz * wx - ux * wz, ux * wy - uy * wx};
        // A face counts once for each distinct vertex it uses.
        for (int k = 0; k < 3; ++k) {
            const uint32_t i = face[k];
            // A face such as {5, 5, 7} adds its normal to vertex 5 once and to vertex 7 once.
            if ((k >= 1 && i == face[0]) || (k == 2 && i == face[1]))
                continue;
            sum[i * 3] += n[0];
            sum[i * 3 + 1] += n[1];
            sum[i * 3 + 2] += n[2];
            ++uses[i];
        }
    }
    object.Normals.assign(count, T3DVector{});
    for (size_t i = 0; i < count; ++i) {
        if (uses[i] == 0)
            continue;
        // Dividing by minus the count gives the negated mean: two faces with normals (0, 0, 2) and
        // (0, 0, 4) give (0, 0, -3), which is normalised to (0, 0, -1).
        double x = sum[i * 3] / -double(uses[i]);
        double y = sum[i * 3 + 1] / -double(uses[i]);
        double z = sum[i * 3 + 2] / -double(uses[i]);
        const double length = std::sqrt(x * x + y * y + z * z);
        // A zero sum, from degenerate faces or from normals that cancel, stays (0, 0, 0) instead
        // of being divided by zero.
        if (length > 0.0) {
            x /= length;
            y /= length;
            z /= length;
        }
        object.Normals[i] = {float(x), float(y), float(z)};
    }
}
