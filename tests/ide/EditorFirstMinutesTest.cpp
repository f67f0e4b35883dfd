// What a pupil meets in the first minutes with the editor: the editing menu and pop-up,
// "Sprawdź", a typed command beside a breakpoint, and the help's texts and links.

#include "ide/ConsoleFixture.h"

#include "ide/code/EditActions.h"
#include "ide/code/FindReplaceDialog.h"
#include "ide/main/AboutDialog.h"
#include "interpreter/TolmoCallStack.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

using namespace ide_test;

namespace {

// Keys as a pupil types them: while a completion list is shown, the keyboard is the list's.
void TypeKeys(TTolmoCodeEditor* editor, const QString& text)
{
    for (QChar ch : text)
    {
        QWidget* target = editor->IsCompletionShown() ? editor->CompletionPopup() : static_cast<QWidget*>(editor);
        QTest::keyClick(target, ch.toLatin1());
    }
}

QString Lf(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QStringList MenuTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

QMenu* MenuNamed(QMenuBar* bar, const QString& title)
{
    for (QAction* action : bar->actions())
        if (action->menu() && action->text() == title)
            return action->menu();
    return nullptr;
}

class EditorFirstMinutes : public ConsoleFixture
{
protected:
    TFormCode* OpenInEditor(const QByteArray& text)
    {
        TFormCode* window = OpenProgram(QStringLiteral("pierwszy.tgo"), text);
        if (window)
        {
            window->pcCode->setCurrentIndex(0);
            window->edCode->setFocus();
            window->edCode->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        }
        return window;
    }
};

} // namespace

TEST_F(EditorFirstMinutes, ATypedCommandRunsThroughABreakpointOfTheProgram)
{
    TFormCode* window = OpenProgram(QStringLiteral("kwadrat.tgo"), "OTO KW\r\nNP 10\r\nPW 90\r\nJUŻ\r\n");
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->lbBlokiOto->count(), 1);
    window->AddBreakpoint(2);
    ASSERT_TRUE(window->HasBreakpoint(2));

    Type(window, QStringLiteral("KW"));
    EXPECT_EQ(window->Turtle().DrawItems.Count(), 1) << "the typed command stopped at the breakpoint";
    EXPECT_EQ(window->File()->CallStack->Count(), 0);
    EXPECT_TRUE(window->edCodeDirect->text().endsWith(QStringLiteral("\r\n?")));

    // The program, which now ends with the typed call, still stops there; run from the console
    // (F5 works there too), its line is marked as soon as the program is shown.
    ASSERT_TRUE(window->edCode->text().trimmed().endsWith(QStringLiteral("JUŻ\nKW")));
    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return window->File()->Executor->State() != esRunning; }, 5000));
    EXPECT_EQ(window->File()->Executor->State(), esPaused);
    window->pcCode->setCurrentIndex(0);
    EXPECT_EQ(window->CurrentLineMark, 2);
    QColor background;
    QColor text;
    EXPECT_TRUE(window->edCode->LineMarkColours(2, background, text));
    window->acZatrzymaj->trigger();
}

TEST_F(EditorFirstMinutes, AfterSprawdzTheToolBarShowsAProgramThatHasNotStarted)
{
    TFormCode* window = OpenInEditor("NP 10\r\nPW 90\r\nNP 10\r\n");
    ASSERT_NE(window, nullptr);
    window->acSprawdz->trigger();
    ASSERT_EQ(window->File()->Executor->State(), esPaused);
    EXPECT_EQ(window->CurrentLineMark, 1);
    EXPECT_TRUE(window->acUruchom->isEnabled());
    EXPECT_FALSE(window->acPauza->isEnabled());
    EXPECT_FALSE(window->acZatrzymaj->isEnabled());
    EXPECT_EQ(window->acNastepnyKrok->text(), QStringLiteral("Krok po kroku"));

    // The first step runs the checked program from its start; the tool bar shows it paused.
    window->acNastepnyKrok->trigger();
    EXPECT_EQ(window->File()->Executor->State(), esPaused);
    EXPECT_TRUE(window->acZatrzymaj->isEnabled());
    EXPECT_EQ(window->acNastepnyKrok->text(), QStringLiteral("Następny krok"));

    // Checked again and run: it runs to its end from the first command.
    window->acSprawdz->trigger();
    EXPECT_FALSE(window->acZatrzymaj->isEnabled());
    window->acUruchom->trigger();
    ASSERT_TRUE(WaitFor([&] { return window->File()->Executor->State() == esStopped; }, 5000));
    EXPECT_EQ(window->Turtle().DrawItems.Count(), 2);
}

