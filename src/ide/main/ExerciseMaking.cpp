// The main window's side of making an exercise: the teacher's program is run, its drawing becomes
// the expected one, and what the teacher tells about it goes with it into a ".tzad".

#include "exercises/ExerciseDraft.h"
#include "exercises/ExerciseFile.h"
#include "ide/code/CodeWindow.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/main/Dialogs.h"
#include "ide/main/MainWindow.h"
#include "ide/main/NewExerciseDialog.h"
#include "project/TolmoProjects.h"

#include <QFileInfo>
#include <QPointer>

namespace {

// Offered to the save dialog: exercise files first, then any file.
const QString kExerciseFilter = QStringLiteral("Zadanie Tolmo 3D (*.tzad);;Wszystkie pliki (*)");

} // namespace

void TTolmo3DMainForm::NewExerciseFromProgram()
{
    TFormCode* window = ActiveCodeWindow();
    if (!window)
    {
        ShowInfoMessage(QStringLiteral("Otwórz najpierw program, którego rysunek ma być wzorem zadania."));
        return;
    }
    // The drawing comes back through a callback, so the window is guarded in case it closes before
    // then.
    QPointer<TFormCode> guard(window);
    window->RunForDrawing([this, guard](const TDrawing* drawing) {
        if (!guard)
            return;
        // A null drawing with an error line means the program failed; a null drawing without one
        // means it was stopped before it finished.
        if (!drawing && guard->ErrorLine >= 0)
        {
            ShowInfoMessage(QStringLiteral("Z tego programu nie powstanie zadanie: ma błąd w linii %1. "
                                           "Popraw go i spróbuj jeszcze raz.")
                                .arg(guard->ErrorLine),
                            1);
            return;
        }
        if (!drawing)
        {
            ShowInfoMessage(QStringLiteral("Program zatrzymano, zanim skończył rysować, więc zadanie nie powstało."), 1);
            return;
        }
        if (drawing->Strokes.empty() && drawing->Polygons.empty())
        {
            ShowInfoMessage(QStringLiteral("Ten program nic nie rysuje, więc nie ma z czego zrobić wzoru."), 1);
            return;
        }
        // The drawing is copied before the dialog's event loop runs, and the copy is what goes
        // into the exercise.
        const TDrawing expected = *drawing;
        TNewExerciseDialog dialog(guard->edCode->text(), guard->edCode->CaretLine(), this);
        // guard is checked again because the code window may close while the modal dialog waits.
        if (dialog.exec() != QDialog::Accepted || !guard)
            return;
        const TExercise exercise = ExerciseFromDraft(dialog.Draft(), expected);

        QString proposed = QString::fromStdString(exercise.Title);
        // For a program already saved, the exercise title is proposed in that program's folder; an
        // untitled program gets the bare title.
        if (TtolmoFile* file = guard->File(); file && !file->Untitled)
            proposed = QFileInfo(QString::fromStdString(file->FileName)).absolutePath() + QLatin1Char('/') + proposed;
        const QString chosen = AskSavePath(QStringLiteral("Zapisz zadanie jako"), proposed, kExerciseFilter);
        // An empty path from AskSavePath ends the command with nothing written.
        if (chosen.isEmpty())
            return;
        const std::string path = WithExerciseExtension(chosen.toStdString());
        if (!WriteExerciseFile(path, exercise))
            ShowInfoMessage(QStringLiteral("Nie udało się poprawnie zapisać pliku!"), 1);
    });
}
