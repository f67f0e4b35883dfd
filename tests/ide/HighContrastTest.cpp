// On a high-contrast desktop the editor and the panels take colours every pupil can read.

#include "ide/IdeTestSupport.h"

#include "colours/ContrastScheme.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/code/TolmoLexer.h"
#include "ide/colours/DesktopContrast.h"
#include "ide/watch/WatchPanelLook.h"

#include <QPalette>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Sets the desktop's palette for one test and gives the old one back afterwards.
class HighContrastTest : public ::testing::Test
{
protected:
    void SetUp() override { Saved = QApplication::palette(); }
    void TearDown() override { QApplication::setPalette(Saved); }

    static void UsePalette(QColor window, QColor text)
    {
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::WindowText, text);
        QApplication::setPalette(palette);
    }

    QPalette Saved;
};

} // namespace

TEST_F(HighContrastTest, EditorColoursAreReadableInBothVariants)
{
    for (const auto& [window, text] : {std::pair{QColor(Qt::white), QColor(Qt::black)},
                                       std::pair{QColor(Qt::black), QColor(Qt::white)}}) {
        UsePalette(window, text);
        ASSERT_NE(DesktopContrastScheme(), TContrastScheme::Normal);
        TTolmoCodeEditor editor(TTolmoCodeEditor::TKind::Program);
        editor.setText(QStringLiteral("; kwadrat\r\nNP 100 'napis'\r\nPW 90\r\n"));
        QsciLexer* lexer = editor.lexer();
        ASSERT_NE(lexer, nullptr);
        // The paper follows the desktop: light on a light one, dark on a dark one.
        EXPECT_EQ(RelativeLuminance(ToRgb(lexer->paper(TTolmoLexer::Default))) > 0.5, window == QColor(Qt::white));
        for (int style : {TTolmoLexer::Default, TTolmoLexer::Comment, TTolmoLexer::Keyword, TTolmoLexer::Number,
                          TTolmoLexer::String}) {
            EXPECT_GE(ContrastRatio(ToRgb(lexer->color(style)), ToRgb(lexer->paper(style))), kReadableContrast)
                << "style " << style;
        }
        // Marked lines: the run's line, an error and a picked line.
        for (int mark = 0; mark < 3; ++mark) {
            editor.SetLineMarks(mark == 0 ? 1 : -1, mark == 1 ? 2 : -1, mark == 2 ? 3 : -1);
            QColor background, foreground;
            ASSERT_TRUE(editor.LineMarkColours(mark + 1, background, foreground));
            EXPECT_GE(ContrastRatio(ToRgb(foreground), ToRgb(background)), kReadableContrast) << "mark " << mark;
        }
    }
}

TEST_F(HighContrastTest, PanelsRowsAreReadableAndAnOrdinaryDesktopKeepsItsLook)
{
    UsePalette(Qt::black, Qt::white);
    QTreeWidget tree;
    WatchPanelLook::Apply(&tree);
    const QPalette dark = tree.palette();
    for (QPalette::ColorRole row : {QPalette::Base, QPalette::AlternateBase})
        EXPECT_GE(ContrastRatio(ToRgb(dark.color(QPalette::Text)), ToRgb(dark.color(row))), kReadableContrast);

    // Qt's own light palette is not a high-contrast one: the pale green rows stay.
    UsePalette(QColor(0xEF, 0xEF, 0xEF), Qt::black);
    EXPECT_EQ(DesktopContrastScheme(), TContrastScheme::Normal);
    QTreeWidget plain;
    WatchPanelLook::Apply(&plain);
    EXPECT_EQ(plain.palette().color(QPalette::Base), WatchPanelLook::EvenRow);
    TTolmoCodeEditor editor(TTolmoCodeEditor::TKind::Program);
    EXPECT_EQ(editor.lexer()->color(TTolmoLexer::Keyword), QColor(0, 0, 255));
}
