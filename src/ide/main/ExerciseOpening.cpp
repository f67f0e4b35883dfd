// The main window's side of exercises: finding them, and opening one as the pupil's program
// with the task beside it.

#include "ide/main/ExerciseOpening.h"

#include "examples/ExerciseList.h"
#include "examples/PupilProgramPlace.h"
#include "exercises/ExerciseFile.h"
#include "ide/code/CodeWindow.h"
#include "ide/code/ExercisePanel.h"
#include "ide/main/Dialogs.h"
#include "ide/main/MainWindow.h"
#include "ide/text/QtText.h"
#include "project/TolmoProjectsController.h"

#include <QFileDialog>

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
    // The pupil's program lives in the pupil's own folder, never beside the teacher's exercise.
    const std::optional<TPupilProgram> place = PupilProgramFor(ExercisesFolder().toStdString(), path.toStdString(),
                                                               exercise->Title, exercise->StarterProgram, error);
    if (!place)
    {
        ShowInfoMessage(QStringLiteral("Nie udało się poprawnie zapisać pliku!"), 1);
        return;
    }
    // The same attempt already open in a window is brought to the front, not opened twice.
    TtolmoFile* file = FindOpenFile(place->Path);
    const bool alreadyOpen = file != nullptr;
    if (!file)
        file = FProjects->OpenLooseFile(place->Path);
    TFormCode* window = OpenCodeWindow(file);
    RefreshTree(file);
    if (!window || alreadyOpen)
        return;
    window->ShowExercise(*exercise);
    if (place->Earlier)
        window->ExercisePanel()->ShowProgramNote(QString::fromStdString(EarlierAttemptNote(place->SavedAt)),
                                                 QString::fromStdString(place->Path));
}
catch (const std::bad_alloc&)
{
    // An exercise too big for the memory left is not opened, as a damaged one is not.
    ShowInfoMessage(FromCp1250(ExerciseOpenFailureMessage(path.toStdString())), 1);
}
