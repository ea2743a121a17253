#include "browser/BridgeRecorder.h"

#include <QThread>

namespace tollix::test {

CDPDispatcher::Hooks BridgeRecorder::hooks()
{
    return {
        .onEvent =
            [this](const InputEvent &event) {
                const std::lock_guard lock(m_mutex);
                m_events.append(event);
                m_hookThreads.append(QThread::currentThread()->objectName());
            },
        .onEarlierEvent =
            [this](const InputEvent &event) {
                const std::lock_guard lock(m_mutex);
                m_earlierEvents.append(event);
            },
        .onConnectionChanged =
            [this](int count) {
                const std::lock_guard lock(m_mutex);
                m_connections = count;
                m_connectionHistory.append(count);
            },
        .onResponseBody =
            [this](const QUuid &id, const QString &body) {
                const std::lock_guard lock(m_mutex);
                m_bodies.append({id, body});
            },
        .onDomClick =
            [this](const DomClick &click) {
                const std::lock_guard lock(m_mutex);
                m_clicks.append(click);
            },
        .recordedTitle =
            [this] {
                const std::lock_guard lock(m_mutex);
                return m_windowTitle;
            },
        .excludedSites =
            [this] {
                const std::lock_guard lock(m_mutex);
                return m_excludedSites;
            },
    };
}

void BridgeRecorder::setWindowTitle(std::optional<QString> title)
{
    const std::lock_guard lock(m_mutex);
    m_windowTitle = std::move(title);
}

void BridgeRecorder::setExcludedSites(QStringList sites)
{
    const std::lock_guard lock(m_mutex);
    m_excludedSites = std::move(sites);
}

QList<InputEvent> BridgeRecorder::events() const
{
    const std::lock_guard lock(m_mutex);
    return m_events;
}

QList<InputEvent> BridgeRecorder::earlierEvents() const
{
    const std::lock_guard lock(m_mutex);
    return m_earlierEvents;
}

QList<std::pair<QUuid, QString>> BridgeRecorder::bodies() const
{
    const std::lock_guard lock(m_mutex);
    return m_bodies;
}

QList<DomClick> BridgeRecorder::clicks() const
{
    const std::lock_guard lock(m_mutex);
    return m_clicks;
}

QStringList BridgeRecorder::hookThreads() const
{
    const std::lock_guard lock(m_mutex);
    return m_hookThreads;
}

QList<int> BridgeRecorder::connectionHistory() const
{
    const std::lock_guard lock(m_mutex);
    return m_connectionHistory;
}

std::optional<InputEvent>
BridgeRecorder::findEvent(const std::function<bool(const InputEvent &)> &matches) const
{
    const std::lock_guard lock(m_mutex);
    for (const InputEvent &event : m_events) {
        if (matches(event))
            return event;
    }
    return std::nullopt;
}

} // namespace tollix::test
