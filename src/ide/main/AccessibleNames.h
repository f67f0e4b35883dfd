#pragma once

#include <QObject>

class QWidget;

// Gives every widget that a screen reader reaches a Polish name and description, in one place
// instead of widget by widget: from the widget's caption, its tool tip, the label that names it
// or the name its window gives it. Balloons are read out as alerts when they appear.
class TAccessibleNames : public QObject
{
    Q_OBJECT

public:
    // Watches every widget of the application from now on; more calls change nothing.
    static void Install();

    // The one watcher, once installed.
    static TAccessibleNames* Instance();

    // Names the widget (when it has no name yet) and describes it (when it has no description).
    static void NameWidget(QWidget* widget);

signals:
    // A balloon was handed to the screen readers as an alert (also when none listens).
    void alertAnnounced(QWidget* balloon);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
