// "Eksportuj aktualny ekran jako plik graficzny": the save dialog offers JPEG, PNG and SVG, and
// the picture is written in the type chosen.

#include "ide/DialogTestSupport.h"
#include "ide/IdeTestSupport.h"

#include "ide/code/CodeWindow.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/main/MainWindow.h"
#include "ide/output/PictureExport.h"
#include "ide/view/TolmoGLWidget.h"
#include "ide/view/ViewPanel.h"
#include "interpreter/TolmoExecutor.h"
#include "project/TolmoProjectsController.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ide_test;

namespace {

// What the save dialog showed when it appeared.
struct TSeenSaveDialog
{
    bool Seen = false;
    QString Title;
    QStringList Filters;
    QString SelectedFilter;
};

// Waits for the save dialog, records it, chooses the file type and name as a pupil would and
// saves; then answers the message that follows with "Ok".
std::shared_ptr<TSeenSaveDialog> SaveInNextFileDialog(int filterIndex, const QString& path,
                                                      std::shared_ptr<TDialogAnswer>* message)
{
    auto seen = std::make_shared<TSeenSaveDialog>();
    auto* timer = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        *waited += 20;
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
        {
            if (*waited > 10000)
                timer->deleteLater();
            return;
        }
        timer->stop();
        timer->deleteLater();
        seen->Seen = true;
        seen->Title = dialog->windowTitle();
        seen->Filters = dialog->nameFilters();
        seen->SelectedFilter = dialog->selectedNameFilter();
        if (filterIndex >= 0 && filterIndex < seen->Filters.size())
            dialog->selectNameFilter(seen->Filters[filterIndex]);
        dialog->selectFile(path);
        *message = AnswerNextDialog(QStringLiteral("&Ok"));
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, as the save button does
    });
    timer->start(20);
    return seen;
}

class PictureExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        Window = std::make_unique<TTolmo3DMainForm>();
        Window->resize(1000, 760);
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        QApplication::setActiveWindow(Window.get());
    }

    void TearDown() override
    {
        if (Window)
            for (int p = 0; p < Window->Projects().Projects->Count(); ++p)
                for (int f = 0; f < Window->Projects().Projects->Items(p)->Files->Count(); ++f)
                    Window->Projects().Projects->Items(p)->Files->Items(f)->Modified = false;
        Window.reset();
    }

    QString PathIn(const QString& name) const { return Folder.path() + QLatin1Char('/') + name; }

    // Opens the program and runs it to its end, so the view shows its drawing.
    TFormCode* RunProgram(const QByteArray& utf8Text)
    {
        const QString path = PathIn(QStringLiteral("rysunek.tgo"));
        EXPECT_TRUE(WriteUtf8File(path, utf8Text));
        Window->NextOpenPath = path;
        Window->acOpenFile->trigger();
        QApplication::setActiveWindow(Window.get());
        TFormCode* window = Window->ActiveCodeWindow();
        if (!window)
            return nullptr;
        window->acUruchom->trigger();
        EXPECT_TRUE(WaitFor([&] { return window->File()->Executor->State() == esStopped; }));
        window->pnCanvas->GLWidget()->RedrawNow();
        return window;
    }

    QTemporaryDir Folder;
    std::unique_ptr<TTolmo3DMainForm> Window;
};

} // namespace

