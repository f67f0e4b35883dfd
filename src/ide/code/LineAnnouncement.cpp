/*
 * Builds the spoken texts for the run's line and for an error line, and hands them to a screen
 * reader as changes of a widget's accessible value. The delayed path keeps one single-shot timer
 * per widget, found again by its object name, and keeps the waiting text as a property of that
 * timer, so a newer call overwrites the text and restarts the wait.
 */
#include "ide/code/LineAnnouncement.h"

#include <QAccessible>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace LineAnnouncement {

namespace {

const char* const kTimerName = "tolmoLineAnnouncement";
const char* const kWaitingText = "tolmoWaitingText";

QTimer* WaitingTimer(QWidget* widget)
{
    return widget->findChild<QTimer*>(QString::fromLatin1(kTimerName), Qt::FindDirectChildrenOnly);
}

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

void AnnounceWhenStill(QWidget* widget, const QString& text)
{
    if (!widget)
        return;
    QTimer* timer = WaitingTimer(widget);
    if (!timer)
    {
        timer = new QTimer(widget);
        timer->setObjectName(QString::fromLatin1(kTimerName));
        timer->setSingleShot(true);
        timer->setInterval(StillMs);
        // The text is read from the property when the timer fires, not captured here, so the last
        // text set is the one heard.
        QObject::connect(timer, &QTimer::timeout, widget,
                         [widget, timer] { Announce(widget, timer->property(kWaitingText).toString()); });
    }
    timer->setProperty(kWaitingText, text);
    // Starting a running timer restarts it: every call waits the full StillMs again.
    timer->start();
}

void CancelWaiting(QWidget* widget)
{
    if (QTimer* timer = widget ? WaitingTimer(widget) : nullptr)
        timer->stop();
}

} // namespace LineAnnouncement
