#include "ide/watch/WatchPanelLook.h"

#include <QAbstractItemView>
#include <QPalette>

namespace WatchPanelLook {

void Apply(QAbstractItemView* view)
{
    QPalette palette = view->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    {
        palette.setColor(group, QPalette::Base, EvenRow);
        palette.setColor(group, QPalette::AlternateBase, OddRow);
    }
    view->setPalette(palette);
    view->setAlternatingRowColors(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
}

} // namespace WatchPanelLook
