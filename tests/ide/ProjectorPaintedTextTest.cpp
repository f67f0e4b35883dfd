// Projector mode reaches the parts that paint their own texts and marks: the structure diagram,
// the command view, the value hint, the navigator bar and the marks of the current and the error
// line. Sizes are checked against the font metrics of the fonts they paint with, not glyph pixels.

#include "ide/IdeTestSupport.h"
#include "ide/ProjectorFixture.h"

#include "diagram/ProgramDiagram.h"
#include "editing/ProjectorScale.h"
#include "graphics/NavigatorBar.h"
#include "ide/code/CodeWindow.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/main/MainWindow.h"
#include "ide/main/ProjectorMode.h"
#include "ide/view/CodeFormNavi.h"
#include "ide/view/ViewPanel.h"
#include "ide/watch/FrameCommandView.h"
#include "ide/watch/FrameProgramTree.h"
#include "ide/watch/TolmoHintObject.h"

#include <QApplication>
#include <QDockWidget>
#include <QListWidget>
#include <QTabBar>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace ide_test;

namespace {

class ProjectorPaintedTextTest : public TProjectorFixture
{
protected:
    static TTolmoExecutorState State(TFormCode* window) { return window->File()->Executor->State(); }

    // Points of a text of the given size at the factor; 100 is the normal mode.
    static double Points(int normal, int percent) { return percent == 100 ? normal : TProjectorScale::FontPoints(normal, percent); }

    // Height of a line of the diagram's text at the factor, in the face the diagram paints with.
    static int DiagramLineHeight(int percent)
    {
        QFont font = QApplication::font();
        font.setPointSizeF(Points(TProgramDiagram::Font.Points, percent));
        return QFontMetrics(font).height();
    }

    // The value hint's window height at the factor: its text (bold or not) with the room above.
    static int HintHeight(int percent)
    {
        int text = 0;
        for (bool bold : {false, true})
        {
            QFont font(QStringLiteral("Tahoma"));
            font.setPointSizeF(Points(TValueHint::Font.Points, percent));
            font.setBold(bold);
            text = std::max(text, QFontMetrics(font).height());
        }
        return std::max(22, THintPicture::TextTop + text + 1);
    }

    static int FirstLineHeight(TFrameProgramTree& tree)
    {
        const TDiagramGraph& graph = tree.Diagram().Graph();
        return graph.Boxes.empty() || graph.Boxes[0].Lines.empty() ? -1 : graph.Boxes[0].Lines[0].Rect.Height();
    }

    // The colour the editor shows in the middle of the mark bar at the line (from 1).
    static QColor BarColour(TTolmoCodeEditor* editor, int line)
    {
        const long position = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line - 1));
        const int y = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0ul, position));
        const int rowHeight = int(editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, static_cast<unsigned long>(line - 1)));
        int x = 0;
        for (int margin = 0; margin < TTolmoCodeEditor::LineMarkBarMargin; ++margin)
            x += editor->marginWidth(margin);
        x += editor->LineMarkBar() / 2;
        const QImage picture = editor->viewport()->grab().toImage();
        return picture.pixelColor(x * picture.width() / editor->viewport()->width(),
                                  (y + rowHeight / 2) * picture.height() / editor->viewport()->height());
    }
};

const QByteArray Turning = "PRZYPISZ \"kat 90\r\n"
                           "PRAWO :kat\r\n"
                           "NP 10\r\n";

