#pragma once

#include <QWidget>

// The splash window shown while the IDE starts: borderless, 467 x 275, always on top, centred
// on the screen; it closes itself after CloseAfterMs and is deleted on closing.
class TFormStartup : public QWidget
{
    Q_OBJECT

public:
    static constexpr int CloseAfterMs = 800;

    explicit TFormStartup(QWidget* parent = nullptr);

    // Creates, centres and shows the splash and starts its timer; the window deletes itself.
    static TFormStartup* ShowSplash();

protected:
    void paintEvent(QPaintEvent* event) override;
};
