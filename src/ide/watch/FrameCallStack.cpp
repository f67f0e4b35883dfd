/*
 * Shows the bound call stack as a tree: each frame is a top-level row of line, type, parameter and
 * repeat texts plus two hidden columns holding the frame index and the bare line number, and the
 * frame's variables hang under it as name/value child rows. Changes reported by the binding pass
 * through TPanelRefresh, which decides when Rebuild runs, while its other callback rebuilds at
 * once. An event filter on the viewport refits the two text columns on every resize, so no
 * horizontal scroll bar is needed.
 */
#include "ide/watch/FrameCallStack.h"

#include "ide/text/QtText.h"
#include "ide/watch/PanelRefresh.h"
#include "ide/watch/QtTextMeasure.h"
#include "ide/watch/WatchArtwork.h"
#include "ide/watch/WatchPanelLook.h"
#include "watch/PanelRows.h"

#include <QHeaderView>
#include <QEvent>
#include <QPixmap>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

TFrameCallStack::TFrameCallStack(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TFrameCallStack"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    callstackTree = new QTreeWidget(this);
    callstackTree->setObjectName(QStringLiteral("callstackTree"));
    callstackTree->setColumnCount(cstColumnCount);
    callstackTree->setHeaderLabels({QStringLiteral("Linia"), QStringLiteral("Typ"), QStringLiteral("Parametry"),
                                    QString(), QString(), QString()});
    // The repeat column has no header text; its heading is an icon with a tooltip.
    callstackTree->headerItem()->setIcon(cstColPowtorzenia, QIcon(QPixmap::fromImage(WatchArtwork::RepeatColumnSign())));
    callstackTree->headerItem()->setToolTip(cstColPowtorzenia, QStringLiteral("Powtórzenia"));
    // The two hidden columns only carry numbers per row and are never shown.
    callstackTree->setColumnHidden(cstColID, true);
    callstackTree->setColumnHidden(cstColTylkoNumerLini, true);
    QHeaderView* header = callstackTree->header();
    header->setStretchLastSection(false);
    // Fixed mode stops the header from changing widths itself; FitColumns sets the two text
    // columns.
    header->setSectionResizeMode(cstColNumerLinii, QHeaderView::Fixed);
    header->setSectionResizeMode(cstColNazwa, QHeaderView::Fixed);
    header->setSectionResizeMode(cstColParametry, QHeaderView::Fixed);
    header->setSectionResizeMode(cstColPowtorzenia, QHeaderView::Fixed);
    // The line and repeat columns stay at 50 and 25, the widths FitColumns subtracts from the
    // viewport.
    callstackTree->setColumnWidth(cstColNumerLinii, 50);
    callstackTree->setColumnWidth(cstColNazwa, 129);
    callstackTree->setColumnWidth(cstColParametry, 113);
    callstackTree->setColumnWidth(cstColPowtorzenia, 25);
    callstackTree->setUniformRowHeights(true);
    WatchPanelLook::Apply(callstackTree);
    // The columns are always fitted to the width.
    callstackTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The filter watches the viewport rather than the tree, because the viewport's width is what
    // the columns must fill.
    callstackTree->viewport()->installEventFilter(this);
    layout->addWidget(callstackTree);
    FRefresh = new TPanelRefresh([this] { Rebuild(); }, this);
}

bool TFrameCallStack::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == callstackTree->viewport() && event->type() == QEvent::Resize)
        FitColumns();
    // The event is always passed on, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void TFrameCallStack::FitColumns()
{
    constexpr int typeShare = 129;
    constexpr int paramsShare = 113;
    // Example: a 317-pixel viewport leaves 242, giving 242*129/242 = 129 and 113; a 100-pixel one
    // leaves 25, raised to 80, giving 42 and 38.
    const int free = std::max(callstackTree->viewport()->width() - 50 - 25, 2 * 40);
    const int type = free * typeShare / (typeShare + paramsShare);
    callstackTree->setColumnWidth(cstColNazwa, type);
    // The parameters column takes the remainder, so integer rounding never leaves a gap.
    callstackTree->setColumnWidth(cstColParametry, free - type);
}

void TFrameCallStack::AttachCallStack(TTolmoCallStack* callStack)
{
    // Drops any change held back for the previous stack, so its timer cannot rebuild against the
    // new binding.
    FRefresh->Reset();
    FBinding.Attach(callStack, [this] { FRefresh->Changed(); }, [this] { Rebuild(); });
}

void TFrameCallStack::Rebuild()
{
    // The rows are read from the stack as it stands now and keep only texts: nothing of the
    // program is held between two rebuilds.
    const std::vector<TCallStackRow> rows = CallStackRows(FBinding.Store());
    callstackTree->setUpdatesEnabled(false);
    // Clearing deletes the old items, so nothing from the previous rebuild is kept.
    callstackTree->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const TCallStackRow& row : rows)
    {
        auto* item = new QTreeWidgetItem();
        item->setText(cstColNumerLinii, FromCp1250(row.LineText));
        item->setText(cstColNazwa, FromCp1250(row.TypeText));
        item->setText(cstColParametry, FromCp1250(row.ParamsText));
        item->setText(cstColPowtorzenia, FromCp1250(row.RepeatText));
        item->setText(cstColID, QString::number(row.FrameIndex));
        item->setText(cstColTylkoNumerLini, QString::number(row.Line));
        for (const TCallStackVariableRow& variable : row.Variables)
        {
            auto* child = new QTreeWidgetItem(item);
            child->setText(cstColNazwa, FromCp1250(variable.Name));
            child->setText(cstColParametry, FromCp1250(variable.Value));
        }
        items.append(item);
    }
    // All frames are added in one call while updates are off, so the tree repaints once.
    callstackTree->addTopLevelItems(items);
    callstackTree->setUpdatesEnabled(true);
}
