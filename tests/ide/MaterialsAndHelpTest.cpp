// The "Materiały" panel, the help window and "O programie", used as a pupil uses them.

#include "ide/IdeTestSupport.h"
#include "ide/MainWindowFixture.h"

#include "graphics/TextureCatalogue.h"
#include "ide/code/CodeWindow.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/main/AboutDialog.h"
#include "ide/main/MainWindow.h"
#include "ide/main/TextureManager.h"
#include "project/TolmoProjectsController.h"

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace ide_test;

namespace {

class MaterialsPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        Window = std::make_unique<TTolmo3DMainForm>();
        Window->resize(1200, 850);
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        QApplication::setActiveWindow(Window.get());
        Panel = Window->findChild<TfrmTextureManager*>(QStringLiteral("TextureManager"));
        ASSERT_NE(Panel, nullptr);
        Cards = Panel->findChild<QListWidget*>(QStringLiteral("cards"));
        ASSERT_NE(Cards, nullptr);
    }

    void TearDown() override
    {
        for (int p = 0; p < Window->Projects().Projects->Count(); ++p)
            for (int f = 0; f < Window->Projects().Projects->Items(p)->Files->Count(); ++f)
                Window->Projects().Projects->Items(p)->Files->Items(f)->Modified = false;
        Window.reset();
    }

    TFormCode* OpenProgram(const QByteArray& utf8Text)
    {
        const QString path = Folder.path() + QStringLiteral("/program.tgo");
        EXPECT_TRUE(WriteUtf8File(path, utf8Text));
        Window->NextOpenPath = path;
        Window->acOpenFile->trigger();
        QApplication::setActiveWindow(Window.get());
        return Window->ActiveCodeWindow();
    }

    QListWidgetItem* Card(const QString& caption) const
    {
        const QList<QListWidgetItem*> found = Cards->findItems(caption, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }

    QStringList VisibleCaptions() const
    {
        QStringList captions;
        for (int i = 0; i < Cards->count(); ++i)
            if (!Cards->item(i)->isHidden())
                captions << Cards->item(i)->text();
        return captions;
    }

    QTemporaryDir Folder;
    std::unique_ptr<TTolmo3DMainForm> Window;
    TfrmTextureManager* Panel = nullptr;
    QListWidget* Cards = nullptr;
};

// The cards must match the catalogue one for one, and each picture is kept under Qt::UserRole + 1
// rather than as the item's icon.
TEST_F(MaterialsPanelTest, ShowsEveryShippedMaterialWithItsNameAndA64By64Picture)
{
    const TTextureCatalogue& catalogue = Window->Catalogue();
    ASSERT_GT(catalogue.Entries().size(), 0u);
    ASSERT_EQ(Cards->count(), static_cast<int>(catalogue.Entries().size()));
    // Names show with a capital first letter, Polish letters kept.
    QListWidgetItem* brick = Card(QStringLiteral("Cegła"));
    ASSERT_NE(brick, nullptr);
    const QImage picture = brick->data(Qt::UserRole + 1).value<QImage>();
    EXPECT_EQ(picture.size(), QSize(64, 64));
    // The brick picture is reddish, not a grey placeholder.
    EXPECT_GT(qRed(picture.pixel(32, 32)) + qRed(picture.pixel(10, 10)), qBlue(picture.pixel(32, 32)) + qBlue(picture.pixel(10, 10)));
    // Nothing was written into the program's folder.
    EXPECT_FALSE(QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/Materiały/~cegła.jpg")));
}

TEST_F(MaterialsPanelTest, DoubleClickOnACardTypesTheMaterialIntoTheProgram)
{
    TFormCode* window = OpenProgram("IDŹ 10\n");
    ASSERT_NE(window, nullptr);
    window->edCode->setFocus();
    window->edCode->setCursorPosition(1, 0);

    QListWidgetItem* wood = Card(QStringLiteral("Drewno"));
    ASSERT_NE(wood, nullptr);
    Cards->scrollToItem(wood);
    const QRect rect = Cards->visualItemRect(wood);
    // One double click must emit materialChosen exactly once, even though the press and release
    // before it reach the list too.
    QSignalSpy chosen(Panel, &TfrmTextureManager::materialChosen);
    // Through the window, as the system delivers it: press, release, press, double click, release.
    QWidget* top = Cards->window();
    // The card centre is mapped from viewport coordinates to the top-level window because the
    // events go to the window handle and Qt routes them down to the list.
    QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, Cards->viewport()->mapTo(top, rect.center()));
    ASSERT_EQ(chosen.count(), 1);
    // Clicking in the panel must leave the same code window active, or the material would have
    // nowhere to go.
    EXPECT_EQ(Window->ActiveCodeWindow(), window);

    // The text may arrive after the signal, so it is polled for up to 3000 ms; on failure the
    // whole editor text is printed.
    EXPECT_TRUE(WaitFor([&] { return window->edCode->text().contains(QStringLiteral("mat DREWNO")); }, 3000))
        << window->edCode->text().toStdString();
    EXPECT_TRUE(window->edCode->text().startsWith(QStringLiteral("IDŹ 10\n")));
    // The panel reports the upper-case name "DREWNO" although the card caption is "Drewno".
    EXPECT_EQ(Panel->CurrentName(), QStringLiteral("DREWNO"));
}

