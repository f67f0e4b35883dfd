/*
 * Tests the welcome screen, the startup splash and the embedded artwork. A fixture shows a fresh
 * TWelcomeScreen and drives it as a pupil would: pointer moves through its window handle, clicks
 * and keys through QTest, and a Leave event sent directly. Hover results are read from the static
 * HoverStateAt and from HoverState. Choices are caught by a QSignalSpy on the choice signal, whose
 * first argument is the kind and whose second is a path. A temporary example folder feeds
 * FillExamples, and the splash test waits until the splash deletes itself.
 */
#include "ide/main/Artwork.h"
#include "ide/main/FormStartup.h"
#include "ide/main/WelcomeScreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
class WelcomeTest : public ::testing::Test
{
protected:
    // The window must be exposed before any grab or mouse move, so that they reach a painted
    // window; an unexposed window fails the test here.
    void SetUp() override
    {
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    }

    // Through the window, as the window system delivers it: at once, to the widget under the
    // pointer, with the enter and leave events of the widgets crossed.
    void MoveTo(QPoint p) { QTest::mouseMove(screen.windowHandle(), p); }

    // The pixel the pupil sees at p.
    QColor Pixel(QPoint p) { return screen.grab().toImage().pixelColor(p); }

    // Each test gets its own screen, built before SetUp and destroyed after TearDown.
    TWelcomeScreen screen;
};

// A small "Przykłady" folder in a temporary place.
struct TExampleFolder
{
    TExampleFolder()
    {
        // The process id in the folder name keeps test processes apart, and removing that folder
        // first clears what an earlier process with the same id left behind.
        Root = fs::temp_directory_path() / ("tolmo-welcome-" + std::to_string(::getpid())) / "Przykłady";
        fs::remove_all(Root.parent_path());
        // One program at the root, one in Spirale and one in Spirale/Inne; each file's parent
        // folders are created before the file is written.
        for (const char* file : {"top.tgo", "Spirale/spirala.tgo", "Spirale/Inne/kwiat.tgo"}) {
            fs::create_directories((Root / file).parent_path());
            std::ofstream(Root / file) << "NP 100\r\n";
        }
    }
    // Removes the whole per-process folder, not just Root.
    ~TExampleFolder() { fs::remove_all(Root.parent_path()); }
    fs::path Root;
};

// Searches all levels for an exact match in column 0 and returns the first hit, or nullptr so that
// a test can assert that a name is absent.
QTreeWidgetItem* FindItem(QTreeWidget* tree, const QString& name)
{
    const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return found.isEmpty() ? nullptr : found.front();
}
}

