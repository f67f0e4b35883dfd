/*
 * Turns an exercise into the bytes of its file and back, and reads and writes such files.
 * EncodeExercise writes the chunks through TWriter in a fixed order and seals them with the CRC
 * chunk. DecodeExercise walks the chunks and gives each one its own TReader over exactly its
 * bytes, so a chunk can neither read past its end nor, where AtEnd is checked, leave bytes unread.
 * ReadExerciseFile checks the size before loading and turns any failure into one message.
 * WriteExerciseFile refuses output that breaks the size, count or corner limits the reader
 * enforces, then writes atomically.
 */
#include "exercises/ExerciseFile.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <new>

#include <zlib.h>

#include "text/AtomicFile.h"
#include "text/Encoding.h"

// The file: a signature, the format version, then chunks (a four-letter tag, the length of what
// follows, the bytes), ending with the chunk KONI that holds the CRC-32 of everything before it.
// Numbers are little-endian, coordinates and colours 32-bit floats, texts UTF-8. Chunks this
// version does not know are passed over, so a later version may add its own.

namespace {

// The signature is compared byte for byte, without the literal's closing NUL.
constexpr char kSignature[] = "TOLMOZAD\r\n\x1a\n";
constexpr size_t kSignatureSize = sizeof(kSignature) - 1;
// A teacher writes a few hints and shows a few pictures; each costs far more in memory than its
// smallest chunk in the file, so their number is bounded on its own.
constexpr size_t kMaxHints = 1000;
constexpr size_t kMaxPictures = 1000;
// Bits of the options flag byte; a set bit outside these two makes the options chunk refused.
constexpr uint8_t kColoursMatterBit = 1;
constexpr uint8_t kPositionMattersBit = 2;
// A tolerance above this, or not above zero, is refused on reading.
constexpr float kMaxTolerance = 1000.0f;
// A picture's image bytes must begin with these eight bytes.
constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// LengthAt holds one position, so BeginChunk and EndChunk must pair without nesting.
class TWriter
{
public:
    void Bytes(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        Out.insert(Out.end(), p, p + size);
    }
    void U8(uint8_t v) { Out.push_back(v); }
    void U16(uint16_t v)
    {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    // A float is written as its raw bits, so its value comes back exactly.
    void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
    void Vector(const TTolmoVector3& v)
    {
        F32(v.X);
        F32(v.Y);
        F32(v.Z);
    }
    void Colour(const TTolmoColour& c)
    {
        F32(c.R);
        F32(c.G);
        F32(c.B);
    }
    void Text(const std::string& s)
    {
        U32(static_cast<uint32_t>(s.size()));
        Bytes(s.data(), s.size());
    }

    // Starts a chunk; its length is filled in by EndChunk.
    void BeginChunk(const char (&tag)[5])
    {
        Bytes(tag, 4);
        LengthAt = Out.size();
        U32(0);
    }
    void EndChunk()
    {
        // The length counts only the bytes after the length field: with LengthAt 100 and two bytes
        // written after it, Out holds 106 bytes and the length is 106 - 100 - 4 = 2.
        const auto length = static_cast<uint32_t>(Out.size() - LengthAt - 4);
        for (int i = 0; i < 4; ++i)
            Out[LengthAt + i] = static_cast<uint8_t>(length >> (8 * i));
    }
    void Chunk(const char (&tag)[5], const std::string& bytes)
    {
        BeginChunk(tag);
        Bytes(bytes.data(), bytes.size());
        EndChunk();
    }

    std::vector<uint8_t> Out;

private:
    size_t LengthAt = 0;
};

// Reads from a span of bytes; every read past the end fails and stays failed.
class TReader
{
public:
    // The reader keeps a view, so the bytes must outlive it.
    explicit TReader(std::string_view bytes) : In(bytes) {}

    bool Ok() const { return Good; }
    // AtEnd is false after any failure, so a check of AtEnd covers both leftover bytes and failed
    // reads.
    bool AtEnd() const { return Good && At == In.size(); }
    size_t Left() const { return In.size() - At; }

