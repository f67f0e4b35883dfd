#pragma once

#include <QList>
#include <QToolBar>

#include <vector>

class QAction;

// A tool bar that, when its buttons do not fit its width, lets them show icons only, one group
// after another, and gives the captions back once there is room again; their tool tips keep the
// captions. Buttons in no group (the main ones) always keep their captions. Short of room with
// icons only, the icons get smaller, down to kSmallestIcon pixels, and grow back to the size asked
// for once there is room. Whatever still does not fit is in the "»" menu, which lists actions
// only: every item of this bar is an action, the ones with a drop-down carry their menu. A bar put
// in a strip (InStrip) has no "»" menu: the strip scrolls sideways instead.
class TFittingToolBar : public QToolBar
{
    Q_OBJECT

public:
    explicit TFittingToolBar(const QString& title, QWidget* parent = nullptr);

    // The bar in a strip of its height that scrolls sideways when the bar, with every group
    // compacted, is still wider than the room: every button stays a button with its caption.
    static QWidget* InStrip(QToolBar* bar);

    // The next group of buttons to lose its captions when the bar is short of room.
    void AddCompactingGroup(const QList<QAction*>& actions);
    // How many of the groups show icons only now.
    int CompactedGroups() const { return FCompacted; }
    static constexpr int kSmallestIcon = 16;
    QSize WantedIconSize() const { return FWantedIcons; }

protected:
    bool event(QEvent* event) override;

private:
    friend class TToolBarStrip;
    void Fit();
    bool Fits();
    // The width the bar has to show its buttons in: its own, or its strip's.
    int Room() const;
    // In a strip: the bar's least width, all of its buttons when they do not fit the room.
    void AskForRoom();
    void Compact(int groups);
    // Icons of this side, never above the size asked for.
    void SetIconSide(int side);

    std::vector<QList<QAction*>> FGroups;
    int FCompacted = 0;
    bool FFitting = false;
    // The icon size the window asked for; the bar shows smaller ones only while short of room.
    QSize FWantedIcons;
    // The strip the bar scrolls in, if any.
    QWidget* FStrip = nullptr;
};
