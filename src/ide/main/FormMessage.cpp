/*
 * Builds the modal information dialog. The kind picks one of three pictures, the text goes into a
 * wrapped label, and a single Ok button accepts. The shared DialogLayout helpers make the labels
 * and place picture, text and button. Each time it is shown, the dialog is centred on the screen
 * and the button takes the focus.
 */
#include "ide/main/FormMessage.h"

#include "ide/main/DialogLayout.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Maps the stored kind to a picture name: 1 and 2 have their own pictures, and every other value
// falls back to the information picture.
QString PictureOf(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("message-error");
    case 2: return QStringLiteral("message-success");
    default: return QStringLiteral("message-info");
    }
}
}

// kind_ is narrowed so Kind() reports only 0, 1 or 2. For example, a kind of 7 is stored as 0,
// which matches the information picture that PictureOf gives it.
TFormMessage::TFormMessage(const QString& text, int kind, QWidget* parent)
    : QDialog(parent), kind_(kind == 1 || kind == 2 ? kind : 0)
{
    setObjectName(QStringLiteral("FormMessage"));
    setWindowTitle(QStringLiteral("Informacja"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    picture_ = DialogLayout::MakePictureLabel(PictureOf(kind_), this);
    text_ = DialogLayout::MakeTextLabel(text, this);
    ok_ = new QPushButton(QStringLiteral("&Ok"), this);
    ok_->setObjectName(QStringLiteral("btOk"));
    // Being both default and auto-default, Ok is the button Enter presses.
    ok_->setDefault(true);
    ok_->setAutoDefault(true);
    ok_->setMinimumWidth(90);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    DialogLayout::Arrange(*this, picture_, text_, {ok_});
}

QString TFormMessage::Text() const
{
    return text_->text();
}

void TFormMessage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred only after the base showEvent, once the dialog has its final size. The focus goes to
    // Ok on every showing.
    DialogLayout::CentreOnScreen(*this);
    ok_->setFocus();
}
