#include "app/permissions/PermissionProbe.h"
#include "platform/screen/ScreenReadCheck.h"
#include "support/IsolatedRun.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Xlib after every other header: its macros clash with their names.
#include "platform/x11/XConnection.h"

using namespace tollix;

namespace {

// A headless Wayland compositor with a rootless XWayland, as every Wayland
// desktop runs one, in a runtime folder of its own.
class HeadlessWeston
{
public:
    HeadlessWeston()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_weston.setProcessEnvironment(environment);
        m_weston.setProcessChannelMode(QProcess::MergedChannels);
        m_weston.start(QStringLiteral("weston"),
                       {QStringLiteral("--backend=headless-backend.so"),
                        QStringLiteral("--use-pixman"), QStringLiteral("--xwayland"),
                        QStringLiteral("--no-config"), QStringLiteral("--idle-time=0"),
                        QStringLiteral("--socket=tollix-test"), QStringLiteral("--width=640"),
                        QStringLiteral("--height=400")});
    }

    ~HeadlessWeston()
    {
        m_weston.terminate();
        if (!m_weston.waitForFinished(10000))
            m_weston.kill();
        m_weston.waitForFinished(10000);
    }

    // The X display its XWayland listens on, once it says so; empty when it
    // never does within the limit (the output then says why).
    QString xDisplay()
    {
        static const QRegularExpression listening(QStringLiteral("xserver listening on display (:\\d+)"));
        const QDeadlineTimer limit(30000);
        while (!limit.hasExpired()) {
            const QRegularExpressionMatch match = listening.match(QString::fromUtf8(m_output));
            if (match.hasMatch())
                return match.captured(1);
            if (m_weston.state() == QProcess::NotRunning)
                break;
            m_weston.waitForReadyRead(int(std::max<qint64>(1, limit.remainingTime())));
            m_output += m_weston.readAll();
        }
        m_output += m_weston.readAll();
        return {};
    }

    QByteArray output() const { return m_output; }

private:
    QTemporaryDir m_runtime;
    QProcess m_weston;
    QByteArray m_output;
};

} // namespace

// On a rootless XWayland a copy of the root window into shared memory gives
// no error and writes nothing. Even where nothing says the session is
// Wayland, the screen counts as missing there.
TEST(RootlessXWayland, ItsScreenCountsAsMissing)
{
    if (!test::inIsolatedRun()) {
        HeadlessWeston weston;
        const QString display = weston.xDisplay();
        ASSERT_FALSE(display.isEmpty()) << weston.output().constData();
        EXPECT_TRUE(test::runCurrentTestIsolated(
            {QStringLiteral("env"), QStringLiteral("-u"), QStringLiteral("WAYLAND_DISPLAY"),
             QStringLiteral("XDG_SESSION_TYPE=x11"), QStringLiteral("DISPLAY=") + display}));
        return;
    }
    const std::unique_ptr<platform::x11::XConnection> connection =
        platform::x11::XConnection::open();
    ASSERT_FALSE(connection->isBroken());
    EXPECT_FALSE(platform::readsRootWindow(*connection));

    const SystemPermissionProbe probe;
    EXPECT_FALSE(probe.isWaylandSession());
    EXPECT_FALSE(probe.isGranted(PermissionKind::screenRecording));
}
