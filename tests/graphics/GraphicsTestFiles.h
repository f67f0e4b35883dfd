#pragma once

// Small helpers for the picture and model tests: a temporary folder, byte builders and a
// writer of 3DS chunks.

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using TBytes = std::vector<uint8_t>;

// A fresh folder below the system's temporary folder, removed with the object.
class TTempFolder
{
public:
    explicit TTempFolder(const std::string& name)
    {
        Path = std::filesystem::temp_directory_path() /
               ("tolmo_h5_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(Path);
        std::filesystem::create_directories(Path);
    }
    ~TTempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    std::string File(const std::string& name) const { return (Path / name).string(); }

    std::filesystem::path Path;
};

inline void WriteFile(const std::string& path, const TBytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void Put16(TBytes& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Put32(TBytes& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

inline void PutFloat(TBytes& b, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    Put32(b, v);
}

// Builds 3DS chunks; End() writes the real length unless one was forced.
class TChunkBuilder
{
public:
    TChunkBuilder& Begin(uint16_t id)
    {
        Open.push_back(Bytes.size());
        Put16(Bytes, id);
        Put32(Bytes, 0);
        return *this;
    }
    TChunkBuilder& End()
    {
        const size_t start = Open.back();
        Open.pop_back();
        const uint32_t length = static_cast<uint32_t>(Bytes.size() - start);
        std::memcpy(&Bytes[start + 2], &length, 4);
        return *this;
    }
    // Closes the chunk but stores the given length instead of the true one.
    TChunkBuilder& EndWithLength(uint32_t length)
    {
        const size_t start = Open.back();
        Open.pop_back();
        std::memcpy(&Bytes[start + 2], &length, 4);
        return *this;
    }
    TChunkBuilder& U8(uint8_t v)
    {
        Bytes.push_back(v);
        return *this;
    }
    TChunkBuilder& U16(uint16_t v)
    {
        Put16(Bytes, v);
        return *this;
    }
    TChunkBuilder& U32(uint32_t v)
    {
        Put32(Bytes, v);
        return *this;
    }
    TChunkBuilder& F32(float v)
    {
        PutFloat(Bytes, v);
        return *this;
    }
    TChunkBuilder& Str(const std::string& s)
    {
        Bytes.insert(Bytes.end(), s.begin(), s.end());
        Bytes.push_back(0);
        return *this;
    }
    // A whole leaf chunk holding a zero-terminated string.
    TChunkBuilder& StrChunk(uint16_t id, const std::string& s) { return Begin(id).Str(s).End(); }
    // A colour chunk with a 24-bit colour and a linear copy, as 3D Studio writes it.
    TChunkBuilder& Colour(uint16_t id, uint8_t r, uint8_t g, uint8_t b)
    {
        Begin(id);
        Begin(0x0011).U8(r).U8(g).U8(b).End();
        Begin(0x0012).U8(r).U8(g).U8(b).End();
        return End();
    }
    TChunkBuilder& Percent(uint16_t id, uint16_t percent)
    {
        return Begin(id).Begin(0x0030).U16(percent).End().End();
    }
    TChunkBuilder& Vertices(const std::vector<std::array<float, 3>>& vertices)
    {
        Begin(0x4110).U16(static_cast<uint16_t>(vertices.size()));
        for (const auto& v : vertices)
            F32(v[0]).F32(v[1]).F32(v[2]);
        return End();
    }
    // Faces with a nested material chunk naming `material` (none when empty).
    TChunkBuilder& Faces(const std::vector<std::array<uint16_t, 3>>& faces,
                         const std::string& material = "")
    {
        Begin(0x4120).U16(static_cast<uint16_t>(faces.size()));
        for (const auto& f : faces)
            U16(f[0]).U16(f[1]).U16(f[2]).U16(7);
        if (!material.empty()) {
            Begin(0x4130).Str(material).U16(static_cast<uint16_t>(faces.size()));
            for (size_t i = 0; i < faces.size(); ++i)
                U16(static_cast<uint16_t>(i));
            End();
        }
        Begin(0x4150);
        for (size_t i = 0; i < faces.size(); ++i)
            U32(1);
        End();
        return End();
    }

    TBytes Bytes;

private:
    std::vector<size_t> Open;
};
