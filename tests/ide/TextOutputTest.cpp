// The text workplace: what PISZ writes, "Wyczyść tekst", the exports of the panel and of the
// program editor through the save dialog, and printing.

#include "ide/ConsoleFixture.h"
#include "ide/DialogTestSupport.h"

#include "ide/output/ExportDialog.h"
#include "ide/output/TextOutputPanel.h"

#include <QFileInfo>
#include <QPrinter>
#include <QStringDecoder>

using namespace ide_test;

namespace {

class TextOutputTest : public ConsoleFixture
{
protected:
    // Opens the program and runs it to its end.
    TFormCode* Run(const QByteArray& program)
    {
        TFormCode* window = OpenProgram(QStringLiteral("tekst.tgo"), program);
        if (!window)
            return nullptr;
        window->pcCode->setCurrentIndex(0);
        window->acUruchom->trigger();
        EXPECT_TRUE(WaitFor([&] { return window->File()->Executor->State() == esStopped; }));
        return window;
    }

    void TearDown() override
    {
        TExportDialog::NextPath = QString();
        ConsoleFixture::TearDown();
    }
};

QString Utf16Text(const QByteArray& bytes)
{
    auto decode = QStringDecoder(QStringDecoder::Utf16LE);
    return decode(bytes.mid(2));
}

} // namespace

TEST_F(TextOutputTest, PiszWritesLinesThatClearingEmpties)
{
    TFormCode* window = Run("PISZ 1 2\r\nPISZ 'zażółć'\r\n");
    ASSERT_NE(window, nullptr);
    TFrameProgramTextOutputEdit* panel = window->TextOutput;
    // The empty current line, then the two empty lines that always end the panel.
    EXPECT_EQ(panel->toPlainText(), QStringLiteral("1 2 \nzażółć \n\n\n"));

    panel->acClearText->trigger();
    EXPECT_EQ(panel->toPlainText(), QStringLiteral("\n\n"));
    EXPECT_EQ(panel->Buffer().Count(), 3);
}

TEST_F(TextOutputTest, OnlyTheLatestLinesAreKept)
{
    TFormCode* window = Run("POWTÓRZ 150 [PISZ 'wiersz' NP 0]\r\nPISZ 'ostatni'\r\n");
    ASSERT_NE(window, nullptr);
    TFrameProgramTextOutputEdit* panel = window->TextOutput;
    EXPECT_LE(panel->Buffer().Count(), TTextOutputBuffer::MaxLines + 1);
    // The panel shows exactly the buffer's lines, the last one printed above the empty current
    // line and the two empty lines that end the panel.
    const QStringList shown = panel->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(shown.size(), panel->Buffer().Count());
    EXPECT_EQ(shown.value(shown.size() - 4), QStringLiteral("ostatni "));
    EXPECT_EQ(shown.first(), QStringLiteral("wiersz "));
}

TEST_F(TextOutputTest, ThePanelIsExportedToEachFormatWithItsColoursAndLetters)
{
    TFormCode* window = Run("PISZ 'zażółć' 15\r\n");
    ASSERT_NE(window, nullptr);
    TFrameProgramTextOutputEdit* panel = window->TextOutput;
    struct Case
    {
        QAction* Action;
        const char* Chosen;
        const char* Written;
        QByteArray Expected; // in the file's own encoding
    };
    const Case cases[] = {
        {panel->acExportTXT, "wynik.dat", "wynik.txt", QByteArray()},
        {panel->axExportHTML, "wynik.htm", "wynik.html", QByteArray("<span style=\"color: #0F00C4;\">15</span>")},
        {panel->axExportLatex, "wynik", "wynik.tex", QByteArray("\\textcolor[RGB]{15,0,196}{15}")},
        {panel->axExportRTF, "wynik.rtf", "wynik.rtf", QByteArray("\\red15\\green0\\blue196;")},
    };
    for (const Case& c : cases)
    {
        TExportDialog::NextPath = PathIn(QString::fromLatin1(c.Chosen));
        c.Action->trigger();
        const QByteArray bytes = ReadFileBytes(PathIn(QString::fromLatin1(c.Written)));
        ASSERT_FALSE(bytes.isEmpty()) << c.Written;
        if (c.Expected.isEmpty())
        {
            // Plain text: UTF-16 with its mark, the Polish letters kept.
            EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE"));
            EXPECT_TRUE(Utf16Text(bytes).startsWith(QStringLiteral("zażółć 15 \r\n"))) << c.Written;
            continue;
        }
        EXPECT_TRUE(bytes.contains(c.Expected)) << c.Written;
        EXPECT_TRUE(bytes.contains("Tolmo 3D LOGO - tekst.tgo")) << c.Written;
    }
    EXPECT_TRUE(ReadFileBytes(PathIn(QStringLiteral("wynik.html"))).contains(QStringLiteral("zażółć").toUtf8()));
    EXPECT_FALSE(QFileInfo::exists(PathIn(QStringLiteral("wynik.htm"))));
}

