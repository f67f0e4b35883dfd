/*
 * Tests the output panel's buffer, which holds the printed lines followed by the current line and
 * two empty ones. The tests check that the buffer never grows past MaxLines + 1 lines and drops
 * the oldest first. They also check that every change is reported through OnChange, so that a view
 * applying the reports ends up with the buffer's own lines.
 */
#include <gtest/gtest.h>

#include "output/TextOutputBuffer.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> LinesOf(const TTextOutputBuffer& buffer)
{
    return {buffer.Lines().begin(), buffer.Lines().end()};
}

// PISZ: every value appended, then the line ended.
void Print(TTextOutputBuffer& buffer, const std::vector<std::string>& values)
{
    // Each value is followed by a space, which gives lines such as "1 2 ".
    for (const std::string& value : values)
        buffer.AppendText(value + " ");
    buffer.EndLine();
}

TEST(TextOutputBuffer, ClearedHoldsThreeEmptyLinesAndPrintedLinesStayAboveTheTwoEmptyOnes)
{
    TTextOutputBuffer buffer;
    EXPECT_EQ(LinesOf(buffer), (std::vector<std::string>{"", "", ""}));
    Print(buffer, {"x"});
    buffer.ClearOutput();
    EXPECT_EQ(LinesOf(buffer), (std::vector<std::string>{"", "", ""}));

    Print(buffer, {"1", "2"});
    // Ending a line adds a new empty current line, so the count grows from three to four.
    EXPECT_EQ(LinesOf(buffer), (std::vector<std::string>{"1 2 ", "", "", ""}));
    buffer.AppendText("dalej");
    // Appended text goes into the current line, the one just above the two empty lines.
    EXPECT_EQ(LinesOf(buffer), (std::vector<std::string>{"1 2 ", "dalej", "", ""}));
}

TEST(TextOutputBuffer, KeepsOnlyTheLatestLines)
{
    TTextOutputBuffer buffer;
    int most = 0;
    for (int i = 1; i <= 150; ++i)
    {
        Print(buffer, {std::to_string(i)});
        most = std::max(most, buffer.Count());
    }
    EXPECT_EQ(most, TTextOutputBuffer::MaxLines + 1);
    // The count rises to the limit and stays there once the oldest lines start to drop.
    EXPECT_EQ(buffer.Count(), TTextOutputBuffer::MaxLines + 1);
    // The newest line is kept, followed by the empty current line and the two empty ones.
    const std::vector<std::string> lines = LinesOf(buffer);
    EXPECT_EQ(lines[lines.size() - 4], "150 ");
    EXPECT_EQ(lines[lines.size() - 3], "");
    EXPECT_EQ(lines.front(), "53 ");
}

TEST(TextOutputBuffer, ReportsEveryChangeSoAViewCanFollow)
{
    TTextOutputBuffer buffer;
    std::vector<std::string> view(3);
    // The view starts as three empty lines, like the buffer. Appended adds text to the given line,
    // and LineEnded drops RemovedLines from the top before adding an empty line at the bottom.
    buffer.OnChange = [&view](const TTextOutputChange& change) {
        switch (change.Kind)
        {
        case TTextOutputChange::Cleared:
            view.assign(3, std::string());
            break;
        case TTextOutputChange::Appended:
            view[static_cast<size_t>(change.Line)] += change.Text;
            break;
        case TTextOutputChange::LineEnded:
            view.erase(view.begin(), view.begin() + change.RemovedLines);
            view.emplace_back();
            break;
        }
    };
    // 130 lines go past the limit, so the reported removals have to be right for the view to
    // match.
    for (int i = 0; i < 130; ++i)
        Print(buffer, {std::to_string(i), "a"});
    EXPECT_EQ(view, LinesOf(buffer));
    buffer.ClearOutput();
    Print(buffer, {"b"});
    EXPECT_EQ(view, LinesOf(buffer));
}

} // namespace
