/*
 * Gives a debug panel's item view its row colours and row-wise selection. It uses the pale green
 * pair on a normal desktop, and the colours of the active high-contrast scheme otherwise.
 */
#include "ide/watch/WatchPanelLook.h"

#include "ide/colours/DesktopContrast.h"

#include <QAbstractItemView>
#include <QPalette>

namespace WatchPanelLook {

void Apply(QAbstractItemView* view)
{
    QPalette palette = view->palette();
    const TContrastScheme scheme = DesktopContrastScheme();
    // Only the active and inactive groups are set, so the rows keep their colours when the window
    // loses focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    {
        if (scheme == TContrastScheme::Normal)
        {
            palette.setColor(group, QPalette::Base, EvenRow);
            palette.setColor(group, QPalette::AlternateBase, OddRow);
            continue;
        }
        const TContrastLook& look = HighContrastLook(scheme);
        palette.setColor(group, QPalette::Base, ToQColor(look.EvenRow));
        palette.setColor(group, QPalette::AlternateBase, ToQColor(look.OddRow));
        palette.setColor(group, QPalette::Text, ToQColor(look.RowText));
        palette.setColor(group, QPalette::Highlight, ToQColor(look.SelectionPaper));
        palette.setColor(group, QPalette::HighlightedText, ToQColor(look.SelectionText));
    }
    view->setPalette(palette);
    view->setAlternatingRowColors(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
}

} // namespace WatchPanelLook
