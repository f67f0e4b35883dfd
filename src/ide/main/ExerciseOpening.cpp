// The main window's side of exercises: finding them, and opening one as the pupil's program
// with the task beside it.

#include "ide/main/ExerciseOpening.h"

#include "examples/ExerciseList.h"
#include "exercises/ExerciseFile.h"
#include "ide/code/CodeWindow.h"
#include "ide/main/Dialogs.h"
#include "ide/main/MainWindow.h"
#include "ide/text/QtText.h"
#include "project/ProjectFile.h"
#include "project/TolmoProjectsController.h"
#include "text/Encoding.h"
#include "text/ProgramFile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <new>

namespace {

const QString kExerciseFilter = QStringLiteral("Zadanie Tolmo 3D (*.tzad);;Wszystkie pliki (*)");

} // namespace

std::vector<TExampleEntry> WelcomeEntries(const QString& programFolder)
{
    std::vector<TExampleEntry> entries = ScanExamples((programFolder + QStringLiteral("/Przykłady")).toStdString());
    TExampleEntry exercises;
    exercises.Name = u"Otwórz zadanie";
    exercises.Children = ScanExercises((programFolder + QStringLiteral("/Zadania")).toStdString());
    if (!exercises.Children.empty())
        entries.push_back(std::move(exercises));
    return entries;
}

void TTolmo3DMainForm::OpenExerciseFile()
{
    const QString path = AskOpenPath(QStringLiteral("Otwórz zadanie"), ProgramFolder() + QStringLiteral("/Zadania"),
                                     kExerciseFilter);
    if (!path.isEmpty())
        OpenExercise(path);
}

void TTolmo3DMainForm::OpenExercise(const QString& path)
try
{
    std::string error;
    const std::optional<TExercise> exercise = ReadExerciseFile(path.toStdString(), error);
    if (!exercise)
    {
        ShowInfoMessage(FromCp1250(error), 1);
        return;
    }
    const QFileInfo where(path);
    const QString program = QString::fromStdString(
        PupilProgramPath(where.absoluteFilePath().toStdString(), OwnProgramsFolder().toStdString(),
                         FolderTakesNewFiles(where.absolutePath().toStdString())));
    // A program begun before is taken up again; a new one starts from the exercise's starter.
    if (!QFileInfo::exists(program))
    {
        QDir().mkpath(QFileInfo(program).absolutePath());
        TProgramFileText text;
        text.Lines = SplitProgramLines(Utf8ToUtf16(exercise->StarterProgram));
        if (!WriteProgramFile(program.toStdString(), text, error))
        {
            ShowInfoMessage(QStringLiteral("Nie udało się poprawnie zapisać pliku!"), 1);
            return;
        }
    }
    TtolmoFile* file = FProjects->OpenLooseFile(program.toStdString());
    TFormCode* window = OpenCodeWindow(file);
    RefreshTree(file);
    if (window)
        window->ShowExercise(*exercise);
}
catch (const std::bad_alloc&)
{
    // An exercise too big for the memory left is not opened, as a damaged one is not.
    ShowInfoMessage(FromCp1250(ExerciseOpenFailureMessage(path.toStdString())), 1);
}
