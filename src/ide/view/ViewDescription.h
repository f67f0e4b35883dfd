#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

class QAction;
class QMenu;
class QWidget;
class TTolmoPathCache;

// The view's pop-up menu with "Opisz rysunek", which tells the picture in words in a dialog for a
// pupil who cannot see it. The same words are the view's accessible description, made when a
// screen reader asks for them, so it reads them on the view too.
// The menu opens on a right click that does not drag (a right drag turns the scene) and on the
// keyboard's menu key or Shift+F10.
class TViewDescription : public QObject
{
    Q_OBJECT

public:
    // The path cache belongs to the code window and outlives the view.
    TViewDescription(const TTolmoPathCache& cache, QWidget* view);

    QMenu* PopupMenu() const { return popupView; }
    QAction* DescribeAction() const { return acOpiszRysunek; }
    // The description of the picture as it is now.
    QString Describe() const;
    // Shows the description in a modal dialog.
    void ShowDescription();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const TTolmoPathCache& Cache;
    QWidget* View;
    QMenu* popupView = nullptr;
    QAction* acOpiszRysunek = nullptr;
    QPoint RightPressedAt;
    bool RightPressed = false;
};
