#pragma once

#include <QList>
#include <QToolBar>

#include <vector>

class QAction;

// A tool bar that, when its buttons do not fit its width, lets them show icons only, one group
// after another, and gives the captions back once there is room again; their tool tips keep the
// captions. Short of room with icons only, the icons get smaller, down to kSmallestIcon pixels,
// and grow back to the size asked for once there is room. Whatever still does not fit is in the "»" menu, which lists actions only: every item
// of this bar is an action, the ones with a drop-down carry their menu.
class TFittingToolBar : public QToolBar
{
    Q_OBJECT

public:
    explicit TFittingToolBar(const QString& title, QWidget* parent = nullptr);

    // The next group of buttons to lose its captions when the bar is short of room.
    void AddCompactingGroup(const QList<QAction*>& actions);
    // How many of the groups show icons only now.
    int CompactedGroups() const { return FCompacted; }
    static constexpr int kSmallestIcon = 16;
    QSize WantedIconSize() const { return FWantedIcons; }

protected:
    bool event(QEvent* event) override;

private:
    void Fit();
    bool Fits();
    void Compact(int groups);
    // Icons of this side, never above the size asked for.
    void SetIconSide(int side);

    std::vector<QList<QAction*>> FGroups;
    int FCompacted = 0;
    bool FFitting = false;
    // The icon size the window asked for; the bar shows smaller ones only while short of room.
    QSize FWantedIcons;
};