TEST_F(ProjectorPaintedTextTest, TheDiagramTheCommandViewTheHintAndTheNavigatorGrowByTheFactor)
{
    TFormCode* window = OpenProgram(QStringLiteral("duzy_druk.tgo"), Turning);
    ASSERT_NE(window, nullptr);
    window->acProgramWorkplace->trigger();
    window->AddBreakpoint(2);
    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return State(window) == esPaused; }));
    TFrameProgramTree& tree = *window->ProgramTree;
    TFrameCommandView& commands = *tree.CommandViewFrame;
    TFrameCodeFormNavi* navigator = window->pnCanvas->Navigator();
    const QString text = window->edCode->text();
    const int variable = static_cast<int>(text.indexOf(QStringLiteral(":kat")));
    auto hoverHeight = [&] {
        emit window->edCode->hoverPosition(variable + 1, QPoint(200, 200));
        const int height = window->ValueHint->isVisible() ? window->ValueHint->height() : -1;
        emit window->edCode->hoverLeft();
        return height;
    };

    ASSERT_EQ(FirstLineHeight(tree), DiagramLineHeight(100));
    ASSERT_EQ(hoverHeight(), HintHeight(100));
    ASSERT_EQ(navigator->width(), TNavigatorBarState::kWidth);
    ASSERT_FALSE(commands.Nodes().empty());
    const QSize chart(commands.Layout().Width, commands.Layout().Height);
    ASSERT_EQ(commands.Chart()->size(), chart);

    for (int percent : {150, 250})
    {
        SCOPED_TRACE(percent);
        Window->Projector->SetFactor(percent);
        Window->Projector->SetOn(true);
        EXPECT_EQ(FirstLineHeight(tree), DiagramLineHeight(percent));
        EXPECT_GT(FirstLineHeight(tree), DiagramLineHeight(100));
        EXPECT_GE(tree.Diagram().MarkedBox(), 0) << "the running command stays marked";
        EXPECT_EQ(hoverHeight(), HintHeight(percent));
        EXPECT_GT(HintHeight(percent), HintHeight(100));
        EXPECT_EQ(commands.Chart()->size(), chart * (percent / 100.0));
        EXPECT_EQ(navigator->width(), qRound(TNavigatorBarState::kWidth * percent / 100.0));

        // A node of the grown chart answers where it is drawn now.
        int clicked = 0;
        for (size_t i = 0; i < commands.Nodes().size(); ++i)
        {
            if (!commands.Nodes()[i].Object)
                continue;
            ++clicked;
            const TDiagramRect node = commands.Layout().Nodes.at(i).Rect;
            window->edCode->CollapseSelection();
            QTest::mouseClick(commands.Chart(), Qt::LeftButton, {}, QPoint(node.MidX(), node.MidY()) * (percent / 100.0));
            EXPECT_FALSE(window->edCode->selectedText().isEmpty()) << "node " << i;
        }
        EXPECT_GT(clicked, 0);

        // The grown pads answer where they are drawn now.
        QSignalSpy spy(navigator, &TFrameCodeFormNavi::navigate);
        const QPoint up(TNavigatorBarState::kRotationPadX, TNavigatorBarState::kRotationPadY - 18);
        QTest::mouseClick(navigator, Qt::LeftButton, {}, up * (percent / 100.0));
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.first()[0].toInt(), nkRotationPad);
        EXPECT_EQ(spy.first()[3].toInt(), ndUp);
        Window->Projector->SetOn(false);
    }

    // Back to the normal sizes.
    EXPECT_EQ(FirstLineHeight(tree), DiagramLineHeight(100));
    EXPECT_EQ(hoverHeight(), HintHeight(100));
    EXPECT_EQ(commands.Chart()->size(), chart);
    EXPECT_EQ(navigator->width(), TNavigatorBarState::kWidth);
    window->acZatrzymaj->trigger();
}