TEST_F(TextOutputTest, AFailedExportIsShownAndKeepsTheOldFile)
{
    TFormCode* window = Run("PISZ 'nowy'\r\n");
    ASSERT_NE(window, nullptr);
    // Nowhere to write: a folder that does not exist.
    TExportDialog::NextPath = PathIn(QStringLiteral("brak/wynik.txt"));
    auto answer = AnswerNextDialog(QStringLiteral("&Ok"));
    window->TextOutput->acExportTXT->trigger();
    EXPECT_TRUE(answer->Seen) << "the failure was swallowed";
    EXPECT_TRUE(answer->Text.contains(QStringLiteral("Nie udało się zapisać pliku."))) << answer->Text.toStdString();

    // A name taken by a folder: the folder stays as it was.
    ASSERT_TRUE(QDir(Folder.path()).mkpath(QStringLiteral("stary.html")));
    ASSERT_TRUE(WriteUtf8File(PathIn(QStringLiteral("stary.html/plik")), "stary"));
    TExportDialog::NextPath = PathIn(QStringLiteral("stary.html"));
    answer = AnswerNextDialog(QStringLiteral("&Ok"));
    window->TextOutput->axExportHTML->trigger();
    EXPECT_TRUE(answer->Seen);
    EXPECT_EQ(ReadFileBytes(PathIn(QStringLiteral("stary.html/plik"))), QByteArray("stary"));
}

TEST_F(TextOutputTest, ThePanelPrintsToAPdfFile)
{
    TFormCode* window = Run("PISZ 'wydruk' 42\r\n");
    ASSERT_NE(window, nullptr);
    auto print = [&](const QString& name) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(PathIn(name));
        window->TextOutput->Print(printer);
        EXPECT_EQ(printer.docName(), QStringLiteral("Tolmo 3D LOGO"));
        return ReadFileBytes(PathIn(name));
    };
    const QByteArray pdf = print(QStringLiteral("wydruk.pdf"));
    ASSERT_GT(pdf.size(), 200);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The text is on the page: its glyphs make the file larger than an empty panel's.
    window->TextOutput->ClearOutput();
    EXPECT_GT(pdf.size(), print(QStringLiteral("pusty.pdf")).size() + 300);

    // "Drukuj" asks first; closing the dialog prints nothing.
    auto answer = AnswerNextDialog(QStringLiteral("<no such button>"));
    window->TextOutput->acPrint->trigger();
    EXPECT_TRUE(answer->Seen) << "no print dialog";
}

TEST_F(TextOutputTest, TheProgramIsExportedWithTheEditorsColours)
{
    TFormCode* window = OpenProgram(QStringLiteral("program.tgo"), "; rysunek\r\nNP 100\r\n");
    ASSERT_NE(window, nullptr);
    TExportDialog::NextPath = PathIn(QStringLiteral("program.htm"));
    // Confirmed as the picture export is.
    auto confirmed = AnswerNextDialog(QStringLiteral("&Ok"));
    window->acExportHtml->trigger();
    ASSERT_TRUE(confirmed->Clicked);
    EXPECT_EQ(confirmed->Text, QStringLiteral("Plik został poprawnie zapisany."));
    const QByteArray html = ReadFileBytes(PathIn(QStringLiteral("program.html")));
    EXPECT_TRUE(html.contains("<span style=\"color: #0000FF;\">NP</span>"));
    EXPECT_TRUE(html.contains("<span style=\"color: #007100;\">; rysunek</span>"));
    EXPECT_TRUE(html.contains("<span style=\"color: #400080;\">100</span>"));
    EXPECT_TRUE(html.contains("<title>Tolmo 3D LOGO - program.tgo</title>"));

    TExportDialog::NextPath = PathIn(QStringLiteral("program"));
    confirmed = AnswerNextDialog(QStringLiteral("&Ok"));
    window->acExportRTF->trigger();
    ASSERT_TRUE(confirmed->Clicked);
    EXPECT_EQ(confirmed->Text, QStringLiteral("Plik został poprawnie zapisany."));
    const QByteArray rtf = ReadFileBytes(PathIn(QStringLiteral("program.rtf")));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("\\red0\\green0\\blue255;"));
    EXPECT_TRUE(rtf.contains("NP"));
}
