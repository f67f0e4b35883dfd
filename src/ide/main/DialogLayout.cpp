/*
 * Holds the helpers the message and question dialogs share. Their text and picture labels come
 * from MakeTextLabel and MakePictureLabel, and Arrange places both labels together with the
 * buttons. CentreOnScreen reads the dialog's frame size, so it gives the right place only once
 * that size is final. DialogParent chooses the window the dialog is attached to.
 */
#include "ide/main/DialogLayout.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ide/main/Artwork.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QScreen>

#include <algorithm>

namespace DialogLayout
{
// Long messages wrap at this width rather than stretching the dialog across the screen.
constexpr int MaxTextWidth = 420;
constexpr int MinTextWidth = 220;

// Each line split at '\n' is measured and 4 px is added. A longest line of 150 px gives 220 (the
// minimum) and 600 px gives 420; an empty text gives the minimum.
void FitTextWidth(QLabel& label, int minWidth, int maxWidth)
{
    int longest = 0;
    for (const QString& line : label.text().split(QLatin1Char('\n')))
        longest = std::max(longest, label.fontMetrics().horizontalAdvance(line));
    label.setFixedWidth(std::min(std::max(longest + 4, minWidth), maxWidth));
}

QLabel* MakeTextLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lbText"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    FitTextWidth(*label, MinTextWidth, MaxTextWidth);
    // The text can be selected with the mouse, so a message can be copied.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel* MakePictureLabel(const QString& picture, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("imPicture"));
    label->setPixmap(TolmoArtwork::Picture(picture));
    label->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    return label;
}

void CentreOnScreen(QDialog& dialog)
{
    // With no parent, or a parent with no screen, the primary screen is used; with no screen at
    // all the dialog stays where it is.
    QScreen* screen = dialog.parentWidget() ? dialog.parentWidget()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = dialog.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    dialog.move(frame.topLeft());
}

QWidget* DialogParent()
{
    // A modal dialog that is already open comes first, so a dialog opened from inside another
    // stays above it; with neither a modal nor an active window the result is nullptr.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

void Arrange(QDialog& dialog, QLabel* picture, QLabel* text, std::initializer_list<QPushButton*> buttons)
{
    // The inner layouts are made without a parent and are owned by the dialog's outer layout once
    // added to it.
    auto* body = new QHBoxLayout;
    body->addWidget(picture);
    body->addSpacing(12);
    body->addWidget(text, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    bool first = true;
    // Buttons are 8 px apart, and stretches on both sides centre the row.
    for (QPushButton* button : buttons)
    {
        if (!first)
            row->addSpacing(8);
        row->addWidget(button);
        first = false;
    }
    row->addStretch();
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(18, 18, 18, 14);
    layout->addLayout(body);
    layout->addSpacing(14);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
}
