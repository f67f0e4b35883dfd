/*
 * Builds the three-way question asked before closing unsaved work. Each button stores its
 * TSaveAnswer in FAnswer and then ends the dialog: Cancel rejects, while Save and Discard accept.
 * A dialog closed by Escape or its close button keeps the initial Cancel, so callers read Answer()
 * after exec() returns.
 */
#include "ide/main/FormSaveQuestion.h"

#include "ide/main/DialogLayout.h"

#include <QLabel>
#include <QPushButton>

TFormSaveQuestion::TFormSaveQuestion(const QString& text, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSaveQuestion"));
    setWindowTitle(QStringLiteral("Pytanie"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Makes one button. Auto-default is off for all three, so moving the focus between them never
    // changes which one Enter presses; only "&Zapisz" is made the default below.
    auto button = [this](const QString& caption, const char* name, TSaveAnswer answer) {
        auto* pushButton = new QPushButton(caption, this);
        pushButton->setObjectName(QString::fromLatin1(name));
        pushButton->setAutoDefault(false);
        pushButton->setMinimumWidth(90);
        connect(pushButton, &QPushButton::clicked, this, [this, answer] {
            FAnswer = answer;
            // FAnswer is set before reject or accept, so it is already in place when exec()
            // returns to the caller.
            answer == TSaveAnswer::Cancel ? reject() : accept();
        });
        return pushButton;
    };
    QPushButton* save = button(QStringLiteral("&Zapisz"), "btZapisz", TSaveAnswer::Save);
    save->setDefault(true);
    QPushButton* discard = button(QStringLiteral("&Nie zapisuj"), "btNieZapisuj", TSaveAnswer::Discard);
    QPushButton* cancel = button(QStringLiteral("&Anuluj"), "btAnuluj", TSaveAnswer::Cancel);

    DialogLayout::Arrange(*this, DialogLayout::MakePictureLabel(QStringLiteral("message-info"), this),
                          DialogLayout::MakeTextLabel(text, this), {save, discard, cancel});
}

void TFormSaveQuestion::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    DialogLayout::CentreOnScreen(*this);
    if (auto* save = findChild<QPushButton*>(QStringLiteral("btZapisz")))
        save->setFocus();
}
