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

} // namespace LineAnnouncement
