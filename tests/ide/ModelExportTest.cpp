// "Eksportuj model 3D…" in Publikacje: the pupil chooses the format and the sizes, reads the
// summary, names the file without an extension and gets a model in the chosen format.

#include "ide/DialogTestSupport.h"
#include "ide/IdeTestSupport.h"

#include "ide/code/CodeWindow.h"
#include "ide/main/MainWindow.h"
#include "ide/output/ModelExportDialog.h"
#include "interpreter/TolmoExecutor.h"
#include "project/TolmoProjectsController.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ide_test;

namespace {

// What the pupil saw on the way.
struct TSeenExport
{
    // Set on the first visible options dialog, so later ticks do not handle it again.
    bool OptionsSeen = false;
    QString Summary;
    bool FileDialogSeen = false;
    QStringList Filters;
    // The answer arranged for the message that follows the save.
    std::shared_ptr<TDialogAnswer> Message;
};

// Waits for the options, chooses the format and the size and presses "Zapisz…"; then gives the
// file dialog a bare name and answers the closing message.
std::shared_ptr<TSeenExport> ExportInNextDialogs(int format, double sizeMm, const QString& path)
{
    // The timer polls every 20 ms on the event loop that the modal dialogs run. It handles the
    // options dialog first, then the file dialog, and deletes itself after the file dialog or
    // after 20000 ms.
    auto seen = std::make_shared<TSeenExport>();
    auto* timer = new QTimer;
    // The wait count is shared, so the lambda, captured by copy, keeps adding to one counter.
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        *waited += 20;
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* options = qobject_cast<TModelExportDialog*>(modal); options && options->isVisible() && !seen->OptionsSeen)
        {
            seen->OptionsSeen = true;
            options->cbFormat->setCurrentIndex(format);
            options->seRozmiar->setValue(sizeMm);
            // Rebuild is called so that the summary shows the chosen format and size before it is
            // read.
            options->Rebuild();
            seen->Summary = options->lbPodsumowanie->text();
            for (QPushButton* button : options->findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("&Zapisz…"))
                    button->click();
            // The file dialog opens after this click, so it is handled on a later tick.
            return;
        }
        if (auto* files = qobject_cast<QFileDialog*>(modal); files && files->isVisible())
        {
            timer->stop();
            timer->deleteLater();
            seen->FileDialogSeen = true;
            seen->Filters = files->nameFilters();
            // A bare name is selected; the answer to the closing message is arranged before the
            // accept that leads to it.
            files->selectFile(path);
            seen->Message = AnswerNextDialog(QStringLiteral("&Ok"));
            // QFileDialog::accept is protected, so the call goes through QDialog and reaches it by
            // virtual dispatch.
            static_cast<QDialog*>(files)->accept();
            return;
        }
        if (*waited > 20000)
        {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(20);
    return seen;
}

class ModelExportTest : public ::testing::Test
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
        // Guarded because SetUp can stop before the window exists. Every file is marked unmodified
        // before the window is reset.
        if (Window)
            for (int p = 0; p < Window->Projects().Projects->Count(); ++p)
                for (int f = 0; f < Window->Projects().Projects->Items(p)->Files->Count(); ++f)
                    Window->Projects().Projects->Items(p)->Files->Items(f)->Modified = false;
        Window.reset();
    }

    QString PathIn(const QString& name) const { return Folder.path() + QLatin1Char('/') + name; }

    // Opens "rysunek.tgo", runs it and waits until the executor is stopped; returns null when no
    // code window opened.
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
        return window;
    }

    // The entry of the Publikacje menu, as the pupil finds it.
    static QAction* MenuEntry(TFormCode* window)
    {
        for (QAction* action : window->acPublic->menu()->actions())
            if (action->text() == QStringLiteral("Eksportuj model 3D…"))
                return action;
        return nullptr;
    }

    QTemporaryDir Folder;
    std::unique_ptr<TTolmo3DMainForm> Window;
};

} // namespace

TEST_F(ModelExportTest, EachFormatIsWrittenWithItsExtensionAfterTheSummary)
{
    // The red 100 and the blue 50 meet at the turn and form one part, while the lifted move leaves
    // the last 30 apart, so the summary must report 2 parts that do not touch.
    TFormCode* window = RunProgram("KOLOR czerwony\r\nIDŹ 100\r\nPRAWO 90\r\nKOLOR niebieski\r\nIDŹ 50\r\n"
                                   "PODNIEŚ IDŹ 100 OPUŚĆ IDŹ 30\r\n");
    ASSERT_NE(window, nullptr);
    QAction* entry = MenuEntry(window);
    ASSERT_NE(entry, nullptr);

    struct TCase
    {
        QString Name;
        QByteArray Start;
    };
    // The order follows the format combo indexes 0 to 3; Start holds the bytes each file must
    // begin with.
    const TCase cases[] = {{QStringLiteral("model.3mf"), "PK"},
                           {QStringLiteral("model.stl"), "Tolmo"},
                           {QStringLiteral("model.obj"), "# Tolmo"},
                           {QStringLiteral("model.glb"), "glTF"}};
    for (int format = 0; format < 4; ++format)
    {
        SCOPED_TRACE(cases[format].Name.toStdString());
        const auto seen = ExportInNextDialogs(format, 80, PathIn(QStringLiteral("model")));
        entry->trigger();
        ASSERT_TRUE(seen->OptionsSeen);
        EXPECT_TRUE(seen->Summary.startsWith(QStringLiteral("Model ma 2 części i "))) << seen->Summary.toStdString();
        EXPECT_TRUE(seen->Summary.contains(QStringLiteral("Model ma 2 części, które się nie stykają; wydrukują się osobno.")));
        ASSERT_TRUE(seen->FileDialogSeen);
        ASSERT_EQ(seen->Filters.size(), 1);
        // mid(5) drops "model", leaving the extension (for example ".3mf") that the single filter
        // must contain.
        EXPECT_TRUE(seen->Filters[0].contains(cases[format].Name.mid(5)));
        ASSERT_TRUE(seen->Message && seen->Message->Clicked);
        EXPECT_EQ(seen->Message->Text, QStringLiteral("Model 3D został zapisany."));
        QFile written(PathIn(cases[format].Name));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.read(16).startsWith(cases[format].Start));
    }
    // The OBJ export also leaves a material file beside the model.
    EXPECT_TRUE(QFile::exists(PathIn(QStringLiteral("model.mtl"))));
}

TEST_F(ModelExportTest, ADrawingWithNothingToPrintIsRefused)
{
    // With the pen up nothing is drawn, so a refusal message appears instead of the options
    // dialog.
    TFormCode* window = RunProgram("PODNIEŚ\r\nIDŹ 100\r\n");
    ASSERT_NE(window, nullptr);
    QAction* entry = MenuEntry(window);
    ASSERT_NE(entry, nullptr);
    const auto answer = AnswerNextDialog(QStringLiteral("&Ok"));
    entry->trigger();
    ASSERT_TRUE(answer->Clicked);
    EXPECT_EQ(answer->Text, QStringLiteral("Na rysunku nie ma nic do wydrukowania: nie ma na nim ani linii, ani "
                                           "wypełnionych wielokątów."));
}
