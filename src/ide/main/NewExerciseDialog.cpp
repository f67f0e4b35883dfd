/*
 * Builds the dialog in which a teacher describes an exercise made from the program now in the
 * editor: a title, the task text, how the pupil's drawing is compared, how much of the program the
 * pupil starts with, and hints. The constructor creates the widgets, fills in their defaults and
 * keeps a copy of the program text. Draft reads the widgets back into a TExerciseDraft whenever it
 * is called. Save stays disabled until the title holds something other than spaces.
 */
#include "ide/main/NewExerciseDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Tolerances a teacher may want: from a hair to a whole step of NP 10.
constexpr double kMinTolerance = 0.01;
// Used below as the spin box's upper bound, while kMinTolerance is both its lower bound and its
// step, so tolerances run from 0.01 to 1.00 in hundredths.
constexpr double kMaxTolerance = 1.0;

} // namespace

TNewExerciseDialog::TNewExerciseDialog(const QString& program, int cursorLine, QWidget* parent)
    : QDialog(parent), FProgram(program)
{
    setObjectName(QStringLiteral("NewExerciseDialog"));
    setWindowTitle(QStringLiteral("Nowe zadanie z tego programu"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    edTitle = new QLineEdit(this);
    edTitle->setObjectName(QStringLiteral("edTitle"));
    form->addRow(QStringLiteral("Tytuł:"), edTitle);

    edText = new QPlainTextEdit(this);
    edText->setObjectName(QStringLiteral("edText"));
    edText->setToolTip(QStringLiteral("Akapity oddziel pustą linią; **tak** pogrubisz słowo, a linia od \"- \" "
                                      "to punkt listy."));
    form->addRow(QStringLiteral("Treść zadania:"), edText);

    cbColours = new QCheckBox(QStringLiteral("Kolory mają znaczenie"), this);
    cbColours->setObjectName(QStringLiteral("cbColours"));
    cbColours->setChecked(true);
    form->addRow(QString(), cbColours);
    cbPosition = new QCheckBox(QStringLiteral("Miejsce rysunku ma znaczenie"), this);
    cbPosition->setObjectName(QStringLiteral("cbPosition"));
    cbPosition->setChecked(true);
    form->addRow(QString(), cbPosition);
    sbTolerance = new QDoubleSpinBox(this);
    sbTolerance->setObjectName(QStringLiteral("sbTolerance"));
    sbTolerance->setRange(kMinTolerance, kMaxTolerance);
    sbTolerance->setSingleStep(kMinTolerance);
    sbTolerance->setDecimals(2);
    // Should the shared default lie outside the range above, the spin box clamps it to the nearest
    // bound.
    sbTolerance->setValue(TCompareOptions::kDefaultTolerance);
    sbTolerance->setToolTip(QStringLiteral("Jak daleko od wzoru może leżeć linia ucznia"));
    form->addRow(QStringLiteral("Tolerancja:"), sbTolerance);

    // Counts parts between newlines, so an empty program gives 1 and "a\nb\n" gives 3, because the
    // trailing newline adds one empty last line.
    const int lines = static_cast<int>(program.split(QLatin1Char('\n')).size());
    auto* starter = new QHBoxLayout;
    sbStarterLines = new QSpinBox(this);
    sbStarterLines->setObjectName(QStringLiteral("sbStarterLines"));
    sbStarterLines->setRange(0, lines);
    // Shown instead of the number when the value is 0, the minimum, which means the pupil starts
    // from an empty editor.
    sbStarterLines->setSpecialValueText(QStringLiteral("pusty program"));
    sbStarterLines->setPrefix(QStringLiteral("do linii "));
    sbStarterLines->setValue(0);
    starter->addWidget(sbStarterLines, 1);
    btnCursorLine = new QPushButton(QStringLiteral("Do linii z kursorem"), this);
    btnCursorLine->setObjectName(QStringLiteral("btnCursorLine"));
    starter->addWidget(btnCursorLine);
    form->addRow(QStringLiteral("Program na start:"), starter);
    // cursorLine is captured at construction; a line beyond the program's count is clamped by
    // setValue to the range's maximum.
    connect(btnCursorLine, &QPushButton::clicked, this, [this, cursorLine] { sbStarterLines->setValue(cursorLine); });

    edHints = new QPlainTextEdit(this);
    edHints->setObjectName(QStringLiteral("edHints"));
    edHints->setToolTip(QStringLiteral("Każda podpowiedź w osobnej linii; uczeń zobaczy je po kolei"));
    form->addRow(QStringLiteral("Podpowiedzi (jedna w linii):"), edHints);

    auto* buttons = new QDialogButtonBox(this);
    btnSave = buttons->addButton(QStringLiteral("Zapisz zadanie jako…"), QDialogButtonBox::AcceptRole);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // An exercise without a title would be listed as nothing.
    btnSave->setEnabled(false);
    // Uses the trimmed text, so a title of only spaces keeps Save disabled, matching the disabled
    // state set for the empty initial title.
    connect(edTitle, &QLineEdit::textChanged, this,
            [this](const QString& title) { btnSave->setEnabled(!title.trimmed().isEmpty()); });
}

// Returns the strings untrimmed, converted to UTF-8.
TExerciseDraft TNewExerciseDialog::Draft() const
{
    TExerciseDraft draft;
    draft.Title = edTitle->text().toStdString();
    draft.Text = edText->toPlainText().toStdString();
    draft.Options.ColoursMatter = cbColours->isChecked();
    draft.Options.PositionMatters = cbPosition->isChecked();
    // The spin box's double is narrowed to the float the compare options hold.
    draft.Options.Tolerance = static_cast<float>(sbTolerance->value());
    draft.Program = FProgram.toStdString();
    draft.StarterUpToLine = sbStarterLines->value();
    draft.Hints = edHints->toPlainText().toStdString();
    return draft;
}