TEST_F(MaterialsPanelTest, SearchKeepsTheCardsWhoseNamesContainTheText)
{
    auto* search = Panel->findChild<QLineEdit*>(QStringLiteral("edSearch"));
    ASSERT_NE(search, nullptr);
    // Among the shipped names "ce" leaves only "Cegła", which begins with "Ce", so the match
    // ignores case.
    QTest::keyClicks(search, QStringLiteral("ce"));
    EXPECT_EQ(VisibleCaptions(), QStringList{QStringLiteral("Cegła")});
    // Surrounding spaces and upper case "MIEŃ" still find "Kamień", so the text is trimmed and
    // compared without regard to case, Polish letters included.
    search->setText(QStringLiteral("  MIEŃ "));
    EXPECT_EQ(VisibleCaptions(), QStringList{QStringLiteral("Kamień")});
    search->setText(QStringLiteral("xyz"));
    EXPECT_TRUE(VisibleCaptions().isEmpty());
    // An empty search shows every card again.
    search->clear();
    EXPECT_EQ(VisibleCaptions().size(), Cards->count());
}

TEST_F(MaterialsPanelTest, FollowsTheMaterialHighlightedInTheCompletionList)
{
    TFormCode* window = OpenProgram("");
    ASSERT_NE(window, nullptr);
    auto* search = Panel->findChild<QLineEdit*>(QStringLiteral("edSearch"));
    // The search for "woda" hides the "Trawa" card first, so the later check proves that a
    // highlight in the completion list brings it back.
    search->setText(QStringLiteral("woda"));
    TTolmoCodeEditor* editor = window->edCode;
    editor->setFocus();

    // The pupil asks for names beginning with "t" and moves through the list.
    editor->InsertTyped(QStringLiteral("MAT t"));
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(editor->IsCompletionShown());
    const QStringList names = editor->ShownCompletionNames();
    ASSERT_EQ(names.value(0), QStringLiteral("TRAWA"));
    QAbstractItemView* popup = editor->CompletionPopup();
    // After this Down the panel must follow the highlighted "TRAWA".
    QTest::keyClick(popup, Qt::Key_Down);
    // A card the search had hidden shows again.
    EXPECT_EQ(Panel->CurrentName(), QStringLiteral("TRAWA"));
    EXPECT_FALSE(Card(QStringLiteral("Trawa"))->isHidden());

    // A command further down leaves the card as it is.
    QTest::keyClick(popup, Qt::Key_Down);
    // A second name exists, so the second Down lands on a real entry, which must not change the
    // panel.
    EXPECT_FALSE(names.value(1).isEmpty());
    EXPECT_EQ(Panel->CurrentName(), QStringLiteral("TRAWA"));
    QTest::keyClick(popup, Qt::Key_Escape);

    // Names compare without regard to case.
    emit editor->completionSelected(QStringLiteral("kamień"));
    EXPECT_EQ(Panel->CurrentName(), QStringLiteral("KAMIEŃ"));
}

// A small materials folder with a stored thumbnail and a broken picture.
class ThumbnailTest : public ::testing::Test
{
protected:
    // Joins a file name to the temporary folder.
    QString Path(const QString& name) const { return Folder.path() + QLatin1Char('/') + name; }

    // Writes a plain RGB32 picture of one colour in the given format, and asserts that the save
    // succeeded.
    void SavePicture(const QString& name, QSize size, QColor colour, const char* format)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(Path(name), format));
    }

    QTemporaryDir Folder;
};

