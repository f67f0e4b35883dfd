/*
 * Shows the bound breakpoint list as a table of line text, a hidden index column and an editable
 * name, rebuilt whole by both of the binding's callbacks. Rebuild fills the rows from
 * BreakpointRows while FFilling is set, so the itemChanged signals that setItem fires are ignored.
 * A real edit of a name cell reaches NameEdited, which reads the row's hidden index and renames
 * that breakpoint in the store. Text passes between the store and Qt through code page 1250
 * conversions.
 */
#include "ide/watch/FrameBreakPoints.h"

#include "ide/text/QtText.h"
#include "ide/watch/QtTextMeasure.h"
#include "ide/watch/WatchPanelLook.h"
#include "watch/PanelRows.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

TFrameBreakPoints::TFrameBreakPoints(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TFrameBreakPoints"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The table starts with no rows; Rebuild sets the count from the store.
    breakpointsTV = new QTableWidget(0, colCount, this);
    breakpointsTV->setObjectName(QStringLiteral("breakpointsTV"));
    breakpointsTV->setHorizontalHeaderLabels({QStringLiteral("Numer lini"), QString(), QStringLiteral("Nazwa przerwania")});
    // The index column only carries each row's breakpoint index for NameEdited, so the pupil never
    // sees it.
    breakpointsTV->setColumnHidden(colIndex, true);
    breakpointsTV->setColumnWidth(colLine, 151);
    breakpointsTV->setColumnWidth(colName, 169);
    breakpointsTV->horizontalHeader()->setStretchLastSection(true);
    breakpointsTV->horizontalHeader()->setSectionsMovable(false);
    breakpointsTV->verticalHeader()->hide();
    breakpointsTV->setSortingEnabled(false);
    // Any key on a selected cell starts an edit; Rebuild makes the line and index cells read-only,
    // so only names can be edited.
    breakpointsTV->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                   | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    WatchPanelLook::Apply(breakpointsTV);
    layout->addWidget(breakpointsTV);
    // itemChanged also fires while Rebuild sets items, which is why NameEdited checks FFilling
    // first.
    connect(breakpointsTV, &QTableWidget::itemChanged, this, &TFrameBreakPoints::NameEdited);
}

void TFrameBreakPoints::AttachBreakpoints(TTolmoBreakpoints* breakpoints)
{
    // Breakpoints change only by the pupil's hand, never during a step: no gate is needed.
    FBinding.Attach(breakpoints, [this] { Rebuild(); }, [this] { Rebuild(); });
}

void TFrameBreakPoints::Rebuild()
{
    const std::vector<TBreakpointRow> rows = BreakpointRows(FBinding.Store());
    FFilling = true;
    breakpointsTV->setUpdatesEnabled(false);
    // Dropping to zero rows first deletes every old item, so no stale cell survives into the new
    // rows.
    breakpointsTV->setRowCount(0);
    breakpointsTV->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    {
        const TBreakpointRow& row = rows[static_cast<size_t>(r)];
        auto* line = new QTableWidgetItem(FromCp1250(row.LineText));
        line->setFlags(line->flags() & ~Qt::ItemIsEditable);
        auto* index = new QTableWidgetItem(QString::number(row.Index));
        index->setFlags(index->flags() & ~Qt::ItemIsEditable);
        breakpointsTV->setItem(r, colLine, line);
        breakpointsTV->setItem(r, colIndex, index);
        breakpointsTV->setItem(r, colName, new QTableWidgetItem(FromCp1250(row.Name)));
    }
    breakpointsTV->setUpdatesEnabled(true);
    FFilling = false;
}

void TFrameBreakPoints::NameEdited(QTableWidgetItem* item)
{
    // Fills and edits outside the name column are ignored.
    if (FFilling || !item || item->column() != colName)
        return;
    const QTableWidgetItem* index = breakpointsTV->item(item->row(), colIndex);
    if (!index)
        return;
    // The index text was written by QString::number in Rebuild, so toInt reads the same number
    // back; the name goes back to code page 1250 for the store.
    RenameBreakpoint(FBinding.Store(), index->text().toInt(), ToCp1250(item->text()));
}
