#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// A growable array of plain records kept in fixed-size chunks: growing never copies or moves
// what is stored (a million strokes would otherwise be copied again at every doubling and held
// twice for a moment), addresses stay valid, and freeing costs one call per chunk.
template <typename T, size_t ChunkSize = 16384>
class TChunkedArray
{
public:
    size_t size() const { return Count; }
    bool empty() const { return Count == 0; }

    const T& operator[](size_t index) const { return Chunks[index / ChunkSize][index % ChunkSize]; }
    T& operator[](size_t index) { return Chunks[index / ChunkSize][index % ChunkSize]; }
    const T& back() const { return (*this)[Count - 1]; }

    void push_back(const T& value)
    {
        if (Count == Chunks.size() * ChunkSize)
            Chunks.push_back(std::make_unique_for_overwrite<T[]>(ChunkSize));
        (*this)[Count] = value;
        ++Count;
    }

    // Empties the array and gives its memory back.
    void clear()
    {
        std::vector<std::unique_ptr<T[]>>().swap(Chunks);
        Count = 0;
    }

private:
    std::vector<std::unique_ptr<T[]>> Chunks;
    size_t Count = 0;
};
