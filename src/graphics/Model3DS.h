#pragma once

#include "graphics/TextureImage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

// OpenGL enumerants the materials are applied with, so the core needs no GL headers.
inline constexpr uint32_t kGlFront = 0x0404;
inline constexpr uint32_t kGlAmbient = 0x1200;
inline constexpr uint32_t kGlDiffuse = 0x1201;
inline constexpr uint32_t kGlSpecular = 0x1202;
inline constexpr uint32_t kGlEmission = 0x1600;

// Chunk ids of the 3D Studio format that the loader reads.
enum : uint16_t
{
    kChunkMain = 0x4D4D,
    kChunkVersion = 0x0002,
    kChunkEditor = 0x3D3D,
    kChunkMeshVersion = 0x3D3E,
    kChunkObject = 0x4000,
    kChunkTriMesh = 0x4100,
    kChunkVertices = 0x4110,
    kChunkFaces = 0x4120,
    kChunkFaceMaterial = 0x4130,
    kChunkTexCoords = 0x4140,
    kChunkMaterial = 0xAFFF,
    kChunkMaterialName = 0xA000,
    kChunkAmbient = 0xA010,
    kChunkDiffuse = 0xA020,
    kChunkSpecular = 0xA030,
    kChunkShininess = 0xA040,
    kChunkTransparency = 0xA050,
    kChunkTextureMap = 0xA200,
    kChunkMapFileName = 0xA300,
    kChunkColourFloat = 0x0010,
    kChunkPercentFloat = 0x0031,
};

// Names read from a file keep at most this many characters.
inline constexpr size_t kMax3DSNameLength = 257;

struct T3DVector
{
    float X = 0.0f;
    float Y = 0.0f;
    float Z = 0.0f;
};

struct T3DTexCoord
{
    float U = 0.0f;
    float V = 0.0f;
};

// Three vertex indices, all below the object's vertex count.
using T3DFace = std::array<uint32_t, 3>;

// One colour of a material and where glMaterialfv applies it.
struct TMaterialProperties
{
    float R = 0.0f;
    float G = 0.0f;
    float B = 0.0f;
    float A = 0.0f;
    uint32_t Face = kGlFront;
    uint32_t Parameter = 0;

    std::array<float, 4> Rgba() const { return {R, G, B, A}; }
};

struct TMaterial
{
    std::string Name;            // code page 1250
    std::string TextureFileName; // texture map 1 as written in the file (code page 1250)
    // The texture file was read; the renderer makes a texture of TextureImage and sets TextureId.
    bool TextureLoaded = false;
    uint32_t TextureId = 0;
    // Objects using one material share the decoded picture.
    std::shared_ptr<const TTextureImage> TextureImage;
    TMaterialProperties Ambient{.Parameter = kGlAmbient};
    TMaterialProperties Diffuse{.Parameter = kGlDiffuse};
    TMaterialProperties Specular{.Parameter = kGlSpecular};
    TMaterialProperties Emission{.Parameter = kGlEmission};
    float Shininess = 0.0f; // 0..128
};

// One mesh, already in the view's axes. After loading, Normals and TexCoords hold one entry per
// vertex (missing texture coordinates are (0, 0)) and every face index is below VertexCount.
struct T3DObject
{
    std::string Name;
    TMaterial Material;
    int VertexCount = 0;
    int TexCoordCount = 0; // as many as the file gave
    int FaceCount = 0;
    std::vector<T3DVector> Vertices;
    std::vector<T3DVector> Normals;
    std::vector<T3DTexCoord> TexCoords;
    std::vector<T3DFace> Faces;
};

// One chunk of a 3DS file held in memory. Every read is bounded by the chunk's end, which itself
// never lies past the end of the enclosing chunk or of the file.
class TChunk
{
public:
    uint16_t Id = 0;
    uint32_t Length = 0;    // header included
    uint32_t BytesRead = 0; // header included

    // The chunk whose header starts at offset and may reach no further than limit.
    TChunk(std::span<const uint8_t> file, size_t offset, size_t limit);
    // The next sub-chunk of this one, starting where this one has read to.
    TChunk SubChunk() const;

    // Reads the 6-byte header; false when it is missing or claims fewer than 6 bytes.
    bool ReadHeader();
    uint32_t Remaining() const { return Length - BytesRead; }
    bool HasMore() const { return BytesRead < Length; }
    void Skip() { BytesRead = Length; }
    // The unread rest of the chunk, counted as read.
    std::span<const uint8_t> ReadData();
    // Up to n bytes (fewer at the chunk's end), counted as read.
    std::span<const uint8_t> ReadBytes(size_t n);
    // Bytes up to and including a zero, or to the chunk's end; keeps kMax3DSNameLength characters.
    std::string ReadString();
    void AddRead(uint32_t n);

private:
    std::span<const uint8_t> File;
    size_t Offset = 0;
    size_t Limit = 0;
};

// The turtle's model, read from a 3D Studio file once and drawn by every view.
class T3DModel
{
public:
    T3DModel() = default;
    ~T3DModel();
    T3DModel(const T3DModel&) = delete;
    T3DModel& operator=(const T3DModel&) = delete;

    // Frees what was loaded and reads the file; true when it could be read and starts with the
    // main chunk. Messages (version warning, texture loaders) go to the sink.
    bool LoadFrom3DS(const std::string& fileName, const TMessageSink& sink = {});
    // The same from bytes already in memory; texture maps are looked for in modelDirectory.
    bool LoadFrom3DSData(std::span<const uint8_t> data, const std::string& modelDirectory,
                         const TMessageSink& sink = {});
    // Frees every object, handing textures the renderer made to OnDeleteTexture.
    void Clear();

    const std::vector<std::unique_ptr<T3DObject>>& Objects() const { return ObjectList; }
    std::vector<std::unique_ptr<T3DObject>>& Objects() { return ObjectList; }
    // Directory of the file being loaded, with its trailing separator (file-system encoding).
    const std::string& ModelDirectory() const { return Directory; }

    // Called with every nonzero texture id of an object when the object is freed.
    std::function<void(uint32_t textureId)> OnDeleteTexture;

private:
    void ProcessChunks(TChunk& chunk, int depth);
    void ProcessObjectChunks(TChunk& chunk, T3DObject& object, int depth);
    void ProcessMaterialChunks(TChunk& chunk, TMaterial& material, int depth);
    void LoadTextureMap(TMaterial& material);

    std::vector<std::unique_ptr<T3DObject>> ObjectList;
    std::vector<std::unique_ptr<TMaterial>> Materials; // only while a file is read
    std::string Directory;
    TMessageSink Sink;
};

// Smooth vertex normals: each vertex gets the normalised, negated mean of the unnormalised
// normals (V[a] - V[c]) x (V[c] - V[b]) of the faces using it, which points outwards for faces
// wound counter-clockwise as seen from outside. A vertex no face uses gets (0, 0, 0).
void ComputeNormals(T3DObject& object);

// The file's (x, y, z) in the view's axes: (x, z, -y).
inline T3DVector ConvertAxes(float x, float y, float z)
{
    return {x, z, -y};
}