// Each area is tested one pixel inside and one pixel outside its edges. Area 1 spans x 26..306 and
// y 51..212, area 2 spans x 26..306 and y 235..396, and area 3 spans x 321..739 from y 51. The
// bottom of area 3 follows the height: it is y 415 at height 421 and y 494 at height 500, both
// being height minus 6.
TEST(WelcomeHover, StateAtTheEdgesOfItsRectangles)
{
    struct TCase { int X, Y, Height, Hover; };
    const TCase cases[] = {
        {26, 51, 421, 1},   {306, 212, 421, 1}, {25, 100, 421, 0}, {307, 100, 421, 0},
        {100, 50, 421, 0},  {100, 213, 421, 0}, {26, 235, 421, 2}, {306, 396, 421, 2},
        {100, 234, 421, 0}, {100, 397, 421, 0}, {321, 51, 421, 3}, {739, 415, 421, 3},
        {320, 100, 421, 0}, {740, 100, 421, 0}, {500, 50, 421, 0}, {500, 416, 421, 0},
        {500, 494, 500, 3}, {500, 495, 500, 0}, {0, 0, 421, 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TWelcomeScreen::HoverStateAt({c.X, c.Y}, c.Height), c.Hover)
            << "(" << c.X << ", " << c.Y << ") in height " << c.Height;
}

TEST_F(WelcomeTest, PointerMovesSetTheHoverStateAndItsHighlight)
{
    struct TCase { QPoint At; int Hover; };
    const TCase moves[] = {
        {{100, 100}, 1}, {{5, 5}, 0},     {{200, 300}, 2}, {{306, 396}, 2},
        {{400, 70}, 3},  {{739, 300}, 3}, {{315, 300}, 0}, {{26, 51}, 1},
    };
    for (const TCase& m : moves) {
        // The state is checked after every move, so a move back to a point between areas, such as
        // (315, 300), must clear it.
        MoveTo(m.At);
        EXPECT_EQ(screen.HoverState(), m.Hover) << m.At.x() << ", " << m.At.y();
    }

    // Inside the new-file area the highlight picture replaces the background, at (3, 23).
    const QPoint inside(200, 200);
    MoveTo(inside);
    // The highlight is drawn at (3, 23), so the screen pixel at (200, 200) must match the
    // highlight's pixel at (197, 177).
    const QImage hot = TolmoArtwork::Picture(QStringLiteral("welcome-new")).toImage();
    EXPECT_EQ(Pixel(inside), hot.pixelColor(inside - QPoint(3, 23)));
    MoveTo({5, 5});
    EXPECT_EQ(Pixel(inside), TolmoArtwork::Picture(QStringLiteral("welcome")).toImage().pixelColor(inside));
    // This guards the check above: if both pictures had the same colour at that pixel, the
    // highlight check would prove nothing.
    EXPECT_NE(Pixel(inside), hot.pixelColor(inside - QPoint(3, 23)));
}

TEST_F(WelcomeTest, LeavingClearsTheStateAndEnteringTheExampleListSetsIt)
{
    MoveTo({100, 100});
    ASSERT_EQ(screen.HoverState(), 1);
    // Sent straight to the screen, as the window system does when the pointer leaves the window.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&screen, &leave);
    EXPECT_EQ(screen.HoverState(), 0);

    MoveTo({400, 200});
    // At this point the widget under the pointer is the example list's viewport, not the screen
    // itself, yet the state still becomes 3.
    ASSERT_EQ(QApplication::widgetAt(screen.mapToGlobal(QPoint(400, 200))), screen.Examples()->viewport());
    EXPECT_EQ(screen.HoverState(), 3);
}

TEST_F(WelcomeTest, ClickingTheOptionAreasReportsTheirChoice)
{
    QSignalSpy spy(&screen, &TWelcomeScreen::choice);
    // The new-file area reports kind 0 and the open area reports kind 1, each tested at its middle
    // and at a corner. A click between areas, outside all areas, or on the example area of the
    // screen reports nothing.
    const std::pair<QPoint, int> clicks[] = {
        {{100, 100}, 0}, {{26, 51}, 0}, {{200, 300}, 1}, {{306, 396}, 1},
        {{5, 5}, -1},    {{100, 220}, -1}, {{400, 70}, -1},
    };
    for (const auto& [at, kind] : clicks) {
        spy.clear();
        QTest::mouseClick(&screen, Qt::LeftButton, {}, at);
        // A negative kind means that no signal is expected.
        if (kind < 0) {
            EXPECT_EQ(spy.count(), 0) << at.x() << ", " << at.y();
        } else {
            ASSERT_EQ(spy.count(), 1) << at.x() << ", " << at.y();
            EXPECT_EQ(spy.at(0).at(0).toInt(), kind);
            EXPECT_TRUE(spy.at(0).at(1).toString().isEmpty());
        }
    }
}

TEST_F(WelcomeTest, PaintsTheHeadingsInBlackAtTheirPlaces)
{
    const QImage image = screen.grab().toImage();
    // Counts the pixels darker than grey 60 in each heading rectangle; more than 40 shows that
    // text is drawn there, though not which text.
    for (const QRect heading : {QRect(160, 90, 100, 14), QRect(150, 270, 100, 14), QRect(350, 61, 150, 14)}) {
        int dark = 0;
        for (int y = heading.top(); y <= heading.bottom(); ++y)
            for (int x = heading.left(); x <= heading.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 60;
        EXPECT_GT(dark, 40) << "no text at " << heading.x() << ", " << heading.y();
    }
}

TEST_F(WelcomeTest, ExampleTreeListsTheFoldersWithTheirProgramsWithoutExtensions)
{
    TExampleFolder folder;
    // Only folders holding programs appear at the top, so top.tgo at the root is left out. Inside
    // Spirale, the program comes before the subfolder, and every folder is expanded.
    screen.FillExamples(folder.Root.string());
    QTreeWidget* tree = screen.Examples();
    EXPECT_EQ(tree->objectName(), QStringLiteral("tlExamples"));
    EXPECT_EQ(tree->geometry(), QRect(322, 112, 409, 303));
    EXPECT_TRUE(tree->isHeaderHidden());
    EXPECT_TRUE(tree->isColumnHidden(1));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* spirale = tree->topLevelItem(0);
    EXPECT_EQ(spirale->text(0), QStringLiteral("Spirale"));
    EXPECT_TRUE(spirale->text(1).isEmpty());
    ASSERT_EQ(spirale->childCount(), 2);
    EXPECT_EQ(spirale->child(0)->text(0), QStringLiteral("spirala"));
    EXPECT_EQ(spirale->child(1)->text(0), QStringLiteral("Inne"));
    EXPECT_TRUE(spirale->isExpanded());
    EXPECT_TRUE(spirale->child(1)->isExpanded());
    EXPECT_EQ(FindItem(tree, QStringLiteral("top")), nullptr);

    // Filling again replaces the list.
    screen.FillExamples((folder.Root / "nie ma").string());
    EXPECT_EQ(tree->topLevelItemCount(), 0);
}

TEST_F(WelcomeTest, ClickingAnExampleReportsItsPathAndAFolderReportsNothing)
{
    TExampleFolder folder;
    screen.FillExamples(folder.Root.string());
    QTreeWidget* tree = screen.Examples();
    QSignalSpy spy(&screen, &TWelcomeScreen::choice);
    const auto click = [&](QTreeWidgetItem* item) {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    };

    // A program nested two folders deep reports kind 2 with its full path on disk.
    click(FindItem(tree, QStringLiteral("kwiat")));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 2);
    EXPECT_EQ(fs::path(spy.at(0).at(1).toString().toStdString()), folder.Root / "Spirale" / "Inne" / "kwiat.tgo");

    spy.clear();
    click(FindItem(tree, QStringLiteral("Inne")));
    EXPECT_EQ(spy.count(), 0);

    // With an example chosen before, a click on the empty part of the list opens nothing.
    click(FindItem(tree, QStringLiteral("spirala")));
    ASSERT_EQ(spy.count(), 1);
    spy.clear();
    // The point is 5 pixels above the viewport's bottom, below the last item.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(100, tree->viewport()->height() - 5));
    EXPECT_EQ(spy.count(), 0);

    // Enter opens the chosen example, for pupils who use the keyboard.
    tree->setFocus();
    // Return acts on the current item, which is still spirala from the click above.
    QTest::keyClick(tree, Qt::Key_Return);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(1).toString().endsWith(QStringLiteral("spirala.tgo")));
}

