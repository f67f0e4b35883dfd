#pragma once

// Opening a shipped exercise as a pupil does, typing a solution and having it checked.

#include "ide/MainWindowFixture.h"

#include "ide/code/ExercisePanel.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/main/Balloon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QPushButton>

namespace ide_test {

inline const QString kSquare = QStringLiteral("01 Kwadrat");

// A window with a shipped exercise opened, and the pupil's ways of working on it.
class TExerciseFixture : public TMainWindowFixture
{
protected:
    // The pupil's documents folder is the test's own, so programs for exercises land there.
    void SetUp() override
    {
        UserDirs.setFileName(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                             + QStringLiteral("/user-dirs.dirs"));
        if (UserDirs.open(QIODevice::ReadOnly))
            SavedUserDirs = UserDirs.readAll();
        UserDirs.close();
        ASSERT_TRUE(QDir().mkpath(PathIn(QStringLiteral("Dokumenty"))));
        ASSERT_TRUE(UserDirs.open(QIODevice::WriteOnly));
        UserDirs.write("XDG_DOCUMENTS_DIR=\"" + PathIn(QStringLiteral("Dokumenty")).toUtf8() + "\"\n");
        UserDirs.close();
        ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), PathIn(QStringLiteral("Dokumenty")));
        TMainWindowFixture::SetUp();
    }

    void TearDown() override
    {
        TMainWindowFixture::TearDown();
        if (UserDirs.open(QIODevice::WriteOnly))
            UserDirs.write(SavedUserDirs);
        UserDirs.close();
    }

    // Where the pupil's program of that name is kept.
    QString PupilProgram(const QString& name) const { return PathIn(QStringLiteral("Dokumenty/Zadania/")) + name; }

    // A copy of a shipped exercise in the test's folder, opened with "Otwórz zadanie…".
    TFormCode* OpenShippedExercise(const QString& name)
    {
        const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/Zadania/") + name
                                + QStringLiteral(".tzad");
        EXPECT_TRUE(QFile::exists(shipped)) << shipped.toStdString();
        EXPECT_TRUE(QFile::copy(shipped, PathIn(name + QStringLiteral(".tzad"))));
        ExerciseBytes = ReadFileBytes(PathIn(name + QStringLiteral(".tzad")));
        return OpenExerciseAt(PathIn(name + QStringLiteral(".tzad")));
    }

    // The exercise file opened with "Otwórz zadanie…", once its panel is laid out.
    TFormCode* OpenExerciseAt(const QString& path)
    {
        Window->NextOpenPath = path;
        Window->acOpenExercise->trigger();
        Activate();
        TFormCode* window = Window->ActiveCodeWindow();
        // The panel is laid out once the window has had its events.
        if (window && window->ExercisePanel())
            WaitFor([&] { return window->ExercisePanel()->CheckButton()->height() > 0; }, 2000);
        return window;
    }

    // Types the program into the editor line by line, as a pupil does.
    static void Type(TFormCode* window, const QStringList& lines)
    {
        window->edCode->setFocus();
        for (int i = 0; i < lines.size(); ++i)
        {
            if (i > 0)
                QTest::keyClick(window->edCode, Qt::Key_Return);
            QTest::keyClicks(window->edCode, lines[i]);
        }
    }

    // Clicks "Sprawdź rozwiązanie" and waits for the verdict's balloon.
    static TTolmoBalloon* Check(TFormCode* window)
    {
        QPushButton* button = window->ExercisePanel()->CheckButton();
        if (TTolmoBalloon* old = TTolmoBalloon::At(button))
            delete old;
        QTest::mouseClick(button, Qt::LeftButton);
        WaitFor([&] { return TTolmoBalloon::At(button) != nullptr; }, 60000);
        return TTolmoBalloon::At(button);
    }

    QByteArray ExerciseBytes;
    QFile UserDirs;
    QByteArray SavedUserDirs;
};

} // namespace ide_test
