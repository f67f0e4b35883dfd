#pragma once

#include "hints/NameWarnings.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QTimer;
class TTolmoCodeEditor;
class TTolmoParser;

// The marks of problems in the program editor: a wavy underline under every word a run would
// skip (shown a moment after typing stops, explained in a tool tip when the mouse rests on it)
// and a box around the token at which a build stopped.
class TProblemMarks : public QObject
{
    Q_OBJECT

public:
    // Names the program may use besides its own and the built-in ones, asked for at every check.
    using TKnownNamesSource = std::function<TKnownNames()>;

    TProblemMarks(TTolmoCodeEditor* editor, TKnownNamesSource known);

    // How long typing must pause before the words are checked.
    static constexpr int DelayMs = 500;

    // One underlined word: editor character offsets (from 0, end excluded) and its explanation.
    struct TMark
    {
        int Begin = 0;
        int End = 0;
        int Line = 0;
        QString Text;
    };
    // Checks the editor's text now (the delay's end does the same).
    void Refresh();
    const std::vector<TMark>& Marks() const { return FMarks; }
    // The explanation of the underlined word at a character offset, or "".
    QString TextAt(int charOffset) const;
    // "linia N: TEXT" for each mark, one per line; "" when there is none.
    QString WarningsText() const;

    // Boxes the token of the builder's first error (the unclosed bracket or OTO when the text
    // ended too early); answers the line to mark, or the error's own line when no token is known.
    int MarkBuildError(const TTolmoParser& parser, const std::string& builderText);
    void ClearBuildError();
    // The boxed token as editor character offsets (from 0, end excluded); empty when none.
    std::pair<int, int> BuildErrorRange() const { return FErrorRange; }

private:
    void Underline();
    void ShowToolTip(int charOffset, QPoint globalPos);

    TTolmoCodeEditor* FEditor;
    TKnownNamesSource FKnown;
    QTimer* FTimer;
    std::vector<TMark> FMarks;
    std::pair<int, int> FErrorRange{0, 0};
};
