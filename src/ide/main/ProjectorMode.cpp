#include "ide/main/ProjectorMode.h"

#include "editing/ProjectorScale.h"
#include "colours/ContrastScheme.h"
#include "ide/code/FittingToolBar.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/colours/DesktopContrast.h"
#include "ide/main/WelcomeScreen.h"
#include "ide/view/CodeFormNavi.h"
#include "ide/view/TolmoGLWidget.h"
#include "ide/watch/FrameProgramTree.h"
#include "ide/watch/QtTextMeasure.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QEvent>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QSettings>
#include <QTabBar>
#include <QToolBar>

namespace {

const char* const kNormalIconSize = "tolmoNormalIconSize";
const char* const kNormalFont = "tolmoNormalFont";
// The editor's own zoom step that the projector gives it; Ctrl+0 goes back to this one.
const char* const kBaseZoom = "tolmoBaseZoom";
const char* const kNormalMarks = "tolmoNormalMarks";
// A widget that has no font of its own but does not follow the application's font by itself.
const char* const kFollowedByHand = "tolmoFollowedByHand";
const char* const kNormalElide = "tolmoNormalElide";
// The width of the bar beside the current and the error line at 100 %.
constexpr int kMarkBarPixels = 8;

// The current line and the error line in the strong colours of the high-contrast scheme, so that
// they show from the back of the classroom; back to the editor's own colours when normal.
void ApplyMarks(TTolmoCodeEditor& editor, int percent)
{
    const bool projector = percent != 100;
    // A thick bar beside the marked line as well, growing with the factor.
    editor.SetLineMarkBar(projector ? TProjectorScale::Pixels(kMarkBarPixels, percent) : 0);
    using TMark = TTolmoCodeEditor::TLineMark;
    const bool kept = editor.property(kNormalMarks).isValid();
    if (projector && !kept)
    {
        editor.setProperty(kNormalMarks, QVariantList{editor.LineMarkBackground(TMark::Current), editor.LineMarkText(TMark::Current),
                                                      editor.LineMarkBackground(TMark::Error), editor.LineMarkText(TMark::Error)});
        const TContrastLook& look = HighContrastLook(TContrastScheme::HighContrastLight);
        editor.SetLineMarkLook(TMark::Current, ToQColor(look.CurrentLinePaper), ToQColor(look.CurrentLineText));
        editor.SetLineMarkLook(TMark::Error, ToQColor(look.ErrorLinePaper), ToQColor(look.ErrorLineText));
    }
    else if (!projector && kept)
    {
        const QVariantList normal = editor.property(kNormalMarks).toList();
        editor.SetLineMarkLook(TMark::Current, normal[0].value<QColor>(), normal[1].value<QColor>());
        editor.SetLineMarkLook(TMark::Error, normal[2].value<QColor>(), normal[3].value<QColor>());
        editor.setProperty(kNormalMarks, QVariant());
    }
}

// Points of a font that may be given in pixels.
double PointsOf(const QFont& font)
{
    return font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
}

QFont Scaled(QFont font, int percent)
{
    if (percent == 100)
        return font;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(TProjectorScale::FontPoints(font.pointSizeF(), percent));
    else if (font.pixelSize() > 0)
        font.setPixelSize(TProjectorScale::Pixels(font.pixelSize(), percent));
    return font;
}

} // namespace

