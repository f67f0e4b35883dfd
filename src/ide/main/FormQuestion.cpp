/*
 * Builds the yes/no question dialog: a wrapped text beside the information picture, with "&Nie"
 * wired to reject and "&Tak" to accept. A caller reads the answer from exec(). Layout and centring
 * come from the shared DialogLayout helpers.
 */
#include "ide/main/FormQuestion.h"

#include "ide/main/DialogLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormQuestion::TFormQuestion(const QString& text, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormQuestion"));
    setWindowTitle(QStringLiteral("Pytanie"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    text_ = DialogLayout::MakeTextLabel(text, this);
    auto* no = new QPushButton(QStringLiteral("&Nie"), this);
    no->setObjectName(QStringLiteral("btNie"));
    // With auto-default off, "&Nie" does not take over Enter when it gets the focus, so Enter
    // keeps pressing "&Tak".
    no->setAutoDefault(false);
    auto* yes = new QPushButton(QStringLiteral("&Tak"), this);
    yes->setObjectName(QStringLiteral("btTak"));
    yes->setDefault(true);
    for (QPushButton* button : {no, yes})
        button->setMinimumWidth(90);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);

    DialogLayout::Arrange(*this, DialogLayout::MakePictureLabel(QStringLiteral("message-info"), this), text_, {no, yes});
}

QString TFormQuestion::Text() const
{
    return text_->text();
}

void TFormQuestion::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    DialogLayout::CentreOnScreen(*this);
    // The button is found by its object name rather than kept in a field. If no child carries that
    // name, the focus stays where Qt put it.
    if (auto* yes = findChild<QPushButton*>(QStringLiteral("btTak")))
        yes->setFocus();
}
