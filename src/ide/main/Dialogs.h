#pragma once

#include "ide/main/FormSaveQuestion.h"

#include <QString>

class QWidget;

// Pictures of the message dialog, by the number callers pass as kind.
enum TMessageKind : int
{
    mkInformation = 0,
    mkError = 1,
    mkSuccess = 2,
};

// Shows the modal dialog "Informacja" with text and the picture of kind (0 information,
// 1 error, 2 success; any other number shows information); returns when "&Ok" is pressed.
void ShowInfoMessage(const QString& text, int kind = mkInformation);

// Shows the modal dialog "Pytanie"; true exactly when "&Tak" is chosen (closing it or Escape
// answers "&Nie").
bool AskYesNo(const QString& text);

// Shows the modal question about unsaved changes with "&Zapisz", "&Nie zapisuj" and "&Anuluj";
// closing it or Escape answers "&Anuluj".
TSaveAnswer AskSaveChanges(const QString& text);

// GUI tests answer these dialogs by clicking a button of QApplication::activeModalWidget()
// from a timer; tests/ide/DialogTestSupport.h does it by the button's text.
