#include "examples/PupilProgramPlace.h"

#include "text/ProgramFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

TEST(PupilProgramNameTest, TheTitleBecomesAFileNameEveryFileSystemTakes)
{
    const struct
    {
        const char* title;
        const char* fallback;
        const char* name;
    } cases[] = {
        {"Trójkąt", "x", "Trójkąt.tgo"},
        {"Żółw rysuje ślimaka", "x", "Żółw rysuje ślimaka.tgo"},
        {"Dom/ogród 1\\2", "x", "Dom-ogród 1-2.tgo"},
        {"Co to jest: \"kwadrat\"?", "x", "Co to jest kwadrat.tgo"},
        {"a<b>c|d*e", "x", "a b c d e.tgo"},
        {"  Dwa\t\tpola\n", "x", "Dwa pola.tgo"},
        {"...ukryty.", "x", "ukryty.tgo"},
        {"con", "x", "con_.tgo"},
        {"LPT1", "x", "LPT1_.tgo"},
        {"COM10", "x", "COM10.tgo"},
        // Nothing usable in the title: the exercise file's name, then a word.
        {"", "trojkat", "trojkat.tgo"},
        {" ?* ", "kwadrat v2", "kwadrat v2.tgo"},
        {"", "", "Zadanie.tgo"},
        {"///", "..", "---.tgo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramNameForTitle(c.title, c.fallback), c.name) << c.title;

    // A very long title is cut, never in the middle of a letter.
    std::string longTitle;
    for (int i = 0; i < 60; ++i)
        longTitle += "ąę";
    const std::string name = ProgramNameForTitle(longTitle, "x");
    EXPECT_LT(name.size(), 200u);
    EXPECT_TRUE(name.starts_with("ąęąę"));
    EXPECT_TRUE(name.ends_with("ę.tgo")) << name;

    EXPECT_EQ(NumberedProgramName("Trójkąt.tgo", 1), "Trójkąt.tgo");
    EXPECT_EQ(NumberedProgramName("Trójkąt.tgo", 2), "Trójkąt (2).tgo");
    EXPECT_EQ(NumberedProgramName("Dom v1.2.tgo", 12), "Dom v1.2 (12).tgo");
}

TEST(PupilProgramNameTest, TheNoteNamesTheDayAndHourOfTheEarlierAttempt)
{
    std::tm saved{};
    saved.tm_year = 2026 - 1900;
    saved.tm_mon = 11;
    saved.tm_mday = 14;
    saved.tm_hour = 9;
    saved.tm_min = 5;
    EXPECT_EQ(EarlierAttemptNote(saved), "Otwarto Twoje wcześniejsze rozwiązanie z 14 grudnia 2026, godz. 9:05.");
    saved.tm_mon = 8;
    EXPECT_EQ(EarlierAttemptNote(saved), "Otwarto Twoje wcześniejsze rozwiązanie z 14 września 2026, godz. 9:05.");
}

// A pupil's documents folder and a teacher's folder of exercises, both temporary.
class PupilProgramPlaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Root = fs::temp_directory_path()
               / ("tolmo-pupil-" + std::to_string(::getpid()) + "-"
                  + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Root);
        fs::create_directories(Root / "nauczyciel");
        Own = (Root / "Dokumenty" / "Zadania").string();
    }
    void TearDown() override { fs::remove_all(Root); }

    std::string Exercise(const std::string& name) const
    {
        const fs::path path = Root / "nauczyciel" / name;
        std::ofstream(path) << "TZAD";
        return path.string();
    }

    static std::string Text(const std::string& path)
    {
        TProgramFileText text;
        std::string error;
        EXPECT_TRUE(ReadProgramFile(path, text, error)) << error;
        std::string joined;
        for (const std::u16string& line : text.Lines)
            for (char16_t ch : line)
                joined += static_cast<char>(ch);
        return joined;
    }

    std::optional<TPupilProgram> Open(const std::string& exercise, const std::string& title,
                                      const std::string& starter = "NP 10")
    {
        std::string error;
        auto place = PupilProgramFor(Own, exercise, title, starter, error);
        EXPECT_TRUE(place) << error;
        return place;
    }

    fs::path Root;
    std::string Own;
};