    std::string_view Bytes(size_t size)
    {
        // Once failed, every later read gets an empty view and number reads give 0.
        if (!Good || size > Left())
        {
            Good = false;
            return {};
        }
        const std::string_view part = In.substr(At, size);
        At += size;
        return part;
    }
    uint8_t U8()
    {
        const std::string_view b = Bytes(1);
        return b.empty() ? 0 : static_cast<uint8_t>(b[0]);
    }
    uint16_t U16()
    {
        const std::string_view b = Bytes(2);
        return b.size() < 2 ? 0 : static_cast<uint16_t>(static_cast<uint8_t>(b[0]) | static_cast<uint8_t>(b[1]) << 8);
    }
    uint32_t U32()
    {
        const std::string_view b = Bytes(4);
        uint32_t v = 0;
        for (size_t i = 0; i < b.size(); ++i)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(b[i])) << (8 * i);
        return v;
    }
    // A finite float; anything else fails the read.
    float F32()
    {
        // NaN and both infinities fail the reader.
        const float v = std::bit_cast<float>(U32());
        if (!std::isfinite(v))
            Good = false;
        return v;
    }
    TTolmoVector3 Vector()
    {
        TTolmoVector3 v;
        v.X = F32();
        v.Y = F32();
        v.Z = F32();
        return v;
    }
    TTolmoColour Colour()
    {
        TTolmoColour c;
        c.R = F32();
        c.G = F32();
        c.B = F32();
        return c;
    }
    // Valid UTF-8 of the given length.
    std::string Utf8(size_t size)
    {
        const std::string_view b = Bytes(size);
        if (!IsValidUtf8(b))
            Good = false;
        return std::string(b);
    }
    // A length beyond what is left fails inside Bytes.
    std::string Text() { return Utf8(U32()); }
    // Counts of records of at least minSize bytes each must fit in what is left.
    uint32_t Count(size_t minSize)
    {
        // Dividing avoids overflow: 10 strokes of 48 bytes with 400 bytes left fail, as 10 > 400 /
        // 48 = 8, so no caller resizes to more records than the bytes can hold; a failure returns
        // 0.
        const uint32_t n = U32();
        if (minSize > 0 && n > Left() / minSize)
            Good = false;
        return Good ? n : 0;
    }
    void Fail() { Good = false; }

private:
    std::string_view In;
    size_t At = 0;
    bool Good = true;
};

uint32_t Crc32(const uint8_t* data, size_t size)
{
    // crc32 with a null buffer gives the starting value; data goes in parts of at most 2^30 bytes
    // so each length fits zlib's uInt.
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0)
    {
        const auto part = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
        crc = crc32(crc, data, part);
        data += part;
        size -= part;
    }
    return static_cast<uint32_t>(crc);
}

// A stroke is two points and two colours of three floats each; a corner is a point and a colour.
constexpr size_t kStrokeSize = 12 * 4;
constexpr size_t kVertexSize = 6 * 4;
// A fill has at least three corners. With the corner count and the material's length, that is the
// least a polygon takes in the file, so a count of polygons the chunk cannot hold is refused before
// anything is made, and no polygon takes much more memory than its bytes in the file.
constexpr uint32_t kMinCorners = 3;
// The corner count and the material length take 4 bytes each, plus three corners of 24 bytes: 80
// bytes.
constexpr size_t kMinPolygonSize = 4 + 4 + kMinCorners * kVertexSize;

// The strokes chunk must hold the count and its strokes exactly; fields not in the file keep their
// defaults.
bool ReadStrokes(TReader& r, std::vector<TDrawnStroke>& strokes)
{
    const uint32_t count = r.Count(kStrokeSize);
    strokes.resize(count);
    for (TDrawnStroke& s : strokes)
    {
        s.Start = r.Vector();
        s.End = r.Vector();
        s.StartColour = r.Colour();
        s.EndColour = r.Colour();
    }
    // Reads that failed inside the loop left zeros, but AtEnd is then false.
    return r.AtEnd();
}

bool ReadPolygons(TReader& r, std::vector<TDrawnPolygon>& polygons)
{
    const uint32_t count = r.Count(kMinPolygonSize);
    polygons.resize(count);
    for (TDrawnPolygon& p : polygons)
    {
        // The corner count is first bounded by what is left, then fewer than three corners are
        // refused.
        const uint32_t corners = r.Count(kVertexSize);
        if (corners < kMinCorners)
            return false;
        p.Material = r.Text();
        p.Outline.resize(corners);
        for (TDrawnVertex& v : p.Outline)
        {
            v.Position = r.Vector();
            v.Colour = r.Colour();
        }
        // A failed polygon stops the loop before the next count is read.
        if (!r.Ok())
            return false;
    }
    return r.AtEnd();
}

