#pragma once

#include "interpreter/TolmoBreakpoints.h"

#include <QPointer>

class TTolmoCodeEditor;

// A breakpoint's line as the editor's margin mark shows it; the mark moves with the text.
// Once the editor or the mark is gone the breakpoint marks no line (-1).
class TTolmoGutterMark : public ITolmoLineMark
{
public:
    TTolmoGutterMark(TTolmoCodeEditor* editor, int handle);

    int Line() const override;
    int Handle() const { return MarkHandle; }

private:
    QPointer<TTolmoCodeEditor> Editor;
    int MarkHandle;
};
