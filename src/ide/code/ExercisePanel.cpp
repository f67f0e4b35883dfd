/*
 * Builds the exercise panel from top to bottom: title, program note, task text with its pictures,
 * hint button and label, pattern box, check button and note, and the list of differences. The
 * panel keeps its own copy of the exercise and hands out its hints one per click, counting them in
 * FHintsShown. Clicks on the check button and the pattern box pass straight on as signals.
 * Choosing a difference emits lineChosen with its program line. The owner fills the list and the
 * notes through ShowDifferences, ShowProgramNote and ShowCheckNote.
 */
#include "ide/code/ExercisePanel.h"

#include "exercises/CompareTexts.h"
#include "exercises/TaskText.h"
#include "ide/text/QtText.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Each difference item keeps its program line under this role; a value of 0 or less means there is
// no line to go to.
constexpr int LineRole = Qt::UserRole;
// Room for the buttons' captions and a few words of the task on a line.
constexpr int kMinimumWidth = 180;

} // namespace

TExercisePanel::TExercisePanel(const TExercise& exercise, QWidget* parent) : QWidget(parent), FExercise(exercise)
{
    setObjectName(QStringLiteral("ExercisePanel"));
    setMinimumWidth(kMinimumWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    // The title is HTML-escaped because the label renders rich text, so a "<" in it stays a
    // character instead of markup.
    auto* caption = new QLabel(QStringLiteral("<b>Zadanie: %1</b>").arg(QString::fromStdString(exercise.Title).toHtmlEscaped()), this);
    caption->setObjectName(QStringLiteral("lblExerciseTitle"));
    caption->setWordWrap(true);
    layout->addWidget(caption);
    lblProgramNote = new QLabel(this);
    lblProgramNote->setObjectName(QStringLiteral("lblProgramNote"));
    lblProgramNote->setWordWrap(true);
    lblProgramNote->hide();
    layout->addWidget(lblProgramNote);

    edTask = new QTextBrowser(this);
    edTask->setObjectName(QStringLiteral("edTask"));
    // Links are not followed, so clicking one leaves the task text where it is.
    edTask->setOpenLinks(false);
    // The pictures come from the exercise file itself, never from a disk or the network.
    for (size_t i = 0; i < exercise.Pictures.size(); ++i)
    {
        QImage image;
        const auto& png = exercise.Pictures[i].Png;
        // A picture whose bytes do not load as PNG is skipped and gets no resource under its URL.
        if (image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"))
            edTask->document()->addResource(QTextDocument::ImageResource,
                                            QUrl(QStringLiteral("zadanie:%1").arg(i)), image);
    }
    // For each picture name the task text asks about, the index of the first picture with that
    // name gives its URL; the third picture, for example, becomes "zadanie:2", matching the
    // resource added above. An unknown name gets an empty string.
    const std::string html = TaskTextHtml(exercise.Text, [&exercise](const std::string& name) {
        for (size_t i = 0; i < exercise.Pictures.size(); ++i)
            if (exercise.Pictures[i].Name == name)
                return "zadanie:" + std::to_string(i);
        return std::string();
    });
    edTask->setHtml(QString::fromStdString(html));
    // Stretch 2 against the difference list's 1: when both are shown, the task text gets two
    // thirds of the spare height.
    layout->addWidget(edTask, 2);

    btnHint = new QPushButton(QStringLiteral("Podpowiedź"), this);
    btnHint->setObjectName(QStringLiteral("btnHint"));
    // An exercise without hints shows no hint button at all.
    btnHint->setVisible(!exercise.Hints.empty());
    layout->addWidget(btnHint);
    lblHint = new QLabel(this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setWordWrap(true);
    lblHint->hide();
    layout->addWidget(lblHint);

    cbPattern = new QCheckBox(QStringLiteral("Pokaż wzór"), this);
    cbPattern->setObjectName(QStringLiteral("cbPattern"));
    cbPattern->setChecked(true);
    cbPattern->setToolTip(QStringLiteral("Pokazuje blado rysunek, który masz narysować"));
    layout->addWidget(cbPattern);

    btnCheck = new QPushButton(QStringLiteral("Sprawdź rozwiązanie"), this);
    btnCheck->setObjectName(QStringLiteral("btnCheck"));
    layout->addWidget(btnCheck);
    lblCheckNote = new QLabel(this);
    lblCheckNote->setObjectName(QStringLiteral("lblCheckNote"));
    lblCheckNote->setWordWrap(true);
    lblCheckNote->hide();
    layout->addWidget(lblCheckNote);

    lbDifferences = new QListWidget(this);
    lbDifferences->setObjectName(QStringLiteral("lbDifferences"));
    lbDifferences->setWordWrap(true);
    lbDifferences->hide();
    layout->addWidget(lbDifferences, 1);

    connect(btnHint, &QPushButton::clicked, this, &TExercisePanel::ShowNextHint);
    connect(btnCheck, &QPushButton::clicked, this, &TExercisePanel::checkRequested);
    connect(cbPattern, &QCheckBox::toggled, this, &TExercisePanel::patternToggled);
    // Both a click and an activation come through here; an item without a line emits nothing.
    const auto chooseLine = [this](QListWidgetItem* item) {
        if (const int line = item->data(LineRole).toInt(); line > 0)
            emit lineChosen(line);
    };
    connect(lbDifferences, &QListWidget::itemClicked, this, chooseLine);
    // Without a mouse: Tab leaves the task text, Enter presses the focused button, Enter on a
    // difference shows its line.
    edTask->setTabChangesFocus(true);
    for (QPushButton* button : {btnHint, btnCheck})
        button->setAutoDefault(true);
    connect(lbDifferences, &QListWidget::itemActivated, this, chooseLine);
}

void TExercisePanel::ShowNextHint()
{
    const int count = static_cast<int>(FExercise.Hints.size());
    // Once every hint has been shown, further calls change nothing.
    if (FHintsShown >= count)
        return;
    ++FHintsShown;
    // Only the latest hint is shown: the second click of three reads "Podpowiedź 2 z 3: " followed
    // by the second hint.
    lblHint->setText(QStringLiteral("Podpowiedź %1 z %2: %3")
                         .arg(FHintsShown)
                         .arg(count)
                         .arg(QString::fromStdString(FExercise.Hints[FHintsShown - 1])));
    lblHint->show();
    // The button turns off as the last hint appears; with three hints, the third click disables
    // it.
    btnHint->setEnabled(FHintsShown < count);
}

void TExercisePanel::ShowDifferences(const TDrawingComparison& comparison)
{
    lbDifferences->clear();
    for (const TDrawingDifference& difference : comparison.Differences)
    {
        // The difference text is converted from CP1250 for Qt, and whether colours count follows
        // the exercise's options.
        auto* item = new QListWidgetItem(FromCp1250(DifferenceText(difference, FExercise.Options.ColoursMatter)),
                                         lbDifferences);
        item->setData(LineRole, difference.SourceLine);
        if (difference.SourceLine > 0)
            item->setToolTip(QStringLiteral("Kliknij, aby zobaczyć tę linię programu"));
    }
    // A comparison without differences hides the list instead of showing an empty box.
    lbDifferences->setVisible(!comparison.Differences.empty());
}

void TExercisePanel::ClearDifferences()
{
    lbDifferences->clear();
    lbDifferences->hide();
}

void TExercisePanel::ShowProgramNote(const QString& text, const QString& toolTip)
{
    lblProgramNote->setText(text);
    lblProgramNote->setToolTip(toolTip);
    // Empty text hides the line.
    lblProgramNote->setVisible(!text.isEmpty());
}

void TExercisePanel::ShowCheckNote(const QString& text)
{
    lblCheckNote->setText(text);
    lblCheckNote->setVisible(!text.isEmpty());
}
