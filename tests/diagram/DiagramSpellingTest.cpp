/*
 * Checks that diagram lines show Polish letters as the pupil typed them, even though the parser
 * folds names to plain letters. It also tests TSourceSpelling, which maps positions in the
 * prepared text back to the source and respells names and words found there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "diagram/DiagramGraph.h"
#include "diagram/DiagramText.h"
#include "diagram/ProgramDiagram.h"
#include "DiagramTestSupport.h"

namespace
{

std::vector<std::string> AllLineTexts(const TDiagramGraph& graph)
{
    std::vector<std::string> texts;
    for (const TTreeBlock& box : graph.Boxes)
        for (const TTreeCommand& line : box.Lines)
            texts.push_back(Cp1250ToUtf8(line.Text));
    return texts;
}

TEST(DiagramSpelling, TheBoxesKeepThePupilsPolishLetters)
{
    // The quoted text before the call makes the builder's positions run ahead of the source's.
    const std::string text = ProgramText({"OTO KAMIEŃ :długość", "NP :długość", "JUŻ", "PISZ 'żółw' KAMIEŃ 5",
                                          "przypisz \"długość 3", "POWTÓRZ :długość [kamień :długość]",
                                          "JEŻELI :długość > 2 [PISZ 'ą']"});
    TTolmoProgram program;
    BuildProgram(program, text);
    TFakeMeasure measure;
    TProgramDiagram diagram(measure);
    diagram.SetViewport(600, 400);
    // Passing the source text with the program lets the diagram respell names; the later call
    // without it shows the folded names.
    diagram.SetProgram(&program, text);
    const std::vector<std::string> lines = AllLineTexts(diagram.Graph());
    std::string shown;
    for (const std::string& line : lines)
        shown += line + " | ";
    // Each expected text must appear as a whole line, and no folded KAMIEN may survive anywhere.
    for (const char* wanted : {"PISZ żółw", "KAMIEŃ 5", "Powtórz :długość", "kamień :długość", "Jeżeli :długość>2", "przypisz \"długość 3"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), wanted), lines.end()) << wanted << " in " << shown;
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("KAMIEN"), std::string::npos) << line;

    // Without the source the builder's folded names stay.
    diagram.SetProgram(&program);
    const std::vector<std::string> folded = AllLineTexts(diagram.Graph());
    EXPECT_NE(std::find(folded.begin(), folded.end(), "KAMIEN 5"), folded.end());
}

TEST(DiagramSpelling, SourcePositionsSkipTheCodesOfQuotedLetters)
{
    const TSourceSpelling spelling(Utf8ToCp1250("'ąb' ć"));
    // Prepared: "'{#261}b' c": the code's six characters all stand for the letter.
    const struct
    {
        int Prepared;
        int Source;
    } cases[] = {{1, 1}, {2, 2}, {7, 2}, {8, 3}, {9, 4}, {10, 5}, {11, 6}, {12, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(spelling.SourcePositionOf(c.Prepared), c.Source) << c.Prepared;

    // A name is only respelled when the source there really is that name.
    EXPECT_EQ(Cp1250ToUtf8(spelling.Name(11, 11, "c")), "ć");
    EXPECT_EQ(spelling.Name(11, 11, "x"), "x");
    EXPECT_EQ(spelling.Name(40, 45, "kot"), "kot");
    EXPECT_EQ(spelling.Name(-1, -1, "Start programu"), "Start programu");
    // From position 1 both c and :c become ć, keeping the colon; from position 2 the word is left
    // as it is.
    EXPECT_EQ(Cp1250ToUtf8(spelling.Words(1, "PISZ c :c")), "PISZ ć :ć");
    EXPECT_EQ(spelling.Words(2, "c"), "c");
}

} // namespace
