// The code window's side of exercises: the "Zadanie" panel and checking the pupil's drawing.

#include "ide/code/CodeWindow.h"

#include "exercises/CompareTexts.h"
#include "exercises/Drawing.h"
#include "exercises/DrawingCompare.h"
#include "exercises/SceneMaterials.h"
#include "ide/code/CodeRunHost.h"
#include "ide/code/ExercisePanel.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/main/Balloon.h"
#include "ide/text/QtText.h"
#include "ide/view/ExerciseOverlay.h"
#include "ide/view/TolmoGLWidget.h"
#include "ide/view/ViewPanel.h"
#include "project/TolmoProjects.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>

#include <memory>

namespace {

// Long enough to read the verdict; a click closes it sooner.
constexpr int kVerdictMs = 8000;
// Splitter sizes are kept in proportion: any unit does.
constexpr int kPanelShare = 100;
// How often a waiting check looks whether the run has ended.
constexpr int kCheckPollMs = 50;

// What the balloon tells the pupil: praise, or how many pieces are missing and extra.
QString Verdict(const TDrawingComparison& comparison, bool coloursMatter)
{
    if (comparison.Matches())
        return QStringLiteral("Brawo! ") + FromCp1250(ComparisonSummary(comparison));
    const int missing = comparison.MissingStrokes();
    const int extra = comparison.ExtraStrokes();
    // Strokes all in place: the first other difference (a fill, the background) says what is wrong.
    const std::string detail = missing + extra > 0 ? StrokeCountsForPupil(missing, extra)
                                                   : DifferenceText(comparison.Differences.front(), coloursMatter);
    return QStringLiteral("Prawie: ") + FromCp1250(detail) + QLatin1Char('.');
}

} // namespace

void TFormCode::ShowExercise(const TExercise& exercise)
{
    if (FExercisePanel)
    {
        delete FExercisePanel;
        FExercisePanel = nullptr;
    }
    auto* beside = qobject_cast<QSplitter*>(pcCode->parentWidget());
    if (!beside || beside->orientation() != Qt::Horizontal)
    {
        // The editor and the panel share the lower part of the window, side by side.
        auto* upright = qobject_cast<QSplitter*>(pcCode->parentWidget());
        beside = new QSplitter(Qt::Horizontal);
        beside->setObjectName(QStringLiteral("splitterExercise"));
        const int index = upright->indexOf(pcCode);
        upright->replaceWidget(index, beside);
        beside->addWidget(pcCode);
    }
    FExercisePanel = new TExercisePanel(exercise, beside);
    beside->addWidget(FExercisePanel);
    beside->setStretchFactor(0, 3);
    beside->setStretchFactor(1, 2);
    beside->setCollapsible(1, false);
    // Three fifths for the program, the rest for the task.
    beside->setSizes({3 * kPanelShare, 2 * kPanelShare});
    connect(FExercisePanel, &TExercisePanel::checkRequested, this, &TFormCode::CheckExercise);
    connect(FExercisePanel, &TExercisePanel::lineChosen, this, [this](int line) { HighlightSourceLine(line, 2000); });

    // The expected drawing shows faintly at first; a run of the pupil's own program puts it away
    // and takes the last check's marks off, and so does an edit.
    TTolmoGLWidget* view = pnCanvas->GLWidget();
    view->ExerciseOverlay().SetPattern(exercise.Expected);
    view->ExerciseOverlay().SetPatternShown(FExercisePanel->PatternBox()->isChecked());
    view->ExerciseOverlay().ClearMarks();
    view->Redraw();
    connect(FExercisePanel, &TExercisePanel::patternToggled, this, [view](bool shown) {
        view->ExerciseOverlay().SetPatternShown(shown);
        view->Redraw();
    });
    connect(this, &TFormCode::runStateChanged, FExercisePanel, [this, view] {
        if (!Executor() || Executor()->State() == esStopped)
            return;
        FExercisePanel->PatternBox()->setChecked(false);
        if (view->ExerciseOverlay().HasMarks())
        {
            view->ExerciseOverlay().ClearMarks();
            view->Redraw();
        }
    });
    connect(edCode, &TTolmoCodeEditor::textChanged, FExercisePanel, [view] {
        if (view->ExerciseOverlay().HasMarks())
        {
            view->ExerciseOverlay().ClearMarks();
            view->Redraw();
        }
    });
    // A run tells nobody when it ends: the check looks now and then.
    FCheckWait = new QTimer(FExercisePanel);
    FCheckWait->setInterval(kCheckPollMs);
    // A check stopped, paused or edited part way has only half a drawing: no verdict on that.
    const auto interrupt = [this] {
        if (!FCheckWait->isActive())
            return;
        FCheckWait->stop();
        FExercisePanel->ClearDifferences();
        FExercisePanel->ShowCheckNote(QStringLiteral("Sprawdzanie przerwane — uruchom je jeszcze raz."));
    };
    connect(acZatrzymaj, &QAction::triggered, FExercisePanel, interrupt);
    connect(edCode, &TTolmoCodeEditor::textChanged, FExercisePanel, interrupt);
    connect(this, &TFormCode::runStateChanged, FExercisePanel, [this, interrupt] {
        if (Executor() && Executor()->State() == esPaused)
            interrupt();
    });
    connect(FCheckWait, &QTimer::timeout, this, [this, interrupt] {
        if (Executor() && Executor()->State() == esPaused)
            interrupt();
        else if (!Executor() || Executor()->State() == esStopped)
            FinishExerciseCheck();
    });
}

