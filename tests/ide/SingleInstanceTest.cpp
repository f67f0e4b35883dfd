// One environment per screen: a second start hands its file to the running one and ends, and a
// start on another screen never reaches it.
#include "IdeTestSupport.h"

#include "ide/main/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace ide_test;

namespace {

const QString kTolmo3d = QStringLiteral(TOLMO_BIN_DIR "/tolmo3d");

// Sets an environment variable (or removes it, for nullopt) until the end of the scope.
class EnvironmentChange
{
public:
    EnvironmentChange(const char* name, std::optional<QByteArray> value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~EnvironmentChange()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// The titles of the top-level windows on the test's screen, as the window system knows them.
QStringList WindowTitles()
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    if (!xwininfo.waitForFinished(5000))
        return {};
    QStringList titles;
    static const QRegularExpression named(QStringLiteral("^\\s*0x[0-9a-f]+ \"(.*)\":"));
    for (const QString& line : QString::fromUtf8(xwininfo.readAllStandardOutput()).split(u'\n'))
        if (const QRegularExpressionMatch match = named.match(line); match.hasMatch())
            titles << match.captured(1);
    return titles;
}

// Where the server's socket lies, so a test can leave a dead one in its way.
QString SocketPath()
{
    const QString name = TSingleInstance::ServerName();
    return name.startsWith(u'/') ? name : QDir::temp().filePath(name);
}

// What a start that crashed leaves behind: the socket file with nobody listening on it.
bool LeaveDeadSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    if (fd < 0 || bytes.size() >= static_cast<qsizetype>(sizeof(address.sun_path)))
        return false;
    std::copy(bytes.begin(), bytes.end(), address.sun_path);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && QFileInfo::exists(path);
}

} // namespace

TEST(SingleInstance, TheNameBelongsToTheUsersScreen)
{
    const EnvironmentChange noWayland("WAYLAND_DISPLAY", std::nullopt);
    QString first;
    {
        const EnvironmentChange display("DISPLAY", QByteArray(":7"));
        first = TSingleInstance::ServerName();
    }
    {
        const EnvironmentChange display("DISPLAY", QByteArray(":7.0"));
        EXPECT_EQ(TSingleInstance::ServerName(), first) << "the same screen, named with its number";
    }
    for (const char* other : {":8", ":70", "localhost:7.0"})
    {
        const EnvironmentChange display("DISPLAY", QByteArray(other));
        EXPECT_NE(TSingleInstance::ServerName(), first) << other;
    }
    {
        const EnvironmentChange display("DISPLAY", QByteArray(":7"));
        const EnvironmentChange wayland("WAYLAND_DISPLAY", QByteArray("wayland-1"));
        EXPECT_NE(TSingleInstance::ServerName(), first) << "a Wayland session is a screen of its own";
    }
}

TEST(SingleInstance, ARunningEnvironmentKeepsItsNameAndADeadOneGivesItUp)
{
    QString handed;
    {
        TSingleInstance running;
        ASSERT_TRUE(running.Listen());
        QSignalSpy requests(&running, &TSingleInstance::activationRequested);

        // A start that found nobody in time must not take the name of one that answers.
        TSingleInstance late;
        EXPECT_FALSE(late.Listen());
        EXPECT_TRUE(TSingleInstance::HandOver(QStringLiteral("/tmp/kwadrat.tgo"), 300));
        EXPECT_TRUE(WaitFor([&] { return requests.count() == 1; }, 5000));
        if (!requests.isEmpty())
            handed = requests.front().front().toString();
    }
    EXPECT_EQ(handed, QStringLiteral("/tmp/kwadrat.tgo"));

    // With nobody there, no hand-over happens and a dead socket is taken over.
    EXPECT_FALSE(TSingleInstance::HandOver(QString(), 300));
    ASSERT_TRUE(LeaveDeadSocket(SocketPath())) << SocketPath().toStdString();
    EXPECT_FALSE(TSingleInstance::HandOver(QString(), 300));
    TSingleInstance next;
    EXPECT_TRUE(next.Listen());
    QSignalSpy requests(&next, &TSingleInstance::activationRequested);
    EXPECT_TRUE(TSingleInstance::HandOver(QString(), 300));
    EXPECT_TRUE(WaitFor([&] { return requests.count() == 1; }, 5000));
}

TEST(SingleInstance, ASecondStartOfTheProgramHandsItsFileOverAndEnds)
{
    ASSERT_TRUE(QFileInfo(kTolmo3d).isExecutable()) << kTolmo3d.toStdString();
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty())
        << "xwininfo (x11-utils) tells the windows' titles";
    const EnvironmentChange noWayland("WAYLAND_DISPLAY", std::nullopt);
    QTemporaryDir home;
    const EnvironmentChange homeChange("HOME", home.path().toLocal8Bit());
    const QString programs = home.filePath(QStringLiteral("programy"));
    ASSERT_TRUE(QDir().mkpath(programs));
    ASSERT_TRUE(WriteUtf8File(programs + QStringLiteral("/kwadrat.tgo"), "POWTÓRZ 4 [NP 50 PW 90]\r\n"));

    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.setWorkingDirectory(home.path());
    first.start(kTolmo3d, {});
    ASSERT_TRUE(first.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([] { return WindowTitles().contains(QStringLiteral("Tolmo 3D LOGO")); }, 60000))
        << WindowTitles().join(u'|').toStdString();

    // The pupil's shell is in the program's folder, the running window elsewhere.
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    second.setWorkingDirectory(programs);
    QElapsedTimer clock;
    clock.start();
    second.start(kTolmo3d, {QStringLiteral("kwadrat.tgo")});
    ASSERT_TRUE(second.waitForStarted(10000));
    // A bound for a busy machine; a second start that stays never ends.
    EXPECT_TRUE(second.waitForFinished(15000)) << "the second start became another window";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    std::cout << "the second start ended after " << clock.elapsed() << " ms\n";

    // Open and maximised, the program's window lends its name to the environment's title.
    const QString opened = QStringLiteral("Tolmo 3D LOGO - [kwadrat.tgo]");
    EXPECT_TRUE(WaitFor([&] { return WindowTitles().contains(opened); }, 20000))
        << WindowTitles().join(u'|').toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    // A start on another screen looks for another name and reaches nobody.
    {
        const EnvironmentChange display("DISPLAY", qgetenv("DISPLAY") + "1");
        EXPECT_FALSE(TSingleInstance::HandOver(programs + QStringLiteral("/kwadrat.tgo"), 1000));
    }
    // The name of this screen still leads to the running window.
    EXPECT_TRUE(TSingleInstance::HandOver(QString(), 3000));

    first.terminate();
    if (!first.waitForFinished(5000))
        first.kill();
    first.waitForFinished(5000);
}
