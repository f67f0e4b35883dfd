#pragma once

#include "interpreter/TolmoBreakpoints.h"
#include "watch/StoreBinding.h"

#include <QWidget>

class QTableWidget;
class QTableWidgetItem;

// "Punkty przerwania i analizy": the active file's breakpoints, each with a name the pupil edits
// in place.
class TFrameBreakPoints : public QWidget
{
    Q_OBJECT

public:
    enum TColumn
    {
        colLine,
        colIndex,
        colName,
        colCount
    };

    explicit TFrameBreakPoints(QWidget* parent = nullptr);

    // Binds the panel to a breakpoint list (nil empties it); the list must stay alive until the
    // panel is bound to another one or to nil.
    void AttachBreakpoints(TTolmoBreakpoints* breakpoints);
    TTolmoBreakpoints* Breakpoints() const { return FBinding.Store(); }

    QTableWidget* breakpointsTV = nullptr;

private:
    void Rebuild();
    void NameEdited(QTableWidgetItem* item);

    TStoreBinding<TTolmoBreakpoints> FBinding;
    // Set while the rows are made, so that filling a cell is not taken for an edit.
    bool FFilling = false;
};
