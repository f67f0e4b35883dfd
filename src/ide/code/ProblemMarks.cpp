#include "ide/code/ProblemMarks.h"

#include "ide/code/TolmoCodeEditor.h"

#include "hints/BuildHints.h"
#include "hints/OriginalPositions.h"
#include "ide/text/QtText.h"
#include "language/builder/TolmoParser.h"
#include "model/TolmoProgram.h"
#include "text/ProgramFile.h"
#include "watch/ProgramPositions.h"

#include <QStringList>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace
{

// Indicator numbers below the editor's line marks.
constexpr int WarningIndicator = 18;
constexpr int ErrorTokenIndicator = 19;

// Editor character offsets (from 0, end excluded) of a token the builder found at prepared
// positions startPos..endPos (from 1, both included).
std::pair<int, int> EditorRange(const TOriginalPositions& original, const TEditorOffsets& editor, int startPos,
                                int endPos)
{
    const int begin = editor(original(startPos));
    const int end = editor(original(endPos)) + 1;
    return {begin, std::max(begin + 1, end)};
}

// The editor keeps its text as UTF-8: byte positions of character offsets, found walking forward.
class TBytePositions
{
public:
    explicit TBytePositions(const std::u16string& text) : FText(text) {}

    long operator()(int offset)
    {
        if (offset < FOffset)
            FOffset = 0, FBytes = 0;
        const int end = std::min(offset, static_cast<int>(FText.size()));
        for (; FOffset < end; ++FOffset)
        {
            const char16_t ch = FText[static_cast<size_t>(FOffset)];
            // A surrogate pair is four bytes, two for each half.
            FBytes += ch < 0x80 ? 1 : ch < 0x800 ? 2 : (ch >= 0xD800 && ch < 0xE000) ? 2 : 3;
        }
        return FBytes;
    }

private:
    const std::u16string& FText;
    int FOffset = 0;
    long FBytes = 0;
};

// The marks of the warnings of a program built from builderText, the editor's editorText.
std::vector<TProblemMarks::TMark> MarksOf(const std::vector<TNameWarning>& warnings, const std::u16string& editorText,
                                          const std::string& builderText)
{
    std::vector<TProblemMarks::TMark> marks;
    const TOriginalPositions original(builderText);
    const TEditorOffsets editor(editorText);
    TBytePositions bytes(editorText);
    for (const TNameWarning& warning : warnings)
    {
        const auto [begin, end] = EditorRange(original, editor, warning.StartPos, warning.EndPos);
        TProblemMarks::TMark mark{begin, end, warning.Line, FromCp1250(warning.Text)};
        mark.ByteBegin = bytes(begin);
        mark.ByteEnd = bytes(end);
        marks.push_back(std::move(mark));
    }
    return marks;
}

// The whole check, on any thread: it uses only its own copies.
std::vector<TProblemMarks::TMark> CheckText(const std::u16string& editorText, const TKnownNames& known)
{
    const std::string builderText = ProgramTextForBuilder(SplitProgramLines(editorText));
    TTolmoParser parser;
    TTolmoProgram program;
    if (!parser.Parse(builderText, program, StandardPredefinedFunctions()))
        return {};
    return MarksOf(FindNameWarnings(program, known, builderText), editorText, builderText);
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
        ++FGeneration;
        FTimer->start();
    });
    connect(FEditor, &TTolmoCodeEditor::hoverPosition, this, &TProblemMarks::ShowToolTip);
    connect(FEditor, &TTolmoCodeEditor::hoverLeft, this, [] { QToolTip::hideText(); });
}

TProblemMarks::~TProblemMarks()
{
    // The worker's answer, posted to this object, goes with it.
    if (FWorker.joinable())
        FWorker.join();
}

void TProblemMarks::Refresh()
{
    FTimer->stop();
    if (FWorker.joinable())
    {
        FCheckAgain = true;
        return;
    }
    StartCheck();
}

void TProblemMarks::StartCheck()
{
    FCheckAgain = false;
    const unsigned generation = FGeneration;
    FWorker = std::thread([this, generation, text = FEditor->text().toStdU16String(),
                           known = FKnown ? FKnown() : TKnownNames()] {
        std::vector<TMark> marks = CheckText(text, known);
        QMetaObject::invokeMethod(
            this,
            [this, generation, marks = std::move(marks), thread = std::this_thread::get_id()]() mutable {
                CheckDone(generation, std::move(marks), thread);
            },
            Qt::QueuedConnection);
    });
}

void TProblemMarks::CheckDone(unsigned generation, std::vector<TMark> marks, std::thread::id thread)
{
    FWorker.join();
    if (generation == FGeneration)
    {
        FMarks = std::move(marks);
        FLastCheckThread = thread;
        Underline();
    }
    else if (FCheckAgain || !FTimer->isActive())
    {
        // The text changed under the check and no later check is on its way: look again.
        StartCheck();
    }
}

void TProblemMarks::ShowWarnings(const std::vector<TNameWarning>& warnings, const std::string& builderText)
{
    // A check of the same text still under way will only say the same again.
    FTimer->stop();
    FMarks = MarksOf(warnings, FEditor->text().toStdU16String(), builderText);
    FLastCheckThread = std::this_thread::get_id();
    Underline();
}

void TProblemMarks::Underline()
{
    FEditor->SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(WarningIndicator));
    FEditor->SendScintilla(QsciScintilla::SCI_INDICATORCLEARRANGE, 0UL,
                           static_cast<long>(FEditor->SendScintilla(QsciScintilla::SCI_GETLENGTH)));
    FUnderlined = 0;
    FUnderlinedGeneration = FGeneration;
    UnderlineMore();
}

void TProblemMarks::UnderlineMore()
{
    // The text changed under the marks: the check that follows will underline it anew.
    if (FUnderlinedGeneration != FGeneration)
        return;
    const size_t end = std::min(FMarks.size(), FUnderlined + UnderlineSlice);
    for (; FUnderlined < end; ++FUnderlined)
    {
        const TMark& mark = FMarks[FUnderlined];
        FEditor->SendScintilla(QsciScintilla::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(mark.ByteBegin),
                               mark.ByteEnd - mark.ByteBegin);
    }
    // Thousands of words are underlined a slice at a time, so typing goes on in between.
    if (FUnderlined < FMarks.size())
        QTimer::singleShot(0, this, &TProblemMarks::UnderlineMore);
    else
        emit marksShown();
}

QString TProblemMarks::TextAt(int charOffset) const
{
    // The marks follow the text: the last one that begins at or before the offset.
    const auto after = std::upper_bound(FMarks.begin(), FMarks.end(), charOffset,
                                        [](int offset, const TMark& mark) { return offset < mark.Begin; });
    if (after == FMarks.begin())
        return QString();
    const TMark& mark = *std::prev(after);
    return charOffset < mark.End ? mark.Text : QString();
}

QString TProblemMarks::WarningsText(int maxLines) const
{
    QStringList lines;
    for (const TMark& mark : FMarks)
    {
        if (lines.size() == maxLines)
        {
            lines << QStringLiteral("… i jeszcze %1.").arg(FMarks.size() - static_cast<size_t>(maxLines));
            break;
        }
        lines << QStringLiteral("linia %1: %2").arg(mark.Line).arg(mark.Text);
    }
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
        const std::u16string text = FEditor->text().toStdU16String();
        FErrorRange = EditorRange(TOriginalPositions(builderText), TEditorOffsets(text), hint.StartPos, hint.EndPos);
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
