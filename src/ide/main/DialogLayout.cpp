#include "ide/main/DialogLayout.h"

#include "ide/main/Artwork.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QScreen>

namespace DialogLayout
{
// Long messages wrap at this width rather than stretching the dialog across the screen.
constexpr int MaxTextWidth = 420;

QLabel* MakeTextLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lbText"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMinimumWidth(220);
    label->setMaximumWidth(MaxTextWidth);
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
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}
}
