// Making an exercise of a teacher's program and what the teacher filled in.

#include "exercises/ExerciseDraft.h"

#include "exercises/ExerciseTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The lines end in CRLF and bare LF alike and the third is empty. The closing LF leaves a fifth,
// empty line, so a starter taking the whole program ends in two CRLFs.
const std::string kProgram = "KOLOR czerwony\r\nPOWT\xc3\x93RZ 4 [NP 100 PRAWO 90]\r\n\r\nNP 10\n";

TEST(ExerciseDraftTest, TheStarterIsTheProgramUpToTheMarkedLine)
{
    struct TCase
    {
        int UpTo;
        std::string Starter;
    };
    // Zero and negative counts both give an empty starter. Each line kept ends in CRLF, whatever
    // ending it had in the program.
    const TCase cases[] = {
        {0, ""},
        {-3, ""},
        {1, "KOLOR czerwony\r\n"},
        {2, "KOLOR czerwony\r\nPOWT\xc3\x93RZ 4 [NP 100 PRAWO 90]\r\n"},
        // Past the end: the whole program, its lines ended alike.
        {99, "KOLOR czerwony\r\nPOWT\xc3\x93RZ 4 [NP 100 PRAWO 90]\r\n\r\nNP 10\r\n\r\n"},
    };
    for (const TCase& c : cases)
    {
        TExerciseDraft draft;
        draft.Program = kProgram;
        draft.StarterUpToLine = c.UpTo;
        EXPECT_EQ(ExerciseFromDraft(draft, {}).StarterProgram, c.Starter) << "up to line " << c.UpTo;
    }
    // Lines with nothing on them give no starter.
    TExerciseDraft blank;
    // Both lines up to the marked one are empty or spaces only, so nothing is kept even though the
    // count is 2.
    blank.Program = "\r\n  \r\nNP 10";
    blank.StarterUpToLine = 2;
    EXPECT_EQ(ExerciseFromDraft(blank, {}).StarterProgram, "");
}

TEST(ExerciseDraftTest, TheFilledInTextsHintsAndOptionsAreKeptAndTheProgramsLinesAreNot)
{
    TExerciseDraft draft;
    // Whitespace and line ends around the title and text are trimmed, while line breaks inside the
    // text stay. Hints are split at line ends, each one is trimmed, and empty or space-only lines
    // are dropped, giving three hints here.
    draft.Title = "  Kwadrat \r\n";
    draft.Text = "Narysuj **kwadrat**.\n\n- bok 100\n";
    draft.Hints = "Cztery boki.\r\n\r\n   \n  Obr\xc3\xb3\xc4\x87 o 90 stopni. \nPOWT\xc3\x93RZ";
    draft.Options.ColoursMatter = false;
    draft.Options.PositionMatters = false;
    draft.Options.Tolerance = 0.2f;
    draft.Program = "POWT\xc3\x93RZ 4 [NP 100 PRAWO 90]";
    // The second stroke carries a nonzero source line, so the checks below can see that the
    // exercise stores zero in its place.
    const TDrawing expected = DrawingOf({"NP 100", "PRAWO 90", "NP 100"});
    ASSERT_EQ(expected.Strokes.size(), 2u);
    ASSERT_GT(expected.Strokes[1].SourceLine, 0);

    const TExercise exercise = ExerciseFromDraft(draft, expected);
    EXPECT_EQ(exercise.Title, "Kwadrat");
    EXPECT_EQ(exercise.Text, "Narysuj **kwadrat**.\n\n- bok 100");
    EXPECT_EQ(exercise.Hints,
              (std::vector<std::string>{"Cztery boki.", "Obr\xc3\xb3\xc4\x87 o 90 stopni.", "POWT\xc3\x93RZ"}));
    EXPECT_EQ(exercise.Options, draft.Options);
    EXPECT_EQ(exercise.StarterProgram, "");
    // The drawing is the one given, without the lines of the teacher's program.
    ASSERT_EQ(exercise.Expected.Strokes.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(exercise.Expected.Strokes[i].SourceLine, 0);
        EXPECT_EQ(exercise.Expected.Strokes[i].Start, expected.Strokes[i].Start);
        EXPECT_EQ(exercise.Expected.Strokes[i].End, expected.Strokes[i].End);
    }
    // Dropping the source lines leaves a drawing that compares as a match with default options.
    EXPECT_TRUE(CompareDrawings(expected, exercise.Expected, {}).Matches());
    // What is made is what the file keeps.
    EXPECT_EQ(DecodeExercise(std::string_view(reinterpret_cast<const char*>(EncodeExercise(exercise).data()),
                                              EncodeExercise(exercise).size())),
              exercise);

    // A tolerance the dialog could not have meant falls back to the usual one.
    for (const float wrong : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        // Zero, negative and NaN tolerances each come out as kDefaultTolerance, while the draft's
        // other options pass through unchanged.
        draft.Options.Tolerance = wrong;
        EXPECT_EQ(ExerciseFromDraft(draft, expected).Options.Tolerance, TCompareOptions::kDefaultTolerance);
    }
}

TEST(ExerciseDraftTest, TheExerciseExtensionIsAddedOnlyWhenMissing)
{
    // The check for the ending ignores case, so "DOM.TZAD" is kept as it is. A different extension
    // stays, with ".tzad" added after it.
    const std::pair<std::string, std::string> cases[] = {
        {"/szkoła/dom", "/szkoła/dom.tzad"},
        {"/szkoła/dom.tzad", "/szkoła/dom.tzad"},
        {"/szkoła/DOM.TZAD", "/szkoła/DOM.TZAD"},
        {"/szkoła/dom.tgo", "/szkoła/dom.tgo.tzad"},
        {"z", "z.tzad"},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(WithExerciseExtension(given), expected) << given;
}

} // namespace
