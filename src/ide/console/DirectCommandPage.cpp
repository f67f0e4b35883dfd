/*
 * Holds the direct-command console tab. The pupil types one command after a prompt on the editor's
 * last line. Enter hands that line to FConsole, which runs it with the page as its host and calls
 * back AppendToProgram, ShowDirectBalloon, DirectRunTarget, RefillProcedureList and
 * DirectRunFinished. Event filters on the editor and its viewport confine editing to the end of
 * the last line: keys are sorted by RoleOf and checked with ConsoleAllowsEdit, clicks only give
 * focus, and the caret is kept at the end. Beside the editor are an info bar with the turtle's
 * angles, coordinates and colour gradient, and a list of procedures learned from the program.
 */
#include "ide/console/DirectCommandPage.h"

#include "console/ConsoleEditing.h"
#include "console/ConsoleTexts.h"
#include "ide/code/TolmoCodeEditor.h"
#include "ide/console/FormWiki.h"
#include "ide/main/Balloon.h"
#include "ide/text/QtText.h"
#include "language/builder/TolmoParser.h"
#include "interpreter/TolmoCallStack.h"
#include "interpreter/TolmoExecutor.h"
#include "text/Encoding.h"
#include "text/ProgramFile.h"

#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// What the console makes of a key: its own edit kinds, or nothing to decide (modifiers alone).
enum class TKeyRole
{
    Edit,
    Enter,
    Completion, // Ctrl+Space: the list of names
    Stop,       // Escape: the running command stops
    PassThrough,
};

// Modifier keys, Enter, Escape and Ctrl+Space are decided first; every other key is an Edit, with
// edit set to its kind. Shift+Left gives Other because it has a modifier, 'a' gives TypeCharacter,
// and Ctrl+C gives Other.
TKeyRole RoleOf(const QKeyEvent& event, TConsoleEdit& edit)
{
    const int key = event.key();
    // Dropping KeypadModifier makes keypad keys count as unmodified.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    switch (key)
    {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
        return TKeyRole::PassThrough;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return TKeyRole::Enter;
    case Qt::Key_Escape:
        return TKeyRole::Stop;
    case Qt::Key_Space:
        if (modifiers & Qt::ControlModifier)
            return TKeyRole::Completion;
        break;
    default:
        break;
    }
    edit = TConsoleEdit::Other;
    // Tab is treated as a typed character; any printable text is too unless Ctrl or Meta is held.
    if (modifiers == Qt::NoModifier && key == Qt::Key_Left)
        edit = TConsoleEdit::CaretLeft;
    else if (modifiers == Qt::NoModifier && key == Qt::Key_Right)
        edit = TConsoleEdit::CaretRight;
    else if (modifiers == Qt::NoModifier && key == Qt::Key_Backspace)
        edit = TConsoleEdit::DeleteBefore;
    else if (key == Qt::Key_Tab && modifiers == Qt::NoModifier)
        edit = TConsoleEdit::TypeCharacter;
    else if (!(modifiers & (Qt::ControlModifier | Qt::MetaModifier)) && !event.text().isEmpty()
             && event.text().front().isPrint())
        edit = TConsoleEdit::TypeCharacter;
    return TKeyRole::Edit;
}

bool IsBlank(QChar ch)
{
    // Blank means a control character or a space, any code below 33.
    return ch.unicode() < 33;
}

QString Trimmed(const QString& text)
{
    // Blanks are cut from both ends; "  ab\r\n" becomes "ab" and an all-blank text becomes empty.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

} // namespace