TEST_F(WelcomeTest, ExampleListGrowsWithTheScreen)
{
    // The screen is 100 pixels taller than 421, so the list grows from 303 to 403 pixels while its
    // top-left corner and its width stay the same.
    screen.resize(761, 521);
    EXPECT_EQ(screen.Examples()->geometry(), QRect(322, 112, 409, 403));
}

TEST(Splash, ShowsCentredOnTopWithoutBorderAndDeletesItselfAfter800Ms)
{
    QElapsedTimer clock;
    clock.start();
    // The QPointer becomes null when the splash deletes itself, which is what the wait below looks
    // for.
    QPointer<TFormStartup> splash = TFormStartup::ShowSplash();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splash.data()));
    EXPECT_EQ(splash->size(), QSize(467, 275));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // The splash's frame centre may lie up to 2 pixels, in Manhattan distance, from the centre of
    // the available screen area.
    EXPECT_LE((splash->frameGeometry().center() - centre).manhattanLength(), 2);
    EXPECT_EQ(splash->grab().toImage().pixelColor(10, 150),
              TolmoArtwork::Picture(QStringLiteral("splash")).toImage().pixelColor(10, 150));

    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 5000));
    // Qt's default timers may fire up to 5 % early.
    EXPECT_GE(clock.elapsed(), 760) << "closed too early";
}

TEST(Artwork, EveryNamedPictureIsEmbeddedAndUnknownNamesGiveNothing)
{
    const QStringList icons = TolmoArtwork::IconNames();
    // The @2x files are not listed as names of their own.
    EXPECT_FALSE(icons.contains(QStringLiteral("run@2x")));
    for (const char* name : {"run", "step", "pause", "stop", "check", "breakpoint", "visualisation",
                             "view2d", "view3d", "stereo", "axes", "resetview", "workplace-graphic",
                             "workplace-text", "workplace-structure", "publish", "file-new",
                             "file-open", "file-save", "project-new", "project-open",
                             "project-save", "close"}) {
        EXPECT_TRUE(icons.contains(QLatin1String(name))) << name;
        const QIcon icon = TolmoArtwork::Icon(QLatin1String(name));
        // The size is checked in device-independent pixels, so it is 24 at any screen density.
        EXPECT_EQ(icon.pixmap(24, 24).deviceIndependentSize(), QSizeF(24, 24)) << name;
        // QIcon takes this one instead on a high-density screen.
        const QImage sharp(QStringLiteral(":/artwork/icons/%1@2x.png").arg(QLatin1String(name)));
        EXPECT_EQ(sharp.size(), QSize(48, 48)) << name;
    }
    const std::pair<const char*, QSize> pictures[] = {
        {"splash", {467, 275}},        {"welcome", {761, 421}},       {"message-info", {48, 48}},
        {"message-error", {48, 48}},   {"message-success", {48, 48}}, {"tree-project", {16, 16}},
        {"tree-file", {16, 16}},       {"tree-folder", {16, 16}},
    };
    for (const auto& [name, size] : pictures)
        EXPECT_EQ(TolmoArtwork::Picture(QLatin1String(name)).size(), size) << name;
    // Each highlight lies inside the background where the welcome screen paints it.
    const std::pair<const char*, QPoint> highlights[] = {
        {"welcome-new", {3, 23}}, {"welcome-open", {0, 215}}, {"welcome-examples", {308, 28}}};
    for (const auto& [name, at] : highlights) {
        const QPixmap picture = TolmoArtwork::Picture(QLatin1String(name));
        ASSERT_FALSE(picture.isNull()) << name;
        // Each highlight, placed at its offset, must fit inside the 761 by 421 welcome background.
        EXPECT_TRUE(QRect(0, 0, 761, 421).contains(QRect(at, picture.size()))) << name;
    }
    // An unknown name gives a null icon and a null picture, not an error.
    EXPECT_TRUE(TolmoArtwork::Icon(QStringLiteral("nie ma")).isNull());
    EXPECT_TRUE(TolmoArtwork::Picture(QStringLiteral("nie ma")).isNull());
}
