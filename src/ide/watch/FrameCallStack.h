#pragma once

#include "interpreter/TolmoCallStack.h"
#include "watch/StoreBinding.h"

#include <QWidget>

class QTreeWidget;
class TPanelRefresh;

// "Stos wywołań": the frames of the active file's run, bottom to top, each with its variables as
// child rows.
class TFrameCallStack : public QWidget
{
    Q_OBJECT

public:
    enum TColumn
    {
        cstColNumerLinii,
        cstColNazwa,
        cstColParametry,
        cstColPowtorzenia,
        cstColID,
        cstColTylkoNumerLini,
        cstColumnCount
    };

    explicit TFrameCallStack(QWidget* parent = nullptr);

    // Binds the panel to a call stack (nil empties it); the stack must stay alive until the panel
    // is bound to another one or to nil.
    void AttachCallStack(TTolmoCallStack* callStack);
    TTolmoCallStack* CallStack() const { return FBinding.Store(); }
    TPanelRefresh& Refresh() { return *FRefresh; }

    QTreeWidget* callstackTree = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Rebuild();
    // The two text columns share the width left by the fixed ones, as 129 : 113.
    void FitColumns();

    TStoreBinding<TTolmoCallStack> FBinding;
    TPanelRefresh* FRefresh = nullptr;
};
