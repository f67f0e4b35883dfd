#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

#include <zlib.h>

#include "exercises/ExerciseFile.h"
#include "text/Encoding.h"

namespace {

TExercise FullExercise()
{
    TExercise e;
    e.Title = "Domek z dachem";
    e.Text = "Narysuj **domek**.\n\n- ściany\n- dach\n\n![](domek)";
    e.StarterProgram = "CZYŚĆ\r\nOTO DOMEK\r\nJUŻ\r\n";
    e.Options = {.ColoursMatter = false, .PositionMatters = false, .Tolerance = 0.25f};
    e.Expected.Background = {0.1f, 0.2f, 0.3f};
    e.Expected.Strokes = {{{0, 0, 0}, {0, 10, 0}, {1, 0, 0}, {0, 0, 1}, 0},
                          {{0, 10, 0}, {10.5f, 10, -3}, {0, 0, 0}, {0, 0, 0}, 0}};
    TDrawnPolygon roof;
    roof.Material = "Cegła";
    roof.Outline = {{{0, 10, 0}, {1, 0, 0}}, {{5, 15, 0}, {0, 1, 0}}, {{10, 10, 0}, {1, 0, 0}}};
    TDrawnPolygon plain;
    plain.Outline = {{{0, 0, 0}, {0, 0, 0}}, {{0, 0, 1}, {0, 0, 0}}, {{1, 0, 1}, {0, 0, 0}}};
    e.Expected.Polygons = {roof, plain};
    e.Hints = {"Zacznij od ścian.", "", "Dach to trójkąt: PRAWO 30."};
    e.Pictures = {{"domek", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2, 3}}};
    return e;
}

std::string Bytes(const std::vector<uint8_t>& v)
{
    return std::string(v.begin(), v.end());
}

// The bytes with their closing checksum made right again, so that only the change itself is tested.
std::string Resealed(std::string bytes)
{
    const size_t end = bytes.size() - 12;
    const auto crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(end)));
    for (int i = 0; i < 4; ++i)
        bytes[end + 8 + i] = static_cast<char>(crc >> (8 * i));
    return bytes;
}

// A chunk inserted just before the closing one.
std::string WithChunk(const std::string& bytes, const std::string& tag, const std::string& payload)
{
    std::string chunk = tag;
    const auto length = static_cast<uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i)
        chunk += static_cast<char>(length >> (8 * i));
    chunk += payload;
    std::string out = bytes;
    out.insert(out.size() - 12, chunk);
    return Resealed(out);
}

TEST(ExerciseFile, RoundTripsByteForByte)
{
    for (const TExercise& exercise : {FullExercise(), TExercise{}})
    {
        const std::vector<uint8_t> bytes = EncodeExercise(exercise);
        const std::optional<TExercise> read = DecodeExercise(Bytes(bytes));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, exercise);
        EXPECT_EQ(EncodeExercise(*read), bytes);
    }
}

TEST(ExerciseFile, DamagedBytesAreRefused)
{
    const std::string good = Bytes(EncodeExercise(FullExercise()));
    ASSERT_TRUE(DecodeExercise(good));
    // Every shorter file, and every single changed byte, is told apart from the exercise.
    for (size_t length = 0; length < good.size(); ++length)
        EXPECT_FALSE(DecodeExercise(good.substr(0, length))) << "cut at " << length;
    for (size_t at = 0; at < good.size(); ++at)
    {
        std::string changed = good;
        changed[at] = static_cast<char>(changed[at] ^ 0x10);
        EXPECT_FALSE(DecodeExercise(changed)) << "byte " << at;
    }
    EXPECT_FALSE(DecodeExercise(good + "x"));
}

TEST(ExerciseFile, HostileContentIsRefusedEvenWhenSealed)
{
    const std::string good = Bytes(EncodeExercise(FullExercise()));
    TExercise notANumber = FullExercise();
    notANumber.Expected.Strokes[1].End.Y = std::numeric_limits<float>::quiet_NaN();
    TExercise infinite = FullExercise();
    infinite.Expected.Polygons[0].Outline[1].Colour.G = std::numeric_limits<float>::infinity();
    TExercise noTolerance = FullExercise();
    noTolerance.Options.Tolerance = 0.0f;
    TExercise brokenText = FullExercise();
    brokenText.Title = "\xff\xfe";
    TExercise notAPicture = FullExercise();
    notAPicture.Pictures[0].Png = {'G', 'I', 'F', '8'};
    for (const TExercise& e : {notANumber, infinite, noTolerance, brokenText, notAPicture})
        EXPECT_FALSE(DecodeExercise(Bytes(EncodeExercise(e))));

    // Counts larger than the chunk, a second title, a newer format.
    EXPECT_FALSE(DecodeExercise(WithChunk(good, "ODCN", std::string("\xff\xff\xff\x0f", 4))));
    EXPECT_FALSE(DecodeExercise(WithChunk(good, "TYTU", "Drugi")));
    std::string newer = good;
    newer[13] = 1;
    EXPECT_FALSE(DecodeExercise(Resealed(newer)));
    // A later version's own chunk is passed over.
    const std::optional<TExercise> later = DecodeExercise(WithChunk(good, "NOWE", "cokolwiek"));
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(*later, FullExercise());
}

