#include "ide/code/LineAnnouncement.h"

#include <QAccessible>
#include <QWidget>

namespace LineAnnouncement {

namespace {

QString Numbered(const QString& prefix, int line, const QString& lineText)
{
    const QString text = lineText.simplified();
    return text.isEmpty() ? QStringLiteral("%1 %2").arg(prefix).arg(line) : QStringLiteral("%1 %2: %3").arg(prefix).arg(line).arg(text);
}

} // namespace

QString CurrentLineText(int line, const QString& lineText)
{
    return Numbered(QStringLiteral("Linia"), line, lineText);
}

QString ErrorLineText(int line, const QString& lineText)
{
    return Numbered(QStringLiteral("Błąd w linii"), line, lineText);
}

void Announce(QWidget* widget, const QString& text)
{
    // Without a screen reader Qt drops the event at once.
    if (!widget || text.isEmpty())
        return;
    QAccessibleValueChangeEvent event(widget, text);
    QAccessible::updateAccessibility(&event);
}

} // namespace LineAnnouncement
