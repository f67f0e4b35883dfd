#pragma once

#include "exercises/DrawingCompare.h"
#include "exercises/ExerciseFile.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTextBrowser;

// The "Zadanie" panel beside the program editor: the task, its hints one at a time, the check
// button and the differences the last check found. It only reports the pupil's wishes; the code
// window runs and compares.
class TExercisePanel : public QWidget
{
    Q_OBJECT

public:
    TExercisePanel(const TExercise& exercise, QWidget* parent = nullptr);

    const TExercise& Exercise() const { return FExercise; }
    // Lists the differences of a check (none for a drawing that matches).
    void ShowDifferences(const TDrawingComparison& comparison);
    void ClearDifferences();
    // A line under the title about the program in the editor (an earlier attempt taken up);
    // the tool tip says where it is kept.
    void ShowProgramNote(const QString& text, const QString& toolTip);
    // A line under the check button: why the last check gave no verdict. Empty hides it.
    void ShowCheckNote(const QString& text);

    QPushButton* HintButton() const { return btnHint; }
    QPushButton* CheckButton() const { return btnCheck; }
    // "Pokaż wzór": the expected drawing faintly under the pupil's; on at first.
    QCheckBox* PatternBox() const { return cbPattern; }
    QLabel* HintLabel() const { return lblHint; }
    QListWidget* Differences() const { return lbDifferences; }
    QTextBrowser* TaskText() const { return edTask; }
    QLabel* ProgramNote() const { return lblProgramNote; }
    QLabel* CheckNote() const { return lblCheckNote; }

signals:
    void checkRequested();
    void patternToggled(bool shown);
    // A difference drawn by this program line was clicked.
    void lineChosen(int line);

private:
    void ShowNextHint();

    TExercise FExercise;
    int FHintsShown = 0;
    QTextBrowser* edTask = nullptr;
    QPushButton* btnHint = nullptr;
    QLabel* lblHint = nullptr;
    QCheckBox* cbPattern = nullptr;
    QPushButton* btnCheck = nullptr;
    QListWidget* lbDifferences = nullptr;
    QLabel* lblProgramNote = nullptr;
    QLabel* lblCheckNote = nullptr;
};