TDirectCommandPage::TDirectCommandPage(TBinding binding, QWidget* parent)
    : QWidget(parent)
    , FBinding(std::move(binding))
    , FConsole(StandardPredefinedFunctions())
{
    setObjectName(QStringLiteral("tsCodeDirect"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreateInfoBar());

    auto* split = new QSplitter(Qt::Horizontal, this);
    edCodeDirect = new TTolmoCodeEditor(TTolmoCodeEditor::TKind::DirectCommand, split);
    edCodeDirect->setObjectName(QStringLiteral("edCodeDirect"));
    // The console starts with the prompt character alone on its line.
    edCodeDirect->setText(QString(QLatin1Char(CommandPrompt)));
    // Nothing may be dropped into the console: it only takes what is typed.
    edCodeDirect->setAcceptDrops(false);
    edCodeDirect->viewport()->setAcceptDrops(false);
    // The filter on the editor sees the keys and the one on the viewport sees the mouse.
    edCodeDirect->installEventFilter(this);
    edCodeDirect->viewport()->installEventFilter(this);
    split->addWidget(edCodeDirect);
    split->addWidget(CreateWiki());
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setSizes({600, 150});
    layout->addWidget(split, 1);
    // The caret starts after the prompt.
    MoveCaretToEnd();
    // The info bar starts from default-constructed texts.
    ShowInfo(TInfoBarTexts());
}

TDirectCommandPage::~TDirectCommandPage() = default;

QToolBar* TDirectCommandPage::CreateInfoBar()
{
    tbInfo = new QToolBar(QStringLiteral("Info"), this);
    tbInfo->setObjectName(QStringLiteral("tbInfo"));
    // Each field starts at "0" and is right-aligned in a framed box.
    auto field = [this](const char* name) {
        auto* label = new QLabel(QStringLiteral("0"), tbInfo);
        label->setObjectName(QString::fromLatin1(name));
        label->setMinimumWidth(56);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFrameShape(QFrame::StyledPanel);
        return label;
    };
    tbInfo->addWidget(new QLabel(QStringLiteral("α "), tbInfo));
    lblAlfa = field("lblAlfa");
    tbInfo->addWidget(lblAlfa);
    tbInfo->addWidget(new QLabel(QStringLiteral("  β "), tbInfo));
    lblBeta = field("lblBeta");
    tbInfo->addWidget(lblBeta);
    tbInfo->addSeparator();
    tbInfo->addWidget(new QLabel(QStringLiteral("Współrzędne: "), tbInfo));
    lblX = field("lblX");
    lblY = field("lblY");
    lblZ = field("lblZ");
    tbInfo->addWidget(lblX);
    tbInfo->addWidget(lblY);
    tbInfo->addWidget(lblZ);
    tbInfo->addSeparator();
    tbInfo->addWidget(new QLabel(QStringLiteral("Kolor: "), tbInfo));
    edCurrentColor = new QLabel(tbInfo);
    edCurrentColor->setObjectName(QStringLiteral("edCurrentColor"));
    edCurrentColor->setFixedSize(66, 21);
    tbInfo->addWidget(edCurrentColor);
    return tbInfo;
}

QWidget* TDirectCommandPage::CreateWiki()
{
    gbBlokiOto = new QGroupBox(QString::fromUtf8(WikiCaption), this);
    gbBlokiOto->setObjectName(QStringLiteral("gbBlokiOto"));
    gbBlokiOto->setMinimumWidth(150);
    auto* layout = new QVBoxLayout(gbBlokiOto);
    layout->setContentsMargins(2, 2, 2, 2);
    lbBlokiOto = new QListWidget(gbBlokiOto);
    lbBlokiOto->setObjectName(QStringLiteral("lbBlokiOto"));
    layout->addWidget(lbBlokiOto, 1);
    acPokazWszystkieWiki = new QAction(QString::fromUtf8(ShowAllCaption), this);
    acPokazWszystkieWiki->setObjectName(QStringLiteral("acPokazWszystkieWiki"));
    auto* showAll = new QToolButton(gbBlokiOto);
    showAll->setDefaultAction(acPokazWszystkieWiki);
    showAll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(showAll);
    connect(acPokazWszystkieWiki, &QAction::triggered, this, &TDirectCommandPage::ShowAllProcedures);
    // The double-clicked row is passed on, and ShowProcedure maps it to a procedure through the
    // item's UserRole data.
    connect(lbBlokiOto, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { ShowProcedure(lbBlokiOto->row(item)); });
    return gbBlokiOto;
}

// ---------------------------------------------------------------- typing

void TDirectCommandPage::MoveCaretToEnd()
{
    // SCI_DOCUMENTEND moves the caret to the end of the document.
    edCodeDirect->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
}

QString TDirectCommandPage::LastLine() const
{
    // text(line) includes the line's ending, which the loop below cuts off.
    QString line = edCodeDirect->text(std::max(0, edCodeDirect->lines() - 1));
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

bool TDirectCommandPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edCodeDirect)
    {
        switch (event->type())
        {
        case QEvent::KeyPress:
            return ConsoleKeyPress(static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease:
        {
            // While a completion list is open, key releases go to it unchanged.
            if (edCodeDirect->IsCompletionShown())
                break;
            // After each key the caret returns to the end, whatever the key moved it to.
            MoveCaretToEnd();
            const int key = static_cast<QKeyEvent*>(event)->key();
            // The Enter release is swallowed because the press already ran the line.
            return key == Qt::Key_Return || key == Qt::Key_Enter;
        }
        default:
            break;
        }
    }
    else if (watched == edCodeDirect->viewport())
    {
        return ConsoleMouse(event);
    }
    return QWidget::eventFilter(watched, event);
}

bool TDirectCommandPage::ConsoleKeyPress(QKeyEvent* event)
{
    // A shown list of names takes its keys itself.
    if (edCodeDirect->IsCompletionShown())
        return false;
    // Whatever a click or key did, the decision is taken with the caret at the end.
    MoveCaretToEnd();
    TConsoleEdit edit = TConsoleEdit::Other;
    switch (RoleOf(*event, edit))
    {
    case TKeyRole::PassThrough:
    case TKeyRole::Completion:
        // Returning false lets the editor handle the key; for Ctrl+Space that opens its list of
        // names.
        return false;
    case TKeyRole::Enter:
        PressEnter();
        return true;
    case TKeyRole::Stop:
        StopRun();
        return true;
    case TKeyRole::Edit:
        break;
    }
    // The running line is the last one: what is typed meanwhile would join it unseen by the run.
    if (FRunning)
        return true;
    // With the caret at the end, its 1-based column is the last line's length plus one: "> fd"
    // gives 5.
    const int column = static_cast<int>(LastLine().size()) + 1;
    if (!ConsoleAllowsEdit(edit, column))
        return true;
    // An allowed edit is left to the editor.
    return false;
}

bool TDirectCommandPage::ConsoleMouse(QEvent* event)
{
    switch (event->type())
    {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    {
        // A click neither moves the caret nor selects: it only brings the console the focus.
        MoveCaretToEnd();
        // Returning true below keeps the editor from placing the caret; a right click opens
        // PopupMenu when one is set.
        edCodeDirect->setFocus(Qt::MouseFocusReason);
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton && PopupMenu)
            PopupMenu->popup(mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease:
        MoveCaretToEnd();
        return true;
    // Moves with a button held are swallowed so no selection is dragged out.
    case QEvent::MouseMove:
        // Dragging would select; hovering is left to the editor.
        return static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
    case QEvent::ContextMenu:
        // The editor's own context menu is suppressed; the menu is opened on the press instead.
        return true;
    default:
        return false;
    }
}

void TDirectCommandPage::PressEnter()
{
    // A line runs to its end before the next is taken, so an Enter pressed meanwhile waits for
    // nothing and cannot run the same line a second time.
    edCodeDirect->CancelCompletion();
    // FRunning stays set only while the run below lasts, which is what StopRun and the key filter
    // look at.
    if (FRunning)
        return;
    FRunning = true;
    // The last line, prompt included, is converted to CP-1250; true asks for it to be appended to
    // the program.
    ExecuteDirectCommand(ToCp1250(LastLine()), true);
    FRunning = false;
    emit lineHandled();
    // The text is trimmed of whatever blank lines the run left, and a new line with the console's
    // current prompt is added.
    const QString text = Trimmed(edCodeDirect->text());
    edCodeDirect->setText(text + QStringLiteral("\r\n") + QChar::fromLatin1(FConsole.Prompt()));
    MoveCaretToEnd();
}

void TDirectCommandPage::StopRun()
{
    // Only a running command can be stopped. The stop goes to the Runner of the run target's call
    // stack, when both exist.
    if (!FRunning)
        return;
    // The temporary executor of the running command stands on the file's call stack.
    if (TTolmoCallStack* stack = FBinding.RunTarget().CallStack; stack && stack->Runner)
        stack->Runner->Stop();
}

void TDirectCommandPage::ExecuteDirectCommand(const std::string& line, bool appendToProgram)
{
    // The page passes itself as the console's host for the callbacks.
    FConsole.ExecuteDirectCommand(line, appendToProgram, *this);
}

// ---------------------------------------------------------------- the console's host

void TDirectCommandPage::AppendToProgram(const std::string& text)
{
    TTolmoCodeEditor* program = FBinding.Program;
    // ProgramAppendix decides, from the program's current text, what to append for the command.
    const std::string appendix = ProgramAppendix(program->TextCp1250(), text);
    program->append(FromCp1250(appendix));
}

void TDirectCommandPage::ShowDirectBalloon(const std::string& text, const std::string& title, int milliseconds)
{
    ShowConsoleBalloon(FromCp1250(text), FromCp1250(title), milliseconds);
}

void TDirectCommandPage::ShowConsoleBalloon(const QString& text, const QString& title, int milliseconds)
{
    // Two lines below the top of the caret's line, near the start of the line.
    const long caret = edCodeDirect->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const int caretY = static_cast<int>(edCodeDirect->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0ul, caret));
    const int lineHeight = static_cast<int>(edCodeDirect->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0ul));
    const int y = std::clamp(edCodeDirect->viewport()->y() + caretY + 2 * lineHeight + 4, 0,
                             std::max(0, edCodeDirect->height() - 1));
    ::ShowBalloon(edCodeDirect, QPoint(std::min(45, edCodeDirect->width() / 2), y), text, title, false, milliseconds);
}