TEST_F(EditorFirstMinutes, EdycjaAndThePopUpMenuOfferTheEditingActions)
{
    TFormCode* window = OpenInEditor("NP 10\r\nPW 90\r\nNP 10\r\n");
    ASSERT_NE(window, nullptr);
    TTolmoCodeEditor* editor = window->edCode;
    TEditActions* actions = Main->EditActions;
    ASSERT_NE(actions, nullptr);

    QMenu* edycja = MenuNamed(Main->menuBar(), QStringLiteral("&Edycja"));
    ASSERT_NE(edycja, nullptr);
    const QStringList expected{QStringLiteral("Cofnij"), QStringLiteral("-"), QStringLiteral("Wytnij"),
                               QStringLiteral("Kopiuj"), QStringLiteral("Wklej"), QStringLiteral("-"),
                               QStringLiteral("Zaznacz wszystko"), QStringLiteral("-"), QStringLiteral("Znajdź ..."),
                               QStringLiteral("Zamień ...")};
    EXPECT_EQ(MenuTexts(edycja), expected);
    // The pop-up menu holds the same actions above its own.
    const QList<QAction*> popup = window->popupCode->actions();
    ASSERT_GT(popup.size(), 10);
    EXPECT_EQ(popup.at(0), actions->acCofnij);
    EXPECT_EQ(popup.at(8), actions->acZnajdz);
    EXPECT_TRUE(popup.at(10)->isSeparator());
    EXPECT_EQ(popup.at(11), window->acWstawKolor);
    EXPECT_EQ(actions->acZnajdz->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(actions->acZamien->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));

    // A program just opened has nothing to undo: "Cofnij" would take the program away.
    emit edycja->aboutToShow();
    EXPECT_EQ(actions->Editor(), editor);
    EXPECT_FALSE(actions->acCofnij->isEnabled());
    EXPECT_FALSE(actions->acWytnij->isEnabled());

    // Pasted lines end as the editor's own do; the text is compared line by line.
    const QString loaded = Lf(editor->text());
    TypeKeys(editor, QStringLiteral("X"));
    EXPECT_TRUE(actions->acCofnij->isEnabled());
    actions->acCofnij->trigger();
    EXPECT_EQ(Lf(editor->text()), loaded);

    actions->acZaznaczWszystko->trigger();
    EXPECT_TRUE(actions->acWytnij->isEnabled());
    actions->acWytnij->trigger();
    EXPECT_EQ(editor->text(), QString());
    EXPECT_TRUE(actions->acWklej->isEnabled());
    actions->acWklej->trigger();
    actions->acWklej->trigger();
    const QString twice = loaded + loaded;
    EXPECT_EQ(Lf(editor->text()), twice);

    // Ctrl+F in the editor: "Znajdź" finds from the caret on and round from the top.
    editor->setCursorPosition(0, 0);
    QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier);
    TFindReplaceDialog* find = actions->FindDialog();
    ASSERT_TRUE(WaitFor([&] { return find->isVisible(); }, 2000));
    EXPECT_EQ(find->windowTitle(), QStringLiteral("Znajdź"));
    EXPECT_FALSE(find->edReplace->isVisible());
    find->edFind->setText(QStringLiteral("pw"));
    find->btnFindNext->click();
    EXPECT_EQ(editor->selectedText(), QStringLiteral("PW"));
    int line = 0;
    int index = 0;
    editor->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);
    find->btnFindNext->click();
    editor->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 4);
    find->edFind->setText(QStringLiteral("LW"));
    find->btnFindNext->click();
    EXPECT_EQ(find->lblStatus->text(), QStringLiteral("Nie znaleziono tekstu „LW”."));

    // Ctrl+H: "Zamień" once and then everywhere, undone in one step.
    QTest::keyClick(editor, Qt::Key_H, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return find->isVisible() && find->edReplace->isVisible(); }, 2000));
    EXPECT_EQ(find->windowTitle(), QStringLiteral("Zamień"));
    editor->setCursorPosition(0, 0);
    find->edFind->setText(QStringLiteral("NP"));
    find->edReplace->setText(QStringLiteral("IDŹ"));
    find->btnFindNext->click();
    find->btnReplace->click();
    const QString once = QString(twice).replace(0, 2, QStringLiteral("IDŹ"));
    EXPECT_EQ(Lf(editor->text()), once);
    find->btnReplaceAll->click();
    EXPECT_EQ(Lf(editor->text()), QString(twice).replace(QStringLiteral("NP"), QStringLiteral("IDŹ")));
    EXPECT_EQ(find->lblStatus->text(), QStringLiteral("Zamieniono: 3."));
    actions->acCofnij->trigger();
    EXPECT_EQ(Lf(editor->text()), once);
    find->close();

    // The console takes no edits: its pop-up menu shows them switched off.
    window->pcCode->setCurrentIndex(1);
    const QPoint inside = window->edCodeDirect->viewport()->rect().center();
    QTest::mouseClick(window->edCodeDirect->viewport(), Qt::RightButton, Qt::NoModifier, inside);
    EXPECT_TRUE(window->popupCode->isVisible());
    EXPECT_EQ(actions->Editor(), window->edCodeDirect);
    for (QAction* action : {actions->acCofnij, actions->acWklej, actions->acZaznaczWszystko, actions->acZamien})
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    window->popupCode->close();
}

