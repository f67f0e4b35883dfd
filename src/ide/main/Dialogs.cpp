#include "ide/main/Dialogs.h"

#include "ide/main/DialogLayout.h"
#include "ide/main/FormMessage.h"
#include "ide/main/FormQuestion.h"

#include <QPointer>

// The dialogs live on the heap behind a QPointer: if their parent window is destroyed while
// they wait, Qt deletes them with it and the answer is "no" instead of a double delete.

void ShowInfoMessage(const QString& text, int kind)
{
    QPointer<TFormMessage> form = new TFormMessage(text, kind, DialogLayout::DialogParent());
    form->exec();
    delete form;
}

bool AskYesNo(const QString& text)
{
    QPointer<TFormQuestion> form = new TFormQuestion(text, DialogLayout::DialogParent());
    const bool yes = form->exec() == QDialog::Accepted;
    delete form;
    return yes;
}

TSaveAnswer AskSaveChanges(const QString& text)
{
    QPointer<TFormSaveQuestion> form = new TFormSaveQuestion(text, DialogLayout::DialogParent());
    form->exec();
    const TSaveAnswer answer = form ? form->Answer() : TSaveAnswer::Cancel;
    delete form;
    return answer;
}
