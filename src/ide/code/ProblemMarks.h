#pragma once

#include "hints/NameWarnings.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class QTimer;
class TTolmoCodeEditor;
class TTolmoParser;

// The marks of problems in the program editor: a wavy underline under every word a run would
// skip (shown a moment after typing stops, explained in a tool tip when the mouse rests on it)
// and a box around the token at which a build stopped.
//
// The words are looked for on a worker thread over a copy of the text, so that a long program
// never holds up typing; the answer is shown only if the text has not changed since the copy.
class TProblemMarks : public QObject
{
    Q_OBJECT

public:
    // Names the program may use besides its own and the built-in ones, asked for at every check
    // on the window's thread; the answer must hold no reference to anything the window changes.
    using TKnownNamesSource = std::function<TKnownNames()>;

    TProblemMarks(TTolmoCodeEditor* editor, TKnownNamesSource known);
    ~TProblemMarks() override;

    // How long typing must pause before the words are checked.
    static constexpr int DelayMs = 500;

    // One underlined word: editor character offsets (from 0, end excluded), the same as byte
    // positions of the editor's document, and its explanation.
    struct TMark
    {
        int Begin = 0;
        int End = 0;
        int Line = 0;
        QString Text;
        long ByteBegin = 0;
        long ByteEnd = 0;
    };
    // Starts checking the editor's text on the worker (the delay's end does the same); when a
    // check is under way, another follows it.
    void Refresh();
    // Shows the warnings of a program just built from the editor's text (builderText).
    void ShowWarnings(const std::vector<TNameWarning>& warnings, const std::string& builderText);
    // Whether a check runs on the worker now.
    bool IsChecking() const { return FWorker.joinable(); }
    // The thread the latest shown check ran on.
    std::thread::id LastCheckThread() const { return FLastCheckThread; }
    const std::vector<TMark>& Marks() const { return FMarks; }
    // The explanation of the underlined word at a character offset, or "".
    QString TextAt(int charOffset) const;
    // "linia N: TEXT" for each mark, one per line, at most maxLines of them and then how many
    // more there are; "" when there is none.
    QString WarningsText(int maxLines = 10) const;

    // Boxes the token of the builder's first error (the unclosed bracket or OTO when the text
    // ended too early); answers the line to mark, or the error's own line when no token is known.
    int MarkBuildError(const TTolmoParser& parser, const std::string& builderText);
    void ClearBuildError();
    // The boxed token as editor character offsets (from 0, end excluded); empty when none.
    std::pair<int, int> BuildErrorRange() const { return FErrorRange; }

signals:
    // New marks are shown.
    void marksShown();

private:
    void StartCheck();
    void CheckDone(unsigned generation, std::vector<TMark> marks, std::thread::id thread);
    void Underline();
    void UnderlineMore();
    void ShowToolTip(int charOffset, QPoint globalPos);

    TTolmoCodeEditor* FEditor;
    TKnownNamesSource FKnown;
    QTimer* FTimer;
    std::vector<TMark> FMarks;
    std::pair<int, int> FErrorRange{0, 0};
    // Counts the edits: a check's answer is shown only for the text it was made from.
    unsigned FGeneration = 0;
    std::thread FWorker;
    // The text changed while the worker checked an older one.
    bool FCheckAgain = false;
    std::thread::id FLastCheckThread;
    // How many of the marks are underlined so far, and for which text.
    static constexpr size_t UnderlineSlice = 2000;
    size_t FUnderlined = 0;
    unsigned FUnderlinedGeneration = 0;
};