TEST_F(ThumbnailTest, APictureOfAnySizeBecomesA64By64Thumbnail)
{
    // A 300 by 40 strip still gives 64 by 64. The centre is checked against 200 rather than 255
    // because JPEG is lossy.
    SavePicture(QStringLiteral("pas.jpg"), QSize(300, 40), Qt::blue, "JPG");
    const QImage thumbnail = TfrmTextureManager::MakeThumbnail(Path(QStringLiteral("pas.jpg")), Path(QStringLiteral("~pas.jpg")));
    EXPECT_EQ(thumbnail.size(), QSize(64, 64));
    EXPECT_GT(qBlue(thumbnail.pixel(32, 32)), 200);
    // When there is no stored thumbnail, MakeThumbnail builds one in memory and writes no "~"
    // file.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("~pas.jpg"))));
}

TEST_F(ThumbnailTest, AStoredThumbnailIsUsedWhateverItsNameEndsWith)
{
    SavePicture(QStringLiteral("mur.jpg"), QSize(128, 128), Qt::blue, "JPG");
    // Thumbnails are bitmaps, even beside a JPEG picture.
    SavePicture(QStringLiteral("~mur.jpg"), QSize(64, 64), Qt::red, "BMP");
    // The picture is blue and the stored "~mur.jpg" is a red bitmap, so a red centre proves that
    // the stored thumbnail was read despite its ".jpg" ending.
    const QImage thumbnail = TfrmTextureManager::MakeThumbnail(Path(QStringLiteral("mur.jpg")), Path(QStringLiteral("~mur.jpg")));
    EXPECT_EQ(thumbnail.size(), QSize(64, 64));
    EXPECT_GT(qRed(thumbnail.pixel(32, 32)), 200);
}

TEST_F(ThumbnailTest, ABrokenPictureStaysListedWithAPlaceholder)
{
    // The file named "zepsuty.jpg" holds text, not an image; it must still give a card, so both
    // files are listed.
    ASSERT_TRUE(WriteUtf8File(Path(QStringLiteral("zepsuty.jpg")), "to nie jest obrazek"));
    SavePicture(QStringLiteral("dobry.bmp"), QSize(16, 16), Qt::green, "BMP");
    // The catalogue and the panel are built straight from the temporary folder, with no main
    // window.
    TTextureCatalogue catalogue;
    catalogue.LoadCatalogue(Folder.path().toStdString());
    TfrmTextureManager panel(catalogue);
    auto* cards = panel.findChild<QListWidget*>(QStringLiteral("cards"));
    ASSERT_EQ(cards->count(), 2);
    for (int i = 0; i < cards->count(); ++i)
        EXPECT_EQ(cards->item(i)->data(Qt::UserRole + 1).value<QImage>().size(), QSize(64, 64))
            << cards->item(i)->text().toStdString();
}

// ---------------------------------------------------------------- help and about

TEST(HelpWindow, PomocOpensTheGeneratedIndexAndEveryCommandPageWithItsPicture)
{
    TTolmo3DMainForm window;
    window.show();
    ASSERT_TRUE(QFileInfo::exists(HelpIndexPath())) << HelpIndexPath().toStdString();
    window.acPomoc->trigger();

    QWidget* help = nullptr;
    // The help window is found by its object name among the top-level widgets, and only once it is
    // visible, so the test polls instead of looking once.
    ASSERT_TRUE(WaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("HelpWindow") && w->isVisible())
                help = w;
        return help != nullptr;
    }));
    auto* browser = help->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->source(), QUrl::fromLocalFile(HelpIndexPath()));
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Jak zacząć")));

    // Every command of the index leads to its page; a drawing command's page shows a real picture.
    const QString index = QString::fromUtf8(ReadFileBytes(HelpIndexPath()));
    // Captures every relative link into "polecenia/" from the index file as written on disk.
    const QRegularExpression link(QStringLiteral("href=\"(polecenia/[^\"]+)\""));
    int pages = 0;
    for (const QRegularExpressionMatch& match : link.globalMatch(index))
    {
        ++pages;
        // Each link is resolved against the index URL; for example, an index at /h/index.html and
        // "polecenia/idz.html" give /h/polecenia/idz.html.
        const QUrl page = QUrl::fromLocalFile(HelpIndexPath()).resolved(QUrl(match.captured(1)));
        browser->setSource(page);
        EXPECT_EQ(browser->source(), page);
        EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Przykład"))) << page.toString().toStdString();
        const QString html = QString::fromUtf8(ReadFileBytes(page.toLocalFile()));
        // Only the first <img> of a page is checked, and pages without one are skipped.
        const QRegularExpressionMatch image = QRegularExpression(QStringLiteral("<img src=\"([^\"]+)\"")).match(html);
        if (image.hasMatch())
        {
            // The picture source is relative to the command page, so it is resolved against the
            // page URL, not the index.
            const QImage picture(page.resolved(QUrl(image.captured(1))).toLocalFile());
            EXPECT_EQ(picture.size(), QSize(320, 240)) << image.captured(1).toStdString();
        }
    }
    EXPECT_GT(pages, 0);
    EXPECT_TRUE(index.contains(QStringLiteral("polecenia/idz.html")));
    // "Inne nazwy" lists the spellings without Polish letters too.
    for (const char* row : {"<td>POWTORZ</td>", "<td>JEZELI</td>", "<td>OTO ... JUZ</td>", "<td>PODNIES, POD</td>"})
        EXPECT_TRUE(index.contains(QString::fromUtf8(row))) << row;
    // Back to the contents.
    help->findChild<QTextBrowser*>()->home();
    EXPECT_EQ(browser->source(), QUrl::fromLocalFile(HelpIndexPath()));
    help->close();
}