TEST_F(PupilProgramPlaceTest, TheProgramStartsInThePupilsFolderAndIsTakenUpWhenTheExerciseOpensAgain)
{
    const std::string exercise = Exercise("trojkat.tzad");
    // The teacher's solution beside the exercise is neither shown to the pupil nor written over.
    std::ofstream(Root / "nauczyciel" / "trojkat.tgo") << "ROZWIĄZANIE";

    const auto first = Open(exercise, "Trójkąt");
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->Earlier);
    EXPECT_EQ(first->Path, (fs::path(Own) / "Trójkąt.tgo").string());
    EXPECT_EQ(Text(first->Path), "NP 10");

    // The pupil works on it; opening the exercise again takes the work up, not the starter.
    TProgramFileText work;
    work.Lines = {u"NP 100 PW 120"};
    std::string error;
    ASSERT_TRUE(WriteProgramFile(first->Path, work, error));
    const auto again = Open(exercise, "Trójkąt");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->Earlier);
    EXPECT_EQ(again->Path, first->Path);
    EXPECT_EQ(Text(again->Path), "NP 100 PW 120");
    EXPECT_GT(again->SavedAt.tm_year, 100);
    // Opened by another way to the same file, it is still the same exercise.
    const auto roundabout = Open((Root / "nauczyciel" / ".." / "nauczyciel" / "trojkat.tzad").string(), "Trójkąt");
    ASSERT_TRUE(roundabout);
    EXPECT_TRUE(roundabout->Earlier);

    std::ifstream solution(Root / "nauczyciel" / "trojkat.tgo");
    std::stringstream teacher;
    teacher << solution.rdbuf();
    EXPECT_EQ(teacher.str(), "ROZWIĄZANIE");
    EXPECT_EQ(std::distance(fs::directory_iterator(Root / "nauczyciel"), fs::directory_iterator()), 2);
}

TEST_F(PupilProgramPlaceTest, ANameTakenByAnythingElseIsNeverWrittenOverButNumbered)
{
    fs::create_directories(Own);
    // The pupil's own file of that name, made by hand, and a folder of the next name.
    std::ofstream(fs::path(Own) / "Kwadrat.tgo") << "MOJE";
    fs::create_directories(fs::path(Own) / "Kwadrat (2).tgo");

    const auto other = Open(Exercise("kwadrat.tzad"), "Kwadrat");
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->Earlier);
    EXPECT_EQ(other->Path, (fs::path(Own) / "Kwadrat (3).tgo").string());
    std::ifstream own(fs::path(Own) / "Kwadrat.tgo");
    std::stringstream mine;
    mine << own.rdbuf();
    EXPECT_EQ(mine.str(), "MOJE");

    // Another teacher's exercise with the same title is another exercise.
    fs::create_directories(Root / "inny");
    const fs::path second = Root / "inny" / "kwadrat.tzad";
    std::ofstream(second) << "TZAD";
    const auto another = Open(second.string(), "Kwadrat");
    ASSERT_TRUE(another);
    EXPECT_FALSE(another->Earlier);
    EXPECT_EQ(another->Path, (fs::path(Own) / "Kwadrat (4).tgo").string());

    // Each is taken up again as its own.
    EXPECT_EQ(Open(Exercise("kwadrat.tzad"), "Kwadrat")->Path, other->Path);
    EXPECT_EQ(Open(second.string(), "Kwadrat")->Path, another->Path);
}

TEST_F(PupilProgramPlaceTest, WithoutItsRecordOrItsFileNothingIsTakenUpByMistake)
{
    const std::string exercise = Exercise("dom.tzad");
    const auto first = Open(exercise, "Dom", "NP 1");
    ASSERT_TRUE(first);

    // A lost record: the program there is no longer known as the attempt, so it is left alone.
    fs::remove(fs::path(Own) / kAttemptRecordName);
    const auto unknown = Open(exercise, "Dom", "NP 2");
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(unknown->Earlier);
    EXPECT_EQ(unknown->Path, (fs::path(Own) / "Dom (2).tgo").string());
    EXPECT_EQ(Text(first->Path), "NP 1");

    // The pupil deleted the attempt: the exercise starts afresh under the free name.
    fs::remove(unknown->Path);
    const auto fresh = Open(exercise, "Dom", "NP 3");
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->Earlier);
    EXPECT_EQ(fresh->Path, unknown->Path);
    EXPECT_EQ(Text(fresh->Path), "NP 3");

    // A record naming a file elsewhere is not followed.
    std::ofstream(fs::path(Own) / kAttemptRecordName) << "../../nauczyciel/dom.tzad\t" << fs::weakly_canonical(exercise).string() << "\n";
    const auto guarded = Open(exercise, "Dom", "NP 4");
    ASSERT_TRUE(guarded);
    EXPECT_FALSE(guarded->Earlier);
    EXPECT_EQ(fs::path(guarded->Path).parent_path(), fs::path(Own));
}

TEST_F(PupilProgramPlaceTest, AFolderThatCannotBeMadeIsReported)
{
    std::ofstream(Root / "plik") << "x";
    std::string error;
    EXPECT_FALSE(PupilProgramFor((Root / "plik" / "Zadania").string(), Exercise("a.tzad"), "A", "", error));
    EXPECT_FALSE(error.empty());
}

} // namespace
