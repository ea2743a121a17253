#include "app/browser/SystemBrowserBridge.h"

#include "browser/CDPBridge.h"
#include "browser/DebuggingEndpoint.h"

#include <QDir>
#include <QFile>
#include <QtConcurrent>

namespace tollix {

namespace {

// The short command names (at most 15 characters) of the browsers' main
// processes: Chrome, Chromium, Brave, Edge and Vivaldi.
const QStringList &chromiumProcessNames()
{
    static const QStringList names = {
        QStringLiteral("chrome"),          QStringLiteral("chromium"),
        QStringLiteral("chromium-browse"), QStringLiteral("brave"),
        QStringLiteral("msedge"),          QStringLiteral("vivaldi-bin"),
        QStringLiteral("google-chrome"),
    };
    return names;
}

QStringList runningProcessNames()
{
    QStringList names;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isNumber = false;
        entry.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        QFile comm(QStringLiteral("/proc/") + entry + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly))
            names.append(QString::fromUtf8(comm.readAll()).trimmed());
    }
    return names;
}

} // namespace

SystemBrowserBridge::SystemBrowserBridge() = default;

SystemBrowserBridge::~SystemBrowserBridge() = default;

void SystemBrowserBridge::setHooks(CDPDispatcher::Hooks hooks)
{
    m_hooks = std::move(hooks);
    if (m_bridge)
        m_bridge->setHooks(m_hooks);
}

void SystemBrowserBridge::start(int port)
{
    if (m_bridge && m_bridge->options().port != port) {
        // The old bridge says goodbye (0 connections) before it goes.
        m_bridge->stop();
        m_bridge.reset();
    }
    if (!m_bridge) {
        CDPBridge::Options options;
        options.port = port;
        m_bridge = std::make_unique<CDPBridge>(options);
        m_bridge->setHooks(m_hooks);
    }
    m_bridge->start();
}

void SystemBrowserBridge::stop()
{
    if (m_bridge)
        m_bridge->stop();
}

std::optional<QString> SystemBrowserBridge::lastURL() const
{
    return m_bridge ? m_bridge->lastURL() : std::nullopt;
}

std::optional<QString> SystemBrowserBridge::browserVersion() const
{
    return m_bridge ? m_bridge->browserVersion() : std::nullopt;
}

QFuture<bool> SystemBrowserBridge::chromiumBrowserRunning() const
{
    return QtConcurrent::run([] { return hasChromiumProcess(runningProcessNames()); });
}

QFuture<std::optional<DebuggingBrowser>> SystemBrowserBridge::installedBrowser() const
{
    return QtConcurrent::run([] { return DebuggingBrowser::findInstalled(); });
}

QFuture<bool> SystemBrowserBridge::debuggingEndpointAnswers(int port) const
{
    return DebuggingEndpoint::answers(port);
}

QFuture<std::optional<ElementHit>> SystemBrowserBridge::resolveElement(double screenX,
                                                                       double screenY)
{
    if (!m_bridge)
        return QtFuture::makeReadyFuture(std::optional<ElementHit>());
    return m_bridge->resolveElement(screenX, screenY);
}

bool SystemBrowserBridge::hasChromiumProcess(const QStringList &processNames)
{
    for (const QString &name : processNames) {
        if (chromiumProcessNames().contains(name))
            return true;
    }
    return false;
}

} // namespace tollix