TProjectorMode::TProjectorMode(QWidget* window, QString settingsPath)
    : QObject(window), Window(window), SettingsPath(std::move(settingsPath)), NormalFont(QApplication::font()),
      FFactor(TProjectorScale::kDefaultFactor)
{
    setObjectName(QStringLiteral("ProjectorMode"));
    QSettings settings(SettingsPath, QSettings::IniFormat);
    FFactor = TProjectorScale::ValidFactor(settings.value(QStringLiteral("Projektor/procent"), FFactor).toInt());
    FOn = settings.value(QStringLiteral("Projektor/wlaczony"), false).toBool();

    acTrybProjektora = new QAction(QStringLiteral("Tryb projektora"), this);
    acTrybProjektora->setObjectName(QStringLiteral("acTrybProjektora"));
    acTrybProjektora->setCheckable(true);
    acTrybProjektora->setChecked(FOn);
    acTrybProjektora->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    acTrybProjektora->setToolTip(QStringLiteral("Wszystko większe i grubsze, do pokazania na projektorze"));
    connect(acTrybProjektora, &QAction::toggled, this, &TProjectorMode::SetOn);
    window->addAction(acTrybProjektora);

    FactorMenu = new QMenu(QStringLiteral("Powiększenie w trybie projektora"), window);
    FactorMenu->setObjectName(QStringLiteral("menuPowiekszenie"));
    auto* group = new QActionGroup(FactorMenu);
    for (int percent : TProjectorScale::kFactors)
    {
        QAction* item = FactorMenu->addAction(QStringLiteral("%1 %").arg(percent));
        item->setObjectName(QStringLiteral("acPowiekszenie%1").arg(percent));
        item->setCheckable(true);
        item->setChecked(percent == FFactor);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, percent] { SetFactor(percent); });
    }

    qApp->installEventFilter(this);
    if (FOn)
        ApplyAll();
}

TProjectorMode::~TProjectorMode()
{
    // The application's font outlives the window (another window, a test after this one).
    if (Applied != 100)
    {
        QApplication::setFont(NormalFont);
        TQtTextMeasure::SetGrowth(100);
    }
}

void TProjectorMode::AddTo(QMenu* menu)
{
    menu->addAction(acTrybProjektora);
    menu->addMenu(FactorMenu);
}

void TProjectorMode::SetOn(bool on)
{
    if (acTrybProjektora->isChecked() != on)
        acTrybProjektora->setChecked(on); // comes back here through toggled
    if (FOn == on)
        return;
    FOn = on;
    Save();
    ApplyAll();
}

void TProjectorMode::SetFactor(int percent)
{
    FFactor = TProjectorScale::ValidFactor(percent);
    for (QAction* item : FactorMenu->actions())
        item->setChecked(item->objectName() == QStringLiteral("acPowiekszenie%1").arg(FFactor));
    Save();
    if (FOn)
        ApplyAll();
}

void TProjectorMode::Save() const
{
    QDir().mkpath(QFileInfo(SettingsPath).absolutePath());
    QSettings settings(SettingsPath, QSettings::IniFormat);
    settings.setValue(QStringLiteral("Projektor/wlaczony"), FOn);
    settings.setValue(QStringLiteral("Projektor/procent"), FFactor);
}

void TProjectorMode::ApplyAll()
{
    const int wanted = FOn ? FFactor : 100;
    if (wanted != Applied)
        QApplication::setFont(Scaled(NormalFont, wanted));
    Applied = wanted;
    // The diagram, the command view and the value hint paint their texts themselves.
    TQtTextMeasure::SetGrowth(wanted);
    ApplyTo(Window);
    for (QWidget* widget : Window->findChildren<QWidget*>())
        ApplyTo(widget);
}