TEST(ExerciseFile, FilesThatCannotBeReadGiveOneMessage)
{
    const auto dir = std::filesystem::temp_directory_path() / ("tolmo-tzad-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "Domek.tzad").string();
    ASSERT_TRUE(WriteExerciseFile(path, FullExercise()));
    std::string error;
    const std::optional<TExercise> read = ReadExerciseFile(path, error);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, FullExercise());
    EXPECT_EQ(error, "");

    const std::string damaged = (dir / "Zepsuty dom.tzad").string();
    {
        std::ofstream out(damaged, std::ios::binary);
        out << "TOLMOZAD\r\n\x1a\n garbage";
    }
    const std::vector<std::pair<std::string, std::string>> unreadable = {
        {damaged, "Zepsuty dom.tzad"}, {(dir / "Brak.tzad").string(), "Brak.tzad"}, {dir.string(), dir.filename().string()}};
    for (const auto& [file, name] : unreadable)
    {
        error.clear();
        EXPECT_FALSE(ReadExerciseFile(file, error));
        EXPECT_EQ(Cp1250ToUtf8(error), "Nie można otworzyć zadania " + name);
    }
    std::filesystem::remove_all(dir);
}

// The exercise with the polygon chunk's payload replaced (it is written with no polygons).
std::string WithPolygons(const std::string& payload)
{
    TExercise e = FullExercise();
    e.Expected.Polygons.clear();
    std::string bytes = Bytes(EncodeExercise(e));
    const std::string empty("WIEL\x04\0\0\0\0\0\0\0", 12);
    const size_t at = bytes.find(empty);
    EXPECT_NE(at, std::string::npos);
    std::string chunk = "WIEL";
    const auto length = static_cast<uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i)
        chunk += static_cast<char>(length >> (8 * i));
    bytes.replace(at, empty.size(), chunk + payload);
    return Resealed(bytes);
}

std::string U32(uint32_t v)
{
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(v >> (8 * i));
    return out;
}

// A polygon record: corners, an empty material, each corner at the origin in black.
std::string PolygonRecord(uint32_t corners)
{
    return U32(corners) + U32(0) + std::string(corners * 24, '\0');
}

// Whatever counts a file claims, the reader makes no more than a small multiple of its bytes: a
// count of polygons the rest of the file cannot hold is refused before anything is made, and a
// fill needs three corners. A thousand fills without corners took eight bytes each in the file
// and eight times that in memory, so a file at the size limit took gigabytes.
TEST(ExerciseFile, CountsTheBytesCannotHoldAreRefused)
{
    std::string three, two, noCorners;
    for (int i = 0; i < 1000; ++i)
    {
        three += PolygonRecord(3);
        two += PolygonRecord(2);
        noCorners += PolygonRecord(0);
    }
    const std::optional<TExercise> real = DecodeExercise(WithPolygons(U32(1000) + three));
    ASSERT_TRUE(real.has_value());
    EXPECT_EQ(real->Expected.Polygons.size(), 1000u);
    EXPECT_EQ(real->Expected.Polygons[999].Outline.size(), 3u);

    const std::pair<const char*, std::string> refused[] = {
        {"fills without corners", U32(1000) + noCorners},
        {"fills of two corners", U32(1000) + two},
        {"more fills than the bytes hold", U32(1001) + three},
        {"a count far beyond the chunk", U32(0x0fffffff) + three},
        {"more corners than the bytes hold", U32(1) + U32(4) + U32(0) + std::string(3 * 24, '\0')},
    };
    for (const auto& [what, payload] : refused)
        EXPECT_FALSE(DecodeExercise(WithPolygons(payload))) << what;

    // Read from a file, such a claim gives the usual message.
    const auto dir = std::filesystem::temp_directory_path() / ("tolmo-tzad-counts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "Puste wypełnienia.tzad").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << WithPolygons(U32(1000) + noCorners);
    }
    std::string error;
    EXPECT_FALSE(ReadExerciseFile(path, error));
    EXPECT_EQ(Cp1250ToUtf8(error), "Nie można otworzyć zadania Puste wypełnienia.tzad");
    std::filesystem::remove_all(dir);
}

// Hints and pictures cost more memory than their smallest chunk, so their number is bounded too;
// the writer makes no file the reader would refuse.
TEST(ExerciseFile, HintsPicturesAndFillsStayWithinWhatTheReaderTakes)
{
    TExercise most = FullExercise();
    most.Hints.assign(1000, "");
    most.Pictures.assign(1000, FullExercise().Pictures[0]);
    EXPECT_TRUE(DecodeExercise(Bytes(EncodeExercise(most))));

    TExercise hints = most;
    hints.Hints.push_back("");
    TExercise pictures = most;
    pictures.Pictures.push_back(FullExercise().Pictures[0]);
    TExercise twoCorners = FullExercise();
    twoCorners.Expected.Polygons[1].Outline.pop_back();
    const auto dir = std::filesystem::temp_directory_path() / ("tolmo-tzad-write-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(WriteExerciseFile((dir / "most.tzad").string(), most));
    for (const TExercise& e : {hints, pictures, twoCorners})
    {
        EXPECT_FALSE(DecodeExercise(Bytes(EncodeExercise(e))));
        EXPECT_FALSE(WriteExerciseFile((dir / "refused.tzad").string(), e));
        EXPECT_FALSE(std::filesystem::exists(dir / "refused.tzad"));
    }
    std::filesystem::remove_all(dir);
}

// The exercises made from teachers' programs still read.
TEST(ExerciseFile, RealExercisesRead)
{
    const std::filesystem::path folder = std::filesystem::path(TOLMO_SOURCE_DIR) / "tests/fuzz/corpus/exercise";
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        std::string error;
        EXPECT_TRUE(ReadExerciseFile(entry.path().string(), error)) << entry.path();
        EXPECT_EQ(error, "");
        ++read;
    }
    EXPECT_GT(read, 0);
}

} // namespace