void TFormCode::CheckExercise()
{
    TTolmoExecutor* executor = Executor();
    if (!FExercisePanel || !executor || executor->State() == esRunning)
        return;
    // The scene keeps what earlier runs drew: the program is run again on a clean one, so only
    // its own drawing is compared.
    executor->Stop();
    FPathCache.Reset();
    FExercisePanel->ShowCheckNote(QString());
    // Waiting starts once the run does: preparing it passes through a pause of its own.
    Run();
    FCheckWait->start();
}

void TFormCode::FinishExerciseCheck()
{
    FCheckWait->stop();
    QWidget* anchor = FExercisePanel->CheckButton();
    if (ErrorLine >= 0)
    {
        FExercisePanel->ClearDifferences();
        ::ShowBalloon(anchor,
                      QStringLiteral("Program zatrzymał się na błędzie w linii %1. Popraw go i sprawdź jeszcze raz.")
                          .arg(ErrorLine),
                      QStringLiteral("Sprawdzono"), true, kVerdictMs);
        return;
    }
    const TExercise& exercise = FExercisePanel->Exercise();
    const TDrawing drawing = DrawingFromScene(FPathCache, MaterialNamesOf(FTextures));
    const TDrawingComparison comparison = CompareDrawings(exercise.Expected, drawing, exercise.Options);
    FExercisePanel->ShowDifferences(comparison);
    pnCanvas->GLWidget()->ExerciseOverlay().SetMarks(comparison);
    pnCanvas->GLWidget()->Redraw();
    ::ShowBalloon(anchor, Verdict(comparison, exercise.Options.ColoursMatter), QStringLiteral("Sprawdzono"),
                  !comparison.Matches(), kVerdictMs);
}

void TFormCode::RunForDrawing(std::function<void(const TDrawing* drawing)> done)
{
    TTolmoExecutor* executor = Executor();
    if (!executor)
    {
        done(nullptr);
        return;
    }
    executor->Stop();
    FPathCache.Reset();
    const int speed = FView.DrawingSpeed;
    SetDrawingSpeed(dsNoPreview);
    // Only the final drawing counts, so nothing in the program is waited for.
    FRunHost->WaitsSkipped = true;
    Run();
    auto* wait = new QTimer(this);
    wait->setInterval(kCheckPollMs);
    // A run stopped by hand or by an edit did not draw all it would have.
    auto interrupted = std::make_shared<bool>(false);
    connect(acZatrzymaj, &QAction::triggered, wait, [interrupted] { *interrupted = true; });
    connect(edCode, &TTolmoCodeEditor::textChanged, wait, [interrupted] { *interrupted = true; });
    auto finish = [this, wait, speed, interrupted, done = std::move(done)] {
        if (Executor() && Executor()->State() != esStopped)
            return;
        wait->stop();
        wait->deleteLater();
        FRunHost->WaitsSkipped = false;
        SetDrawingSpeed(speed);
        if (ErrorLine >= 0 || *interrupted)
        {
            done(nullptr);
            return;
        }
        const TDrawing drawing = DrawingFromScene(FPathCache, MaterialNamesOf(FTextures));
        done(&drawing);
    };
    connect(wait, &QTimer::timeout, this, finish);
    wait->start();
}