// JPEG stays the default; a bare name gets the extension of the type chosen in the dialog.
TEST_F(PictureExportTest, TheDialogOffersThreeTypesAndWritesTheOneChosen)
{
    TFormCode* window = RunProgram("KOLOR czerwony\r\nIDŹ 100\r\n");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->pnCanvas->GLWidget()->isValid()) << "no OpenGL context";

    std::shared_ptr<TDialogAnswer> message;
    const auto seen = SaveInNextFileDialog(1, PathIn(QStringLiteral("ekran")), &message);
    window->acExpotujGrafike->trigger();
    ASSERT_TRUE(seen->Seen);
    EXPECT_EQ(seen->Title, QStringLiteral("Eksportuj aktualny ekran jako plik graficzny"));
    EXPECT_EQ(seen->Filters, PictureExportFilters());
    ASSERT_EQ(seen->Filters.size(), 3);
    EXPECT_TRUE(seen->Filters[0].contains(QStringLiteral("*.jpg")));
    EXPECT_TRUE(seen->Filters[1].contains(QStringLiteral("*.png")));
    EXPECT_TRUE(seen->Filters[2].contains(QStringLiteral("*.svg")));
    EXPECT_EQ(seen->SelectedFilter, seen->Filters[0]);
    ASSERT_TRUE(message && message->Clicked);
    EXPECT_EQ(message->Text, QStringLiteral("Plik został poprawnie zapisany."));

    // a lossless picture of the view: the red line, the logo in the corner
    QImage picture;
    ASSERT_TRUE(picture.load(PathIn(QStringLiteral("ekran.png")), "PNG"));
    EXPECT_GT(CountPixels(picture, qRgb(255, 0, 0), 0), 20);
    EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("ekran.jpg"))));
}

// The hook answers for the dialog; a name of another type still becomes a JPEG, as always.
TEST_F(PictureExportTest, SvgHoldsTheDrawingAndOtherNamesStayJpeg)
{
    TFormCode* window = RunProgram("KOLOR czerwony\r\nIDŹ 100\r\nPRAWO 90\r\nKOLOR niebieski\r\nIDŹ 50\r\n");
    ASSERT_NE(window, nullptr);

    NextPictureExportPath = PathIn(QStringLiteral("wektor.svg"));
    auto message = AnswerNextDialog(QStringLiteral("&Ok"));
    window->acExpotujGrafike->trigger();
    ASSERT_TRUE(message->Clicked);
    EXPECT_EQ(message->Text, QStringLiteral("Plik został poprawnie zapisany."));
    const QByteArray svg = ReadFileBytes(PathIn(QStringLiteral("wektor.svg")));
    EXPECT_EQ(svg.count("<line "), 2) << svg.constData();
    EXPECT_TRUE(svg.contains("stroke=\"#ff0000\""));
    EXPECT_TRUE(svg.contains("stroke=\"#0000ff\""));

    NextPictureExportPath = PathIn(QStringLiteral("zdjecie.bmp"));
    message = AnswerNextDialog(QStringLiteral("&Ok"));
    window->acExpotujGrafike->trigger();
    ASSERT_TRUE(message->Clicked);
    QImage picture;
    EXPECT_TRUE(picture.load(PathIn(QStringLiteral("zdjecie.jpg")), "JPEG"));
    EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("zdjecie.bmp"))));
}

// Every export of a program opens beside the program with its name, as saving it does.
TEST_F(PictureExportTest, EveryExportOpensInTheProgramsFolderWithItsName)
{
    TFormCode* window = RunProgram("IDŹ 100\r\n");
    ASSERT_NE(window, nullptr);
    const struct
    {
        QAction* action;
        const char* offered;
        const char* optionsButton; // a dialog of options before the file dialog
    } cases[] = {
        {window->acExpotujGrafike, "rysunek.jpg", nullptr},
        {window->acEksportujAnimacje, "rysunek.gif", "Zapisz…"},
        {window->acExportHtml, "rysunek.html", nullptr},
        {window->acExportRTF, "rysunek.rtf", nullptr},
    };
    for (const auto& c : cases)
    {
        std::shared_ptr<TDialogAnswer> options;
        if (c.optionsButton)
            options = AnswerNextDialog(QString::fromUtf8(c.optionsButton));
        auto seen = CancelNextFileDialog();
        c.action->trigger();
        if (options)
            EXPECT_TRUE(options->Clicked) << c.offered;
        ASSERT_TRUE(seen->Seen) << c.offered;
        EXPECT_EQ(seen->Folder, QDir(Folder.path()).absolutePath()) << c.offered;
        EXPECT_EQ(seen->Name, QString::fromUtf8(c.offered));
        EXPECT_FALSE(QFileInfo::exists(PathIn(QString::fromUtf8(c.offered)))) << "cancelled, nothing written";
    }
}
