#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One environment per desktop session: a second start hands its command-line file to the first
// and ends.
class TSingleInstance : public QObject
{
    Q_OBJECT

public:
    // The name both starts agree on: one per user and display, so neither pupils sharing a computer
    // nor one pupil's sessions on two screens meet.
    static QString ServerName();

    explicit TSingleInstance(QObject* parent = nullptr);

    // Asks a running environment to come to the front and open fileName (may be empty); true
    // when the request was delivered, and this start should end.
    static bool HandOver(const QString& fileName, int timeoutMs = 1500);
    // Starts listening for later starts; false when the name cannot be taken, also when another
    // environment holds it.
    bool Listen();

signals:
    // A later start asked for the window (and for a file, when fileName is not empty).
    void activationRequested(const QString& fileName);

private:
    QLocalServer* FServer = nullptr;
};
