#include "support/HeadlessChromium.h"

#include "support/WaitFor.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QStandardPaths>

#include <csignal>

#include <signal.h>
#include <unistd.h>

namespace tollix::test {

namespace {

// Chromium takes 2 to 3 seconds on a quiet machine; far more on a loaded one.
constexpr std::chrono::milliseconds startLimit{60'000};

} // namespace

HeadlessChromium::HeadlessChromium()
{
    // Its launcher and its missing system services are loud; nothing of it
    // matters to a test.
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // A group of its own, so that its helper processes end with it.
    m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

HeadlessChromium::~HeadlessChromium()
{
    quit();
    waitFor([this] { return m_profile.remove(); });
}

::testing::AssertionResult HeadlessChromium::start()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (program.isEmpty())
        return ::testing::AssertionFailure() << "chromium is not installed (scripts/setup)";
    if (!m_profile.isValid())
        return ::testing::AssertionFailure() << "no folder for the browser's profile";
    const QString activePort = m_profile.filePath(QStringLiteral("DevToolsActivePort"));
    QFile::remove(activePort);

    QStringList arguments{
        QStringLiteral("--headless"),
        QStringLiteral("--disable-gpu"),
        QStringLiteral("--disable-quic"),
        QStringLiteral("--no-first-run"),
        QStringLiteral("--disable-background-networking"),
        QStringLiteral("--disable-component-update"),
        QStringLiteral("--disable-sync"),
        QStringLiteral("--user-data-dir=") + m_profile.path(),
        QStringLiteral("--remote-debugging-address=127.0.0.1"),
        QStringLiteral("--remote-debugging-port=") + QString::number(m_port),
    };
    // Chromium refuses to run as root inside its sandbox.
    if (geteuid() == 0)
        arguments.append(QStringLiteral("--no-sandbox"));
    arguments.append(QStringLiteral("about:blank"));
    m_process.start(program, arguments);
    if (!m_process.waitForStarted())
        return ::testing::AssertionFailure() << "chromium did not start";

    // The browser writes the port it took, then answers on it.
    const bool answering = waitFor(
        [&] {
            if (m_process.state() == QProcess::NotRunning)
                return true;
            if (m_port == 0) {
                QFile file(activePort);
                if (file.open(QIODevice::ReadOnly))
                    m_port = file.readLine().trimmed().toUShort();
                if (m_port == 0)
                    return false;
            }
            return request("GET", QStringLiteral("/json/version")).has_value();
        },
        startLimit);
    if (m_process.state() == QProcess::NotRunning)
        return ::testing::AssertionFailure() << "chromium ended at start";
    if (!answering)
        return ::testing::AssertionFailure() << "chromium's endpoint did not answer";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult HeadlessChromium::quit()
{
    if (m_process.state() == QProcess::NotRunning)
        return ::testing::AssertionSuccess();
    const qint64 group = m_process.processId();
    m_process.terminate();
    const bool ended =
        waitFor([&] { return m_process.state() == QProcess::NotRunning; }, startLimit);
    if (!ended) {
        m_process.kill();
        m_process.waitForFinished();
    }
    // Helpers that outlive the browser would write into its profile. (A
    // group of 0 would be the test's own.)
    if (group > 0)
        ::kill(static_cast<pid_t>(-group), SIGKILL);
    if (!ended)
        return ::testing::AssertionFailure() << "chromium did not end when asked";
    return ::testing::AssertionSuccess();
}

std::optional<QByteArray> HeadlessChromium::request(const QByteArray &verb,
                                                    const QString &pathAndQuery) const
{
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(
        QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(pathAndQuery)));
    request.setTransferTimeout(10'000);
    QNetworkReply *reply = network.sendCustomRequest(request, verb);
    waitFor([&] { return reply->isFinished(); }, std::chrono::milliseconds(15'000));
    std::optional<QByteArray> body;
    if (reply->isFinished() && reply->error() == QNetworkReply::NoError)
        body = reply->readAll();
    delete reply;
    return body;
}

QJsonArray HeadlessChromium::pages() const
{
    QJsonArray pages;
    const auto listing = request("GET", QStringLiteral("/json/list"));
    for (const QJsonValue &entry : QJsonDocument::fromJson(listing.value_or("[]")).array()) {
        if (entry.toObject().value(QLatin1StringView("type")) == QJsonValue("page"))
            pages.append(entry);
    }
    return pages;
}

std::optional<QString> HeadlessChromium::openTab(const QUrl &url) const
{
    const auto answer =
        request("PUT", QStringLiteral("/json/new?") + url.toString(QUrl::FullyEncoded));
    if (!answer)
        return std::nullopt;
    const QJsonValue id = QJsonDocument::fromJson(*answer).object().value(QLatin1StringView("id"));
    return id.isString() ? std::optional(id.toString()) : std::nullopt;
}

bool HeadlessChromium::closeTab(const QString &id) const
{
    return request("GET", QStringLiteral("/json/close/") + id).has_value();
}

std::optional<QUrl> HeadlessChromium::debuggerUrl(const QString &id) const
{
    for (const QJsonValue &page : pages()) {
        if (page.toObject().value(QLatin1StringView("id")) == QJsonValue(id))
            return QUrl(
                page.toObject().value(QLatin1StringView("webSocketDebuggerUrl")).toString());
    }
    return std::nullopt;
}

} // namespace tollix::test
