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
    e.Expected.Polygons = {roof, TDrawnPolygon{}};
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

} // namespace
