#pragma once

// Helpers for driving the environment as a pupil would: wait for what the window does, answer
// its questions, look at what it shows.

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <ostream>
#include <vector>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace ide_test {

// Lets the event loop run until the condition holds or the time is up; the condition's last answer.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition())
    {
        if (clock.elapsed() > timeoutMs)
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The answers still waiting for a dialog; a test that ends cancels its own, so they never answer
// the next test's questions.
inline std::vector<QPointer<QTimer>>& PendingDialogClicks()
{
    static std::vector<QPointer<QTimer>> pending;
    return pending;
}

inline void CancelPendingDialogClicks()
{
    for (const QPointer<QTimer>& timer : PendingDialogClicks())
        if (timer)
        {
            timer->stop();
            timer->deleteLater();
        }
    PendingDialogClicks().clear();
}

// Clicks the button with this text (mnemonic '&' ignored) in the next modal dialog that opens;
// the text the dialog showed goes to shownText when given.
inline void ClickInNextDialog(const QString& buttonText, QString* shownText = nullptr, int timeoutMs = 10000)
{
    auto* timer = new QTimer();
    PendingDialogClicks().emplace_back(timer);
    QElapsedTimer clock;
    clock.start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, buttonText, shownText, timeoutMs] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
        {
            if (clock.elapsed() > timeoutMs)
            {
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        const QString wanted = QString(buttonText).remove(QLatin1Char('&'));
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        {
            if (QString(button->text()).remove(QLatin1Char('&')) != wanted)
                continue;
            if (shownText)
            {
                QStringList texts;
                for (QObject* child : dialog->findChildren<QWidget*>())
                    if (const QVariant label = child->property("text"); label.isValid() && !qobject_cast<QAbstractButton*>(child))
                        texts << label.toString();
                *shownText = texts.join(QLatin1Char('\n'));
            }
            timer->stop();
            timer->deleteLater();
            button->click();
            return;
        }
    });
    timer->start();
}

// How many pixels of the image are close to the colour.
inline int CountPixels(const QImage& image, QRgb colour, int tolerance = 60)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance
                && std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
                ++count;
        }
    return count;
}

inline bool WriteUtf8File(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace ide_test
