#include "ide/code/ProblemMarks.h"

#include "ide/code/TolmoCodeEditor.h"

#include "hints/BuildHints.h"
#include "ide/text/QtText.h"
#include "language/builder/TolmoParser.h"
#include "model/TolmoProgram.h"
#include "text/ProgramFile.h"
#include "watch/ProgramPositions.h"

#include <QStringList>
#include <QTimer>
#include <QToolTip>

namespace
{

// Indicator numbers below the editor's line marks.
constexpr int WarningIndicator = 18;
constexpr int ErrorTokenIndicator = 19;

// Editor character offsets (from 0, end excluded) of a token the builder found at prepared
// positions startPos..endPos (from 1, both included).
std::pair<int, int> EditorRange(const std::u16string& editorText, const std::string& builderText, int startPos,
                                int endPos)
{
    const int first = OriginalPosition(builderText, startPos);
    const int last = OriginalPosition(builderText, endPos);
    const int begin = EditorOffsetOf(editorText, first);
    const int end = EditorOffsetOf(editorText, last) + 1;
    return {begin, std::max(begin + 1, end)};
}

} // namespace

TProblemMarks::TProblemMarks(TTolmoCodeEditor* editor, TKnownNamesSource known)
    : QObject(editor)
    , FEditor(editor)
    , FKnown(std::move(known))
    , FTimer(new QTimer(this))
{
    FEditor->indicatorDefine(QsciScintilla::SquiggleIndicator, WarningIndicator);
    FEditor->setIndicatorForegroundColor(QColor(230, 120, 0), WarningIndicator);
    // A yellow frame shows on the red error line as well as on any other.
    FEditor->indicatorDefine(QsciScintilla::FullBoxIndicator, ErrorTokenIndicator);
    FEditor->setIndicatorForegroundColor(QColor(255, 230, 0), ErrorTokenIndicator);
    FEditor->SendScintilla(QsciScintilla::SCI_INDICSETALPHA, static_cast<unsigned long>(ErrorTokenIndicator), 90L);
    FEditor->SendScintilla(QsciScintilla::SCI_INDICSETOUTLINEALPHA, static_cast<unsigned long>(ErrorTokenIndicator),
                           255L);
    FTimer->setSingleShot(true);
    FTimer->setInterval(DelayMs);
    connect(FTimer, &QTimer::timeout, this, &TProblemMarks::Refresh);
    connect(FEditor, &QsciScintilla::textChanged, this, [this] {
        FTimer->start();
    });
    connect(FEditor, &TTolmoCodeEditor::hoverPosition, this, &TProblemMarks::ShowToolTip);
    connect(FEditor, &TTolmoCodeEditor::hoverLeft, this, [] { QToolTip::hideText(); });
}

void TProblemMarks::Refresh()
{
    FTimer->stop();
    FMarks.clear();
    const std::u16string editorText = FEditor->text().toStdU16String();
    const std::string builderText = ProgramTextForBuilder(SplitProgramLines(editorText));
    TTolmoParser parser;
    TTolmoProgram program;
    if (parser.Parse(builderText, program, StandardPredefinedFunctions()))
    {
        for (const TNameWarning& warning : FindNameWarnings(program, FKnown ? FKnown() : TKnownNames(), builderText))
        {
            const auto [begin, end] = EditorRange(editorText, builderText, warning.StartPos, warning.EndPos);
            FMarks.push_back({begin, end, warning.Line, FromCp1250(warning.Text)});
        }
    }
    Underline();
}

void TProblemMarks::Underline()
{
    FEditor->SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(WarningIndicator));
    FEditor->SendScintilla(QsciScintilla::SCI_INDICATORCLEARRANGE, 0UL,
                           static_cast<long>(FEditor->SendScintilla(QsciScintilla::SCI_GETLENGTH)));
    for (const TMark& mark : FMarks)
    {
        const long from = FEditor->BytePosition(mark.Begin);
        const long to = FEditor->BytePosition(mark.End);
        FEditor->SendScintilla(QsciScintilla::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(from), to - from);
    }
}

QString TProblemMarks::TextAt(int charOffset) const
{
    for (const TMark& mark : FMarks)
    {
        if (charOffset >= mark.Begin && charOffset < mark.End)
            return mark.Text;
    }
    return QString();
}

QString TProblemMarks::WarningsText() const
{
    QStringList lines;
    for (const TMark& mark : FMarks)
        lines << QStringLiteral("linia %1: %2").arg(mark.Line).arg(mark.Text);
    return lines.join(QLatin1Char('\n'));
}

void TProblemMarks::ShowToolTip(int charOffset, QPoint globalPos)
{
    const QString text = TextAt(charOffset);
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalPos, text, FEditor);
}

int TProblemMarks::MarkBuildError(const TTolmoParser& parser, const std::string& builderText)
{
    ClearBuildError();
    const TBuildHint hint = ExplainBuildError(parser);
    if (hint.StartPos >= 1)
    {
        FErrorRange = EditorRange(FEditor->text().toStdU16String(), builderText, hint.StartPos, hint.EndPos);
        FEditor->SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT,
                               static_cast<unsigned long>(ErrorTokenIndicator));
        const long from = FEditor->BytePosition(FErrorRange.first);
        const long to = FEditor->BytePosition(FErrorRange.second);
        FEditor->SendScintilla(QsciScintilla::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(from), to - from);
    }
    if (hint.Line > 0)
        return hint.Line;
    return parser.Errors.Count() > 0 ? parser.Errors.Items(0)->Line : -1;
}

void TProblemMarks::ClearBuildError()
{
    if (FErrorRange.first == FErrorRange.second)
        return;
    FErrorRange = {0, 0};
    FEditor->SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(ErrorTokenIndicator));
    FEditor->SendScintilla(QsciScintilla::SCI_INDICATORCLEARRANGE, 0UL,
                           static_cast<long>(FEditor->SendScintilla(QsciScintilla::SCI_GETLENGTH)));
}
