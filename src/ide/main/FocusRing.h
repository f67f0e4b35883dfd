#pragma once

#include <QPointer>
#include <QWidget>

class QTimer;

// A frame around the part of the window the keys go to, once Ctrl+F6 has moved them there: a
// drawing, a list or a table shows no caret of its own. It lies over the part's edge, lets the
// mouse through, follows the part while it moves and goes when the focus leaves it.
class TFocusRing : public QWidget
{
    Q_OBJECT

public:
    explicit TFocusRing(QWidget* window);

    // Frames place (a widget of the window) until the focus leaves it.
    void Frame(QWidget* place);
    QWidget* Place() const { return FPlace; }
    // The width of the frame, growing with the projector's texts.
    int FrameWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Follow();
    void FocusMoved(QWidget* now);

    QPointer<QWidget> FPlace;
    QTimer* FFollow = nullptr;
};
