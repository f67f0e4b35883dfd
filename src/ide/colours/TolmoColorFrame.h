#pragma once

#include "colours/ColourSelection.h"

#include <QWidget>

class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TColourPlanePicker;

// The body of "Wybór koloru": the named colours as a list with swatches, four painted pickers
// (HSL, an HSL plane beside an HSV one, SLH), a colour taken from the screen, the preview and the
// name, "Hex" and "RGB" fields. The choice itself is the core's TTolmoColourSelection; this frame
// shows it and keeps the controls in step.
class TTolmoColorFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TTolmoColorFrame(QWidget* parent = nullptr);

    // Makes every control but the source show the colour.
    void SetColour(TColourRef colour, TColourSource source, QWidget* sourceWidget = nullptr);
    // The colour of the screen's pixel at a global position, chosen as the screen picker does.
    void PickScreenColourAt(QPoint globalPosition);
    // "Kolor z ekranu": the next click anywhere on the screen picks that pixel's colour.
    void StartScreenPick();
    bool IsPickingFromScreen() const { return FPickingFromScreen; }

    const TTolmoColourSelection& Selection() const { return FSelection; }

    QTabWidget* pcColours = nullptr;
    QListWidget* ColorList = nullptr;
    TColourPlanePicker* HSLColorPicker = nullptr;
    TColourPlanePicker* HSLRingPicker = nullptr;
    TColourPlanePicker* HSVColorPicker = nullptr;
    TColourPlanePicker* SLHColorPicker = nullptr;
    QFrame* colorView1 = nullptr;
    QLineEdit* edNazwa = nullptr;
    QLineEdit* edHex = nullptr;
    QLineEdit* edRGB = nullptr;
    QPushButton* btnSelectFromScreen = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitColourList();
    void StopScreenPick();
    void ListSelectionChanged();
    // SetColour; listRow is the list entry the pupil picked, whose name is kept (-1: by value).
    void ShowColour(TColourRef colour, TColourSource source, QWidget* sourceWidget, int listRow);
    void FitListColumns();

    TTolmoColourSelection FSelection;
    // Set while the controls are being set, whose change signals must not come back here.
    bool Updating = false;
    bool FPickingFromScreen = false;
};
