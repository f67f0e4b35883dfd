#pragma once

#include "interpreter/TolmoMemoryManager.h"
#include "watch/StoreBinding.h"

#include <QWidget>

class QTreeWidget;
class TPanelRefresh;

// "Pamięć i zmienne": the global variables of the active file's project.
class TFrameMemory : public QWidget
{
    Q_OBJECT

public:
    enum TColumn
    {
        colName,
        colValue,
        // Kept for stored layouts; always empty and hidden.
        colHiddenFirst,
        colCount = colHiddenFirst + 4
    };

    explicit TFrameMemory(QWidget* parent = nullptr);

    // Binds the panel to a project's memory (nil empties it); the memory must stay alive until
    // the panel is bound to another one or to nil.
    void AttachMemory(TTolmoMemoryManager* memory);
    TTolmoMemoryManager* Memory() const { return FBinding.Store(); }
    TPanelRefresh& Refresh() { return *FRefresh; }

    QTreeWidget* memoryTree = nullptr;

private:
    void Rebuild();

    TStoreBinding<TTolmoMemoryManager> FBinding;
    TPanelRefresh* FRefresh = nullptr;
};
