/*
 * Lists the bound memory's rows as name/value pairs in a flat tree, rebuilt through TPanelRefresh
 * for changes the binding reports and at once on its other callback. The trailing hidden columns
 * are hidden here and never filled.
 */
#include "ide/watch/FrameMemory.h"

#include "ide/text/QtText.h"
#include "ide/watch/PanelRefresh.h"
#include "ide/watch/QtTextMeasure.h"
#include "ide/watch/WatchPanelLook.h"
#include "watch/PanelRows.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

TFrameMemory::TFrameMemory(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TFrameMemory"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    memoryTree = new QTreeWidget(this);
    memoryTree->setObjectName(QStringLiteral("memoryTree"));
    memoryTree->setColumnCount(colCount);
    memoryTree->setHeaderLabels({QStringLiteral("Nazwa zmiennej/obiektu"), QStringLiteral("Wartość")});
    // Hides the four columns from colHiddenFirst up to colCount.
    for (int column = colHiddenFirst; column < colCount; ++column)
        memoryTree->setColumnHidden(column, true);
    memoryTree->setColumnWidth(colName, 128);
    memoryTree->setColumnWidth(colValue, 190);
    // Rows have no children, so no expand decoration is drawn.
    memoryTree->setRootIsDecorated(false);
    // Rows grow with their values' lines.
    memoryTree->setUniformRowHeights(false);
    memoryTree->setWordWrap(false);
    WatchPanelLook::Apply(memoryTree);
    layout->addWidget(memoryTree);
    FRefresh = new TPanelRefresh([this] { Rebuild(); }, this);
}

void TFrameMemory::AttachMemory(TTolmoMemoryManager* memory)
{
    // Drops any change held back for the previous memory before binding the new one.
    FRefresh->Reset();
    FBinding.Attach(memory, [this] { FRefresh->Changed(); }, [this] { Rebuild(); });
}

void TFrameMemory::Rebuild()
{
    const std::vector<TMemoryRow> rows = MemoryRows(FBinding.Store());
    memoryTree->setUpdatesEnabled(false);
    memoryTree->clear();
    QList<QTreeWidgetItem*> items;
    for (const TMemoryRow& row : rows)
    {
        auto* item = new QTreeWidgetItem();
        item->setText(colName, FromCp1250(row.Name));
        item->setText(colValue, FromCp1250(row.Value));
        // Word wrap is off, so the tooltip shows the whole value when the column cuts it.
        item->setToolTip(colValue, item->text(colValue));
        items.append(item);
    }
    // All rows go in with one call while updates are off, so the tree repaints once.
    memoryTree->addTopLevelItems(items);
    memoryTree->setUpdatesEnabled(true);
}
