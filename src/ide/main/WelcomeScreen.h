#pragma once

#include "examples/ExampleList.h"

#include <QRect>
#include <QWidget>

#include <string>
#include <vector>

class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// The welcome panel shown while nothing is open: "new program", "open program" and the tree of
// example programs. It only reports the pupil's choice; the main window acts on it.
class TWelcomeScreen : public QWidget
{
    Q_OBJECT

public:
    // What the pointer is over; also what choice() reports for the first two.
    enum THover : int
    {
        hvNone = 0,
        hvNewFile = 1,
        hvOpenFile = 2,
        hvExamples = 3,
    };
    enum TChoice : int
    {
        chNewFile = 0,
        chOpenFile = 1,
        chExample = 2,
    };

    explicit TWelcomeScreen(QWidget* parent = nullptr);

    // Scans the example folder ("Przykłady" beside the program, UTF-8 path) into tlExamples.
    void FillExamples(const std::string& folder);
    void SetExamples(const std::vector<TExampleEntry>& entries);

    int HoverState() const { return hover_; }
    QTreeWidget* Examples() const { return tlExamples; }
    // The tile of "new program" (hvNewFile) or "open a program" (hvOpenFile): it takes the focus
    // from Tab, shows it with a frame, and Enter or Space chooses it.
    QWidget* Tile(int hover) const;

    // Everything drawn this much bigger, in percent (projector mode); 100 normally.
    void SetScale(int percent);
    int Scale() const { return scale_; }

    // The hover state at a point of a welcome screen of the given height.
    static int HoverStateAt(QPoint point, int height);
    // The rectangle of hover state 1 or 2 (the clickable option areas).
    static QRect OptionRect(int hover);

signals:
    // kind 0: new program, 1: open a program, 2: the example at path.
    void choice(int kind, const QString& path);
    // The screen took another size for a new scale; its owner makes room for it.
    void scaleChanged(int percent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetHover(int hover);
    void ChooseExample(QTreeWidgetItem* item);
    // A point of the widget in the coordinates of the drawing at 100 %.
    QPoint Unscaled(QPoint point) const;
    QRect Scaled(const QRect& rect) const;
    void PlaceChildren();

    QWidget* tiles_[2] = {nullptr, nullptr};
    QTreeWidget* tlExamples = nullptr;
    int scale_ = 100;
    QTimer* repaintTimer_ = nullptr;
    int hover_ = hvNone;
};
