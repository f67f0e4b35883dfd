/*
 * Recolours an editor and its lexer from the look of a high-contrast scheme; for Normal it returns
 * at once and changes nothing, so it never undoes an earlier high-contrast look.
 */
#include "ide/code/EditorContrast.h"

#include "ide/code/TolmoCodeEditor.h"
#include "ide/code/TolmoLexer.h"
#include "ide/colours/DesktopContrast.h"

#include <Qsci/qscilexer.h>

void ApplyContrastLook(TTolmoCodeEditor& editor, TContrastScheme scheme)
{
    if (scheme == TContrastScheme::Normal)
        return;
    const TContrastLook& look = HighContrastLook(scheme);
    // An editor without a lexer skips the program colouring but still gets all the editor-wide
    // colours below.
    if (QsciLexer* lexer = editor.lexer()) {
        lexer->setDefaultPaper(ToQColor(look.Paper));
        // Without a style number the paper is set for every style, so no style keeps the normal
        // background on the contrast paper.
        lexer->setPaper(ToQColor(look.Paper)); // every style
        lexer->setDefaultColor(ToQColor(look.Text));
        // Only these five styles get their own text colour here; any other lexer style is not set
        // by this list.
        const std::pair<int, uint32_t> styles[] = {
            {TTolmoLexer::Default, look.Text},   {TTolmoLexer::Comment, look.Comment},
            {TTolmoLexer::Keyword, look.Keyword}, {TTolmoLexer::Number, look.Number},
            {TTolmoLexer::String, look.String},
        };
        for (const auto& [style, colour] : styles)
            lexer->setColor(ToQColor(colour), style);
    }
    editor.setPaper(ToQColor(look.Paper));
    editor.setColor(ToQColor(look.Text));
    editor.setMarginsBackgroundColor(ToQColor(look.MarginPaper));
    editor.setMarginsForegroundColor(ToQColor(look.MarginText));
    editor.setSelectionBackgroundColor(ToQColor(look.SelectionPaper));
    editor.setSelectionForegroundColor(ToQColor(look.SelectionText));
    editor.setCaretForegroundColor(ToQColor(look.Caret));
    // The line marks carry their own paper and text colours, so they need the scheme's colours as
    // well as the editor itself.
    editor.SetLineMarkLook(TTolmoCodeEditor::TLineMark::Current, ToQColor(look.CurrentLinePaper),
                           ToQColor(look.CurrentLineText));
    editor.SetLineMarkLook(TTolmoCodeEditor::TLineMark::Error, ToQColor(look.ErrorLinePaper),
                           ToQColor(look.ErrorLineText));
    editor.SetLineMarkLook(TTolmoCodeEditor::TLineMark::Highlight, ToQColor(look.HighlightPaper),
                           ToQColor(look.HighlightText));
}
