#pragma once

#include <QString>

class QWidget;

// Tells a screen reader which line the run stands on and which line holds a mistake, when they
// change: the pupil who cannot see the marks hears "Linia 5: IDŹ 100".
namespace LineAnnouncement {

// "Linia 5: IDŹ 100"; the line's text with its spaces squeezed, nothing after the colon for an
// empty line.
QString CurrentLineText(int line, const QString& lineText);
// "Błąd w linii 5: IDŹ 100"
QString ErrorLineText(int line, const QString& lineText);

// Sends the text as a change of the widget's accessible value.
void Announce(QWidget* widget, const QString& text);
// The same once the text has stayed for StillMs: a running program passes many lines a second,
// and only the line it rests on is worth hearing. A newer text replaces a waiting one.
void AnnounceWhenStill(QWidget* widget, const QString& text);
// Forgets a text still waiting (the run has ended).
void CancelWaiting(QWidget* widget);
constexpr int StillMs = 300;

} // namespace LineAnnouncement
