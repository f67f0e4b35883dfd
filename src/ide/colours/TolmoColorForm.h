#pragma once

#include "colours/ColourSelection.h"

#include <QDialog>

class QPushButton;
class TTolmoColorFrame;

// "Wybór koloru": the colour frame with "Wybierz" and "Anuluj".
class TTolmoColorForm : public QDialog
{
    Q_OBJECT

public:
    explicit TTolmoColorForm(QWidget* parent = nullptr);

    // Shows the dialog modally with the initial colour (channels 0..1) chosen.
    static TTolmoSelectColorResult SelectColour(QWidget* parent, double red, double green, double blue);
    // "Wstaw kolor ...": the text to type at the caret for a colour chosen starting from the
    // given one (0..255 channels); empty when the pupil cancelled.
    static QString ChooseInsertText(QWidget* parent, int red, int green, int blue);

    TTolmoColorFrame* Frame = nullptr;
    QPushButton* btnWybierz = nullptr;
    QPushButton* btnAnuluj = nullptr;
};
