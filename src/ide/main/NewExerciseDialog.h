#pragma once

#include "exercises/ExerciseDraft.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// "Nowe zadanie z tego programu…": what the teacher tells about the exercise made of the program
// whose drawing is expected. Accepted only with a title.
class TNewExerciseDialog : public QDialog
{
    Q_OBJECT

public:
    // The program's text (for the starter) and the line the editor's cursor is on (1-based).
    TNewExerciseDialog(const QString& program, int cursorLine, QWidget* parent = nullptr);

    // What was filled in.
    TExerciseDraft Draft() const;

    QLineEdit* edTitle = nullptr;
    QPlainTextEdit* edText = nullptr;
    QCheckBox* cbColours = nullptr;
    QCheckBox* cbPosition = nullptr;
    QDoubleSpinBox* sbTolerance = nullptr;
    // The pupil starts with the program up to this line; 0 for an empty editor.
    QSpinBox* sbStarterLines = nullptr;
    QPushButton* btnCursorLine = nullptr;
    QPlainTextEdit* edHints = nullptr;
    QPushButton* btnSave = nullptr;

private:
    QString FProgram;
};
