#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

// A small balloon window pointing at a widget: an icon (information or error), a bold title
// and a text; it closes itself after its time-out or when clicked. A widget carries at most one:
// a new balloon at the same anchor replaces the old one. Tests find it as a top-level widget
// with the objectName "TolmoBalloon".
class TTolmoBalloon : public QWidget
{
    Q_OBJECT

public:
    // The balloon points at the anchor's centre, or at point (in anchor coordinates) when given.
    TTolmoBalloon(QWidget* anchor, const QString& text, const QString& title, bool error, int ms);
    TTolmoBalloon(QWidget* anchor, QPoint point, const QString& text, const QString& title,
                  bool error, int ms);
    ~TTolmoBalloon() override;

    QString Title() const;
    QString Text() const;
    bool IsError() const { return error_; }
    // The time-out it was shown with, in ms (0 or less: none), so tests need not wait for it.
    int TimeOut() const { return timeOutMs_; }
    QWidget* Anchor() const { return anchor_; }

    // The balloon now shown at anchor, or nullptr.
    static TTolmoBalloon* At(const QWidget* anchor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Build(QPoint point, const QString& text, const QString& title, int ms);
    void PlaceAt(QPoint globalTip);

    QPointer<QWidget> anchor_;
    bool error_ = false;
    int timeOutMs_ = 0;
    bool tailUp_ = true;
    int tailX_ = 0;
    QLabel* titleLabel_ = nullptr;
    QLabel* textLabel_ = nullptr;
    QTimer* timeout_ = nullptr;
};

// Shows a balloon at anchor (replacing the anchor's previous one) and returns it; the balloon
// deletes itself after ms milliseconds (ms <= 0: only a click or the next balloon closes it).
TTolmoBalloon* ShowBalloon(QWidget* anchor, const QString& text, const QString& title, bool error,
                           int ms);
TTolmoBalloon* ShowBalloon(QWidget* anchor, QPoint point, const QString& text,
                           const QString& title, bool error, int ms);
