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
    no->setAutoDefault(false);
    auto* yes = new QPushButton(QStringLiteral("&Tak"), this);
    yes->setObjectName(QStringLiteral("btTak"));
    yes->setDefault(true);
    for (QPushButton* button : {no, yes})
        button->setMinimumWidth(90);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);

    auto* body = new QHBoxLayout;
    body->addWidget(DialogLayout::MakePictureLabel(QStringLiteral("message-info"), this));
    body->addSpacing(12);
    body->addWidget(text_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(no);
    buttons->addSpacing(8);
    buttons->addWidget(yes);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 14);
    layout->addLayout(body);
    layout->addSpacing(14);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString TFormQuestion::Text() const
{
    return text_->text();
}

void TFormQuestion::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    DialogLayout::CentreOnScreen(*this);
    if (auto* yes = findChild<QPushButton*>(QStringLiteral("btTak")))
        yes->setFocus();
}
