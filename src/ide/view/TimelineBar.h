#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QSlider;
class QTimer;
class QToolButton;

// "Oś czasu" under the 3D view once a run has ended or paused: a slider over the scene's items
// in the order they were made, a play button that replays the drawing at a chosen pace, and the
// arrow keys for one item back or forth. It only tells where it stands; the window shows it.
class TTimelineBar : public QWidget
{
    Q_OBJECT

public:
    // Time between two frames of the replay.
    static constexpr int kPlayIntervalMs = 40;

    explicit TTimelineBar(QWidget* parent = nullptr);

    // Shows the bar over items items, standing at the end, without telling of a move.
    void ShowItems(int items);
    // Hides the bar and stops the replay.
    void HideBar();
    // Items shown: 0 to ItemCount().
    int Position() const;
    int ItemCount() const;
    void SetPosition(int items);
    bool IsPlaying() const;
    // Items a second the chosen pace plays, for the scene's item count.
    double ItemsPerSecond() const;

    QSlider* slOsCzasu = nullptr;
    QToolButton* btnGraj = nullptr;
    QComboBox* cbTempo = nullptr;
    QLabel* lblPozycja = nullptr;

signals:
    // The first items items are to be shown (all of them at the end).
    void positionChanged(int items);

private:
    void TogglePlay();
    void PlayTick();
    void ShowPlaying(bool playing);

    QTimer* PlayTimer = nullptr;
    double PlayedItems = 0;
};
