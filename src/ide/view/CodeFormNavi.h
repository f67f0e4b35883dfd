#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <array>
#include <optional>

#include "graphics/NavigatorBar.h"

// The navigator bar at the left edge of the drawing panel: a pad that turns the view, a pad
// that moves it and a slider for its distance. It only reports what the user does; the view
// decides what a report means.
class TFrameCodeFormNavi : public QWidget
{
    Q_OBJECT

public:
    explicit TFrameCodeFormNavi(QWidget* parent = nullptr);

    // The slider's value and range, as the view's zoom after every change.
    void SetZoomRange(int value, int minimum, int maximum);
    void SetRepeatInterval(int ms);
    int RepeatInterval() const { return RepeatTimer.interval(); }

    // The whole bar drawn bigger by the percent (projector mode); 100 is its own size.
    void SetScale(int percent);
    qreal Scale() const { return FScale; }

    const TNavigatorBarState& State() const { return Bar; }
    QSize sizeHint() const override;

signals:
    // kind: nkRotationPad, nkMovePad or nkZoomSlider; count: repeat ticks since the press;
    // value: the slider value; direction: ndUp .. ndLeft for the pads, 0 for the slider.
    void navigate(int kind, int count, int value, int direction);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The twelve pictures of the bar, painted in code.
    enum TImage
    {
        imBackground,
        imTrack,
        imKnob,
        imKnobPressed,
        imRotationUp, // then right, down, left; then the move pad's four
        imCount = imRotationUp + 8,
    };

    void TimerTick();
    void Send(const std::optional<TNavigatorReport>& report);
    void FollowTimer();
    void MakeImages();
    // The bar's own coordinates, which the pads and the slider are laid out in.
    int BarHeight() const;
    QPoint BarPoint(const QPointF& widgetPoint) const;

    TNavigatorBarState Bar;
    QTimer RepeatTimer;
    std::array<QPixmap, imCount> Images;
    qreal ImagesRatio = 0;
    qreal FScale = 1.0;
};
