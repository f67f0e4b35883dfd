#pragma once

#include <QColor>

class QAbstractItemView;

// The look the debug panels share: alternating pale green rows, or on a high-contrast desktop
// the rows of its high-contrast look.
namespace WatchPanelLook {

inline const QColor EvenRow(237, 255, 193);
inline const QColor OddRow(248, 255, 232);

void Apply(QAbstractItemView* view);

} // namespace WatchPanelLook
