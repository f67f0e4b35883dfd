/*
 * Asks the editor where the mark with this handle now stands, so the line follows edits.
 */
#include "ide/code/GutterMark.h"

#include "ide/code/TolmoCodeEditor.h"

TTolmoGutterMark::TTolmoGutterMark(TTolmoCodeEditor* editor, int handle)
    : Editor(editor)
    , MarkHandle(handle)
{
}

int TTolmoGutterMark::Line() const
{
    return Editor ? Editor->MarkLine(MarkHandle) : -1;
}
