#pragma once

// A main window with one program open, and the console "Polecenia" used as a pupil uses it.

#include "ide/IdeTestSupport.h"

#include "ide/code/CodeWindow.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/main/Balloon.h"
#include "ide/main/MainWindow.h"
#include "project/TolmoProjects.h"
#include "project/TolmoProjectsController.h"

#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

class ConsoleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        Main = std::make_unique<TTolmo3DMainForm>();
        Main->resize(1200, 850);
        Main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Main.get()));
        QApplication::setActiveWindow(Main.get());
    }

    void TearDown() override
    {
        if (Main)
            for (int p = 0; p < Main->Projects().Projects->Count(); ++p)
                for (int f = 0; f < Main->Projects().Projects->Items(p)->Files->Count(); ++f)
                    Main->Projects().Projects->Items(p)->Files->Items(f)->Modified = false;
        Main.reset();
    }

    QString PathIn(const QString& name) const { return Folder.path() + QLatin1Char('/') + name; }

    // Opens a program file as "Otwórz program" does and shows its console.
    TFormCode* OpenProgram(const QString& name, const QByteArray& utf8Text)
    {
        const QString path = PathIn(name);
        EXPECT_TRUE(ide_test::WriteUtf8File(path, utf8Text));
        Main->NextOpenPath = path;
        Main->acOpenFile->trigger();
        QApplication::setActiveWindow(Main.get());
        TFormCode* window = Main->ActiveCodeWindow();
        if (window)
        {
            window->pcCode->setCurrentIndex(1);
            window->edCodeDirect->setFocus();
        }
        return window;
    }

    // Types the line after the prompt and presses Enter.
    static void Type(TFormCode* window, const QString& line)
    {
        TypeText(window->edCodeDirect, line);
        QTest::keyClick(window->edCodeDirect, Qt::Key_Return);
    }

    // Keys for the characters; a Polish letter comes as its text alone, as a keyboard layout sends it.
    static void TypeText(QWidget* widget, const QString& text)
    {
        for (QChar ch : text)
        {
            if (ch.unicode() < 128)
                QTest::keyClick(widget, ch.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }

    static QString BalloonTitle(TFormCode* window)
    {
        TTolmoBalloon* balloon = TTolmoBalloon::At(window->edCodeDirect);
        return balloon ? balloon->Title() : QStringLiteral("<none>");
    }
    static QString BalloonText(TFormCode* window)
    {
        TTolmoBalloon* balloon = TTolmoBalloon::At(window->edCodeDirect);
        return balloon ? balloon->Text() : QString();
    }

    QTemporaryDir Folder;
    std::unique_ptr<TTolmo3DMainForm> Main;
};