// The name comes first and the rest of the chunk is the image; only its PNG signature is checked.
bool ReadPicture(TReader& r, TExercisePicture& picture)
{
    picture.Name = r.Text();
    const std::string_view png = r.Bytes(r.Left());
    if (!r.Ok() || png.size() < sizeof(kPngSignature) || std::memcmp(png.data(), kPngSignature, sizeof(kPngSignature)) != 0)
        return false;
    picture.Png.assign(png.begin(), png.end());
    return true;
}

} // namespace

// STAR is written only for a non-empty starter; the hints and pictures follow the drawing chunks
// in their own order.
std::vector<uint8_t> EncodeExercise(const TExercise& exercise)
{
    TWriter w;
    w.Bytes(kSignature, kSignatureSize);
    w.U16(kExerciseFormatVersion);
    w.Chunk("TYTU", exercise.Title);
    w.Chunk("TRES", exercise.Text);
    if (!exercise.StarterProgram.empty())
        w.Chunk("STAR", exercise.StarterProgram);

    w.BeginChunk("OPCJ");
    w.U8((exercise.Options.ColoursMatter ? kColoursMatterBit : 0) | (exercise.Options.PositionMatters ? kPositionMattersBit : 0));
    w.F32(exercise.Options.Tolerance);
    w.EndChunk();

    w.BeginChunk("TLO_");
    w.Colour(exercise.Expected.Background);
    w.EndChunk();

    w.BeginChunk("ODCN");
    w.U32(static_cast<uint32_t>(exercise.Expected.Strokes.size()));
    for (const TDrawnStroke& s : exercise.Expected.Strokes)
    {
        w.Vector(s.Start);
        w.Vector(s.End);
        w.Colour(s.StartColour);
        w.Colour(s.EndColour);
    }
    w.EndChunk();

    w.BeginChunk("WIEL");
    w.U32(static_cast<uint32_t>(exercise.Expected.Polygons.size()));
    for (const TDrawnPolygon& p : exercise.Expected.Polygons)
    {
        w.U32(static_cast<uint32_t>(p.Outline.size()));
        w.Text(p.Material);
        for (const TDrawnVertex& v : p.Outline)
        {
            w.Vector(v.Position);
            w.Colour(v.Colour);
        }
    }
    w.EndChunk();

    for (const std::string& hint : exercise.Hints)
        w.Chunk("PODP", hint);
    for (const TExercisePicture& picture : exercise.Pictures)
    {
        w.BeginChunk("OBRA");
        w.Text(picture.Name);
        w.Bytes(picture.Png.data(), picture.Png.size());
        w.EndChunk();
    }

    // The CRC covers the signature, version and every chunk before KONI, not KONI itself.
    const uint32_t crc = Crc32(w.Out.data(), w.Out.size());
    w.BeginChunk("KONI");
    w.U32(crc);
    w.EndChunk();
    return std::move(w.Out);
}

