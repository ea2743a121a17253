#include "TestXServer.h"

#include "support/ChildProcessLifetime.h"
#include "support/WaitFor.h"

#include <chrono>

#include <signal.h>

namespace tollix::test {

namespace {

constexpr int stopLimitMs = 10'000;
// A loaded machine starts many servers at once.
constexpr std::chrono::seconds startLimit(30);

} // namespace

TestXServer::TestXServer(const QSize &size)
{
    endWithTheTest(m_process, SIGTERM);
    // With -displayfd the server takes the first free display number and
    // writes it once it accepts connections: no race with other servers
    // starting at the same time.
    m_process.start(
        QStringLiteral("Xvfb"),
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
         QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
         QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!m_process.waitForStarted()) {
        m_failure = QStringLiteral("Xvfb could not be started: %1").arg(m_process.errorString());
        return;
    }
    waitFor([this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; },
            startLimit);
    bool isNumber = false;
    const int number = m_process.readLine().trimmed().toInt(&isNumber);
    if (!isNumber || m_process.state() != QProcess::Running) {
        m_failure = QStringLiteral("Xvfb did not start: %1")
                        .arg(QString::fromLocal8Bit(m_process.readAllStandardError()));
        stop();
        return;
    }
    m_name = QStringLiteral(":%1").arg(number);
}

TestXServer::~TestXServer()
{
    stop();
}

bool TestXServer::isRunning() const
{
    return !m_name.isEmpty() && m_process.state() == QProcess::Running;
}

void TestXServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Terminated rather than killed, so that the server removes its lock
    // file and socket; its clients lose their connections all the same.
    m_process.terminate();
    if (!m_process.waitForFinished(stopLimitMs)) {
        m_process.kill();
        m_process.waitForFinished(stopLimitMs);
    }
}

} // namespace tollix::test