using HelpKeyTest = TMainWindowFixture;

// F1 in the editor: the page of the command at the caret, in any spelling; the contents elsewhere.
TEST_F(HelpKeyTest, F1OpensThePageOfTheCommandAtTheCaret)
{
    TFormCode* window = OpenProgram(QStringLiteral("pomoc.tgo"), "powtorz 2 [Idź 10]\r\nKAMERA.PW 5 PISZ :np\r\n");
    ASSERT_NE(window, nullptr);
    const QString pages = QFileInfo(HelpIndexPath()).absolutePath();
    // Each case places the caret at a line and column. For example, {0, 14} is the space right
    // after "Idź", which still opens idz.html; {1, 9} is just after "KAMERA.PW"; {1, 18} lies
    // inside ":np".
    const struct
    {
        int line;
        int index;
        const char* page; // "" for the contents
    } cases[] = {
        {0, 3, "polecenia/powtorz.html"},
        {0, 8, ""}, // a number
        {0, 14, "polecenia/idz.html"},
        {0, 11, "polecenia/idz.html"},
        {1, 9, "polecenia/kamera-prawo.html"}, // just after the word
        {1, 18, ""},                            // a variable that is named like a command
        {0, 0, "polecenia/powtorz.html"},
    };
    QWidget* help = nullptr;
    for (const auto& c : cases)
    {
        window->edCode->setFocus();
        window->edCode->setCursorPosition(c.line, c.index);
        // F1 is pressed only once the editor really has the focus, since the previous case left
        // the help window on top.
        ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == window->edCode; }));
        QTest::keyClick(window->edCode, Qt::Key_F1);
        ASSERT_TRUE(WaitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("HelpWindow") && w->isVisible())
                    help = w;
            return help != nullptr;
        }));
        // An empty page means the contents, index.html, in the same folder as the index.
        const QString expected = pages + QLatin1Char('/') + (*c.page ? QString::fromUtf8(c.page) : QStringLiteral("index.html"));
        EXPECT_EQ(help->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"))->source(), QUrl::fromLocalFile(expected))
            << c.line << ":" << c.index;
        // The fixture's Activate runs between cases; the same help window is found again by the
        // next case and closed once at the end.
        Activate();
    }
    help->close();
}

TEST(AboutDialog, ShowsTheNameVersionAndLicence)
{
    // The version is set before the window is built, so the about text can show it.
    QCoreApplication::setApplicationVersion(QStringLiteral(TOLMO_VERSION));
    TTolmo3DMainForm window;
    window.show();
    QString shown;
    // The click is arranged before the trigger so that it is in place when the modal dialog opens;
    // the dialog's text is captured into shown.
    ClickInNextDialog(QStringLiteral("Ok"), &shown);
    window.acOprogramie->trigger();
    EXPECT_TRUE(shown.contains(QStringLiteral("Tolmo 3D LOGO"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Wersja ") + QStringLiteral(TOLMO_VERSION))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Licencja"))) << shown.toStdString();
}

} // namespace