void TDirectCommandPage::RefillProcedureList()
{
    // Repaints are held off while the list is cleared and refilled.
    lbBlokiOto->setUpdatesEnabled(false);
    lbBlokiOto->clear();
    const std::vector<TOtoProgram>& procedures = FConsole.LearnedProcedures();
    for (size_t i = 0; i < procedures.size(); ++i)
    {
        auto* item = new QListWidgetItem(FromCp1250(procedures[i].Name), lbBlokiOto);
        // Each item stores its index into LearnedProcedures, which ShowProcedure reads back.
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
    lbBlokiOto->setUpdatesEnabled(true);
}

TDirectRunTarget TDirectCommandPage::DirectRunTarget()
{
    return FBinding.RunTarget();
}

void TDirectCommandPage::DirectRunFinished()
{
    emit commandFinished();
}

// ---------------------------------------------------------------- procedures and info

void TDirectCommandPage::ScanProcedures()
{
    // The program's text is split into lines, each converted to CP-1250, before the console scans
    // it.
    std::vector<std::string> lines;
    for (const std::u16string& line : SplitProgramLines(FBinding.Program->text().toStdU16String()))
        lines.push_back(Utf16ToCp1250(line));
    FConsole.ScanProcedures(lines);
    RefillProcedureList();
}

void TDirectCommandPage::ShowProcedure(int row)
{
    const QListWidgetItem* item = lbBlokiOto->item(row);
    if (!item)
        return;
    const int index = item->data(Qt::UserRole).toInt();
    const std::vector<TOtoProgram>& procedures = FConsole.LearnedProcedures();
    // The stored index is checked against the current procedures, which may have changed since the
    // list was filled.
    if (index < 0 || index >= static_cast<int>(procedures.size()))
        return;
    TFormWiki::ShowText(FromCp1250(procedures[static_cast<size_t>(index)].Text), this);
}

void TDirectCommandPage::ShowAllProcedures()
{
    TFormWiki::ShowText(FromCp1250(FConsole.AllProceduresText()), this);
}

void TDirectCommandPage::ShowTurtleInfo(const TTolmoPathCache& turtle)
{
    ShowInfo(InfoBarTexts(turtle));
}

void TDirectCommandPage::ShowInfo(const TInfoBarTexts& texts)
{
    // The texts are kept in FInfo as well as shown.
    FInfo = texts;
    lblAlfa->setText(FromCp1250(FInfo.Alfa));
    lblBeta->setText(FromCp1250(FInfo.Beta));
    lblX->setText(FromCp1250(FInfo.X));
    lblY->setText(FromCp1250(FInfo.Y));
    lblZ->setText(FromCp1250(FInfo.Z));
    // Each colour becomes a style-sheet rgb(R,G,B).
    auto css = [](const TInfoBarColour& c) { return QStringLiteral("rgb(%1,%2,%3)").arg(c.R).arg(c.G).arg(c.B); };
    // The swatch is a left-to-right gradient from the start colour to the end colour.
    edCurrentColor->setStyleSheet(
        QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2); border: 1px solid gray;")
            .arg(css(FInfo.StartColour), css(FInfo.EndColour)));
}
