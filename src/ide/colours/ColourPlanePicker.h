#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <array>

// A painted colour picker: a plane over two components of a colour model and a bar at its right
// for the third. Dragging in either picks, and so do the keys: the arrows move on the plane,
// Page Up and Page Down along the bar (with Shift one step at a time); SetColour only shows a
// colour, without a signal.
class TColourPlanePicker : public QWidget
{
    Q_OBJECT

public:
    enum TModel
    {
        Hsl,
        Hsv,
    };
    // Components: hue 0..359, saturation 0..255, lightness (HSL) or value (HSV) 0..255.
    enum TComponent
    {
        Hue = 0,
        Saturation = 1,
        Lightness = 2,
    };
    static constexpr int BarWidth = 18;
    static constexpr int Gap = 6;

    TColourPlanePicker(TModel model, TComponent x, TComponent y, TComponent bar, QWidget* parent = nullptr);

    void SetColour(const QColor& colour);
    QColor Colour() const;
    // Picks as a click there does (widget coordinates).
    void PickAt(QPoint point);

    QSize sizeHint() const override { return {240, 180}; }

signals:
    void colourChanged(QColor colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect PlaneRect() const;
    QRect BarRect() const;
    QColor ColourOf(int hue, int saturation, int lightness) const;
    static int Maximum(TComponent component) { return component == Hue ? 359 : 255; }
    // The colour at a point of the plane or the bar, with the other components as they are.
    std::array<int, 3> ComponentsAt(QPoint point, bool inBar) const;
    void RebuildImages();
    QString HintAt(QPoint point) const;
    // Moves one component by delta, within its range, and picks the colour.
    void Step(TComponent component, int delta);

    TModel FModel;
    TComponent FX;
    TComponent FY;
    TComponent FBar;
    std::array<int, 3> FValues{0, 0, 255};
    QImage FPlane;
    QImage FBarImage;
    int FDragging = 0; // 0 none, 1 plane, 2 bar
};