TEST_F(ProjectorPaintedTextTest, TheCurrentAndTheErrorLineGetAThickBarInStrongColours)
{
    TFormCode* window = OpenProgram(QStringLiteral("znaczniki.tgo"), "NP 10\r\nPRAWO 90\r\nNP :brak\r\n");
    ASSERT_NE(window, nullptr);
    TTolmoCodeEditor* editor = window->edCode;
    EXPECT_EQ(editor->LineMarkBar(), 0) << "no bar in the normal mode";
    EXPECT_EQ(window->edCodeDirect->LineMarkBar(), 0) << "the console has no marks";

    Window->Projector->SetOn(true);
    const int bar = editor->LineMarkBar();
    EXPECT_GE(bar, 8);
    EXPECT_EQ(window->edCodeDirect->LineMarkBar(), 0);

    using TMark = TTolmoCodeEditor::TLineMark;
    window->AddBreakpoint(2);
    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return State(window) == esPaused; }));
    ASSERT_EQ(editor->CurrentMarkLine(), 2);
    EXPECT_EQ(BarColour(editor, 2), editor->LineMarkBackground(TMark::Current));
    EXPECT_LT(editor->LineMarkBackground(TMark::Current).lightness(), 80);
    EXPECT_NE(BarColour(editor, 1), editor->LineMarkBackground(TMark::Current)) << "unmarked lines have no bar";

    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return State(window) == esStopped; }));
    ASSERT_EQ(editor->ErrorMarkLine(), 3);
    EXPECT_EQ(BarColour(editor, 3), editor->LineMarkBackground(TMark::Error));

    // A bigger factor, a thicker bar; none once the mode is off.
    Window->Projector->SetFactor(250);
    EXPECT_GT(editor->LineMarkBar(), bar);
    Window->Projector->SetOn(false);
    EXPECT_EQ(editor->LineMarkBar(), 0);
}

// The panels' titles, the materials' names and the tabs of the docked panels grow with the rest,
// and the tabs show their whole captions.
TEST_F(ProjectorPaintedTextTest, PanelTitlesMaterialNamesAndPanelTabsGrow)
{
    auto* files = Window->findChild<QDockWidget*>(QStringLiteral("dpPliki"));
    auto* cards = Window->findChild<QListWidget*>(QStringLiteral("cards"));
    ASSERT_TRUE(files && cards);
    const QFont normalFont = QApplication::font();
    const int normalTitle = files->widget()->y();
    const int normalCard = cards->sizeHintForIndex(cards->model()->index(0, 0)).width();
    const double normalCardPoints = cards->font().pointSizeF();

    Window->Projector->SetOn(true);
    Settle();
    const int percent = Window->Projector->Factor();
    const QFont bigFont = QApplication::font();
    const int growth = QFontMetrics(bigFont).height() - QFontMetrics(normalFont).height();
    ASSERT_GT(growth, 0);
    // The title bar holds its text in the big print (its buttons may have been taller already).
    EXPECT_GE(files->widget()->y(), std::max(normalTitle, QFontMetrics(bigFont).height()))
        << "the panel's title did not grow";
    EXPECT_DOUBLE_EQ(files->font().pointSizeF(), bigFont.pointSizeF());
    // The cards' names in the big print, on cards that grew as much.
    EXPECT_DOUBLE_EQ(cards->font().pointSizeF(), TProjectorScale::FontPoints(normalCardPoints, percent));
    EXPECT_EQ(cards->sizeHintForIndex(cards->model()->index(0, 0)).width(), normalCard * percent / 100);
    // The tabs of the docked panels: big print, whole captions.
    int tabs = 0;
    for (QTabBar* bar : Window->findChildren<QTabBar*>())
    {
        if (bar->parentWidget() != Window.get() || !bar->isVisible())
            continue;
        for (int i = 0; i < bar->count(); ++i)
        {
            ++tabs;
            EXPECT_DOUBLE_EQ(bar->font().pointSizeF(), bigFont.pointSizeF());
            EXPECT_GE(bar->tabRect(i).width(), QFontMetrics(bar->font()).horizontalAdvance(bar->tabText(i)))
                << bar->tabText(i).toStdString() << " is cut";
        }
    }
    EXPECT_GE(tabs, 3);

    Window->Projector->SetOn(false);
    Settle();
    EXPECT_EQ(files->widget()->y(), normalTitle);
    EXPECT_DOUBLE_EQ(cards->font().pointSizeF(), normalCardPoints);
    EXPECT_EQ(cards->sizeHintForIndex(cards->model()->index(0, 0)).width(), normalCard);
}

} // namespace
