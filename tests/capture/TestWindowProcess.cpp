#include "TestWindowProcess.h"

#include "support/ChildProcessLifetime.h"
#include "support/WaitFor.h"

#include <signal.h>

namespace tollix::test {

TestWindowProcess::Options windowOptions(const QString &title, const QString &className,
                                         const QRect &geometry, const QString &type)
{
    TestWindowProcess::Options options;
    options.title = title;
    options.className = className;
    options.geometry = geometry;
    options.type = type;
    return options;
}

TestWindowProcess::TestWindowProcess(const Options &options)
{
    QStringList arguments = {
        QStringLiteral("--title"),
        options.title,
        QStringLiteral("--class"),
        options.className,
        QStringLiteral("--geometry"),
        QStringLiteral("%1x%2+%3+%4")
            .arg(options.geometry.width())
            .arg(options.geometry.height())
            .arg(options.geometry.x())
            .arg(options.geometry.y()),
        QStringLiteral("--interval"),
        QString::number(options.colourIntervalMs),
    };
    if (!options.setsPid)
        arguments << QStringLiteral("--no-pid");
    if (!options.type.isEmpty())
        arguments << QStringLiteral("--type") << options.type;
    if (!options.monitor.isEmpty())
        arguments << QStringLiteral("--monitor") << options.monitor;
    if (options.colour)
        arguments << QStringLiteral("--colour") << QString::number(*options.colour & 0xffffff, 16);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Terminated rather than killed, so that a monitor is deleted again.
    endWithTheTest(m_process, SIGTERM);
    m_process.start(QStringLiteral(TOLLIX_TEST_WINDOW), arguments);
}

TestWindowProcess::~TestWindowProcess()
{
    close();
}

bool TestWindowProcess::waitUntilShown()
{
    if (m_shown)
        return true;
    waitFor(
        [this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; });
    const QByteArray line = m_process.readLine().trimmed();
    if (!line.startsWith("ready "))
        return false;
    m_windowId = line.mid(6).toULongLong();
    m_shown = true;
    return true;
}

void TestWindowProcess::close()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // A polite end first, so that a monitor is deleted; a window closes
    // either way.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

} // namespace tollix::test