void TProjectorMode::ApplyTo(QWidget* widget)
{
    const int percent = Applied;
    if (auto* code = qobject_cast<TTolmoCodeEditor*>(widget))
        ApplyMarks(*code, percent);
    if (auto* editor = qobject_cast<QsciScintilla*>(widget))
    {
        // The pupil's own Ctrl+plus steps stay on top of the projector's.
        const int wanted = percent == 100 ? 0 : TProjectorScale::EditorZoomSteps(PointsOf(editor->font()), percent);
        const int had = editor->property(kBaseZoom).toInt();
        if (wanted != had)
        {
            editor->setProperty(kBaseZoom, wanted);
            editor->zoomTo(editor->SendScintilla(QsciScintillaBase::SCI_GETZOOM) - had + wanted);
        }
        return;
    }
    if (auto* diagram = qobject_cast<TFrameProgramTree*>(widget))
        diagram->FollowTextGrowth();
    if (auto* navigator = qobject_cast<TFrameCodeFormNavi*>(widget))
        navigator->SetScale(percent);
    if (auto* welcome = qobject_cast<TWelcomeScreen*>(widget))
        welcome->SetScale(percent);
    if (auto* view = qobject_cast<TTolmoGLWidget*>(widget))
        view->SetViewLineWidth(percent == 100 ? 1.0f : TProjectorScale::ViewLineWidth(percent));
    if (auto* bar = qobject_cast<QToolBar*>(widget))
    {
        if (!bar->property(kNormalIconSize).isValid())
        {
            auto* fitting = qobject_cast<TFittingToolBar*>(bar);
            bar->setProperty(kNormalIconSize, fitting ? fitting->WantedIconSize() : bar->iconSize());
        }
        const QSize normal = bar->property(kNormalIconSize).toSize();
        const QSize wanted(TProjectorScale::Pixels(normal.width(), percent), TProjectorScale::Pixels(normal.height(), percent));
        bar->setIconSize(percent == 100 ? normal : wanted);
    }
    // The tabs of docked panels: whole captions, with arrows to scroll them, rather than "S…".
    if (auto* tabs = qobject_cast<QTabBar*>(widget); tabs && qobject_cast<QMainWindow*>(tabs->parentWidget()))
    {
        if (!tabs->property(kNormalElide).isValid())
            tabs->setProperty(kNormalElide, int(tabs->elideMode()));
        tabs->setElideMode(percent == 100 ? Qt::TextElideMode(tabs->property(kNormalElide).toInt()) : Qt::ElideNone);
        tabs->setUsesScrollButtons(true);
    }
    // A dock draws its title in the font the platform gave docks' titles, and a widget with a
    // style sheet keeps the font it had when the sheet was applied: neither follows the
    // application's font, so they are given it.
    const bool followsByHand = widget->property(kFollowedByHand).toBool()
        || (!widget->testAttribute(Qt::WA_SetFont) && (qobject_cast<QDockWidget*>(widget) || !widget->styleSheet().isEmpty()));
    if (followsByHand)
    {
        widget->setProperty(kFollowedByHand, true);
        QFont grown = QApplication::font();
        // A dock paints its title in its own font only when that differs from the docks' usual one.
        if (qobject_cast<QDockWidget*>(widget))
            grown.setStyleStrategy(QFont::PreferAntialias);
        widget->setFont(percent == 100 ? QFont() : grown);
        return;
    }
    // Labels and panels that chose a font of their own do not follow the application's font.
    if (widget->testAttribute(Qt::WA_SetFont) && !widget->property(kNormalFont).isValid() && percent == 100)
        return;
    if (widget->testAttribute(Qt::WA_SetFont) || widget->property(kNormalFont).isValid())
    {
        if (!widget->property(kNormalFont).isValid())
        {
            // A font made from the grown application font (a bold caption) is grown already.
            QFont normal = widget->font();
            if (percent != 100 && PointsOf(normal) == PointsOf(QApplication::font()))
                normal.setPointSizeF(PointsOf(NormalFont));
            widget->setProperty(kNormalFont, normal);
        }
        const QFont wanted = Scaled(widget->property(kNormalFont).value<QFont>(), percent);
        if (widget->font() != wanted)
            widget->setFont(wanted);
    }
}

bool TProjectorMode::eventFilter(QObject* watched, QEvent* event)
{
    // Windows, panels and balloons made after the switch grow when they first show.
    if (event->type() == QEvent::Show && watched->isWidgetType() && Applied != 100)
        ApplyTo(static_cast<QWidget*>(watched));
    return QObject::eventFilter(watched, event);
}