TEST_F(EditorFirstMinutes, TheProgramsPageSaysSoWhenNoBrowserOpensIt)
{
    QAction* web = Main->findChild<QAction*>(QStringLiteral("acStronaWww"));
    ASSERT_NE(web, nullptr);
    QUrl asked;
    Main->OpenUrl = [&asked](const QUrl& url) {
        asked = url;
        return false;
    };
    QString shown;
    ClickInNextDialog(QStringLiteral("&Ok"), &shown);
    web->trigger();
    EXPECT_TRUE(asked.isLocalFile());
    EXPECT_TRUE(shown.contains(QStringLiteral("Nie udało się otworzyć przeglądarki"))) << shown.toStdString();

    // A browser that opens the page: nothing to say.
    Main->OpenUrl = [](const QUrl&) { return true; };
    shown.clear();
    ClickInNextDialog(QStringLiteral("&Ok"), &shown, 500);
    web->trigger();
    QTest::qWait(300);
    EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
    CancelPendingDialogClicks();
}

TEST(HelpTexts, TheMouseButtonsAreNamedAsTheViewUsesThem)
{
    ASSERT_TRUE(QFileInfo::exists(HelpIndexPath())) << HelpIndexPath().toStdString();
    QTextDocument index;
    index.setHtml(QString::fromUtf8(ReadFileBytes(HelpIndexPath())));
    const QString text = index.toPlainText().simplified();
    // The left button moves the picture, the right one turns it.
    EXPECT_TRUE(text.contains(QStringLiteral("przesuwasz, przeciągając go myszą z wciśniętym lewym przyciskiem")));
    EXPECT_TRUE(text.contains(QStringLiteral("obracasz, przeciągając go z wciśniętym prawym przyciskiem")));
}

TEST(HelpTexts, TheLinkBackFromACommandShowsItsGroupWholeAtTheTop)
{
    TTolmo3DMainForm main;
    main.show();
    ASSERT_TRUE(QFileInfo::exists(HelpIndexPath()));
    QWidget* help = ShowHelpWindow(&main);
    auto* browser = help->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"));
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    browser->setSource(QUrl::fromLocalFile(HelpIndexPath()).resolved(QUrl(QStringLiteral("polecenia/kolor.html"))));

    // The pupil clicks the group's name above the page's title.
    const QString group = QStringLiteral("Kolory, tło i materiały");
    const QTextCursor link = browser->document()->find(group);
    ASSERT_FALSE(link.isNull());
    QTextCursor middle(link);
    middle.setPosition((link.selectionStart() + link.selectionEnd()) / 2);
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, browser->cursorRect(middle).center());
    ASSERT_TRUE(WaitFor([&] { return browser->source().toLocalFile() == HelpIndexPath(); }, 3000));
    QApplication::processEvents();

    // The group's heading, its table's header and the KOLOR row are all in view, none cut.
    const QTextCursor heading = browser->document()->find(group);
    const QTextCursor header = browser->document()->find(QStringLiteral("Polecenie"), heading);
    const QTextCursor row = browser->document()->find(QStringLiteral("nazwa koloru; albo trzy"));
    ASSERT_FALSE(heading.isNull());
    ASSERT_FALSE(header.isNull());
    ASSERT_FALSE(row.isNull());
    EXPECT_GE(browser->cursorRect(heading).top(), 0);
    EXPECT_LT(browser->cursorRect(heading).top(), browser->cursorRect(header).top());
    EXPECT_LT(browser->cursorRect(header).top(), browser->cursorRect(row).top());
    EXPECT_LT(browser->cursorRect(row).bottom(), browser->viewport()->height());
    help->close();
}