std::optional<TExercise> DecodeExercise(std::string_view bytes)
{
    // Checked before any parsing, so an oversized input is never walked.
    if (bytes.size() > kMaxExerciseFileSize)
        return std::nullopt;
    TReader r(bytes);
    if (r.Bytes(kSignatureSize) != std::string_view(kSignature, kSignatureSize))
        return std::nullopt;
    const uint16_t version = r.U16();
    // Version 0 and versions newer than this reader are refused; older ones are read.
    if (!r.Ok() || version == 0 || version > kExerciseFormatVersion)
        return std::nullopt;

    TExercise exercise;
    // The chunks every exercise has, each once.
    bool seenTitle = false, seenText = false, seenOptions = false, seenBackground = false, seenStrokes = false,
         seenPolygons = false, seenStarter = false;
    // Returns true only on the first call for a flag, so a second copy of a one-time chunk fails
    // the file.
    auto once = [](bool& seen) {
        const bool first = !seen;
        seen = true;
        return first;
    };
    while (true)
    {
        // Offset of this chunk's tag: the end of the range the CRC covers if this is KONI.
        const size_t chunkStart = bytes.size() - r.Left();
        const std::string_view tag = r.Bytes(4);
        const uint32_t length = r.U32();
        // A length past the end fails the outer reader; the chunk reader sees only the chunk's own
        // bytes.
        TReader chunk(r.Bytes(length));
        if (!r.Ok())
            return std::nullopt;
        bool good = true;
        // KONI must be last and exactly four bytes long; bytes after it, or a wrong CRC, refuse
        // the file, and a file without it runs out of bytes while reading a tag.
        if (tag == "KONI")
        {
            const uint32_t crc = chunk.U32();
            const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
            if (!chunk.AtEnd() || !r.AtEnd() || crc != Crc32(data, chunkStart))
                return std::nullopt;
            break;
        }
        // Utf8 of the whole length consumes the chunk, so AtEnd here fails only on invalid UTF-8.
        if (tag == "TYTU")
            good = once(seenTitle) && ((exercise.Title = chunk.Utf8(length)), chunk.AtEnd());
        else if (tag == "TRES")
            good = once(seenText) && ((exercise.Text = chunk.Utf8(length)), chunk.AtEnd());
        else if (tag == "STAR")
            good = once(seenStarter) && ((exercise.StarterProgram = chunk.Utf8(length)), chunk.AtEnd());
        else if (tag == "PODP")
            good = exercise.Hints.size() < kMaxHints && (exercise.Hints.push_back(chunk.Utf8(length)), chunk.AtEnd());
        else if (tag == "OPCJ")
        {
            // Fields are set before they are checked, but a failed chunk fails the whole decode,
            // so no half-set exercise is returned.
            const uint8_t flags = chunk.U8();
            exercise.Options.ColoursMatter = (flags & kColoursMatterBit) != 0;
            exercise.Options.PositionMatters = (flags & kPositionMattersBit) != 0;
            exercise.Options.Tolerance = chunk.F32();
            good = once(seenOptions) && chunk.AtEnd() && (flags & ~(kColoursMatterBit | kPositionMattersBit)) == 0
                   && exercise.Options.Tolerance > 0.0f && exercise.Options.Tolerance <= kMaxTolerance;
        }
        else if (tag == "TLO_")
        {
            exercise.Expected.Background = chunk.Colour();
            good = once(seenBackground) && chunk.AtEnd();
        }
        else if (tag == "ODCN")
            good = once(seenStrokes) && ReadStrokes(chunk, exercise.Expected.Strokes);
        else if (tag == "WIEL")
            good = once(seenPolygons) && ReadPolygons(chunk, exercise.Expected.Polygons);
        else if (tag == "OBRA")
        {
            TExercisePicture picture;
            // Pictures, like hints, may repeat but are bounded in number.
            good = exercise.Pictures.size() < kMaxPictures && ReadPicture(chunk, picture);
            exercise.Pictures.push_back(std::move(picture));
        }
        // A tag matching none of the branches leaves good true, so its chunk is skipped.
        if (!good)
            return std::nullopt;
    }
    // The starter, hints and pictures are optional; every other chunk must be present.
    if (!seenTitle || !seenText || !seenOptions || !seenBackground || !seenStrokes || !seenPolygons)
        return std::nullopt;
    return exercise;
}

std::string ExerciseOpenFailureMessage(const std::string& path)
{
    // Only the file name is shown, converted from UTF-8 to CP1250 before it is joined to the fixed
    // text.
    const std::string name = std::filesystem::path(path).filename().string();
    return "Nie mo\xbfna otworzy\xe6 zadania " + Utf8ToCp1250(name);
}

std::optional<TExercise> ReadExerciseFile(const std::string& path, std::string& error)
{
    std::optional<TExercise> exercise;
    try
    {
        std::error_code ec;
        // The size is checked before loading, so a file that is too big is never read; a missing
        // file sets ec.
        const uintmax_t size = std::filesystem::file_size(path, ec);
        std::string bytes;
        std::string reason;
        if (!ec && size <= kMaxExerciseFileSize && ReadFileBytes(path, bytes, reason))
            exercise = DecodeExercise(bytes);
    }
    catch (const std::bad_alloc&)
    {
        // A file within the limits may still not fit in what memory is left: it is not opened.
        exercise.reset();
    }
    // A missing, oversized, unreadable or undecodable file and an out-of-memory error all give the
    // same message; reason is dropped.
    if (!exercise)
        error = ExerciseOpenFailureMessage(path);
    return exercise;
}

bool WriteExerciseFile(const std::string& path, const TExercise& exercise)
{
    // The bytes are encoded first so their size can be checked against the limit.
    const std::vector<uint8_t> bytes = EncodeExercise(exercise);
    // A file no reader would open is not written.
    const bool fillsWhole = std::all_of(exercise.Expected.Polygons.begin(), exercise.Expected.Polygons.end(),
                                        [](const TDrawnPolygon& p) { return p.Outline.size() >= kMinCorners; });
    // These are the size, count and corner limits that DecodeExercise enforces.
    if (bytes.size() > kMaxExerciseFileSize || exercise.Hints.size() > kMaxHints || exercise.Pictures.size() > kMaxPictures
        || !fillsWhole)
        return false;
    std::string error;
    // Only success is reported; the writer's error text is dropped.
    return WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}
