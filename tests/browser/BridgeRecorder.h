#pragma once

#include "browser/CDPDispatcher.h"

#include <QList>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>

namespace tollix::test {

// Keeps what a running bridge's hooks are given, from the bridge's thread,
// for the test's thread to read.
class BridgeRecorder
{
public:
    // Hooks that record; the window title and excluded sites are as set here.
    CDPDispatcher::Hooks hooks();

    void setWindowTitle(std::optional<QString> title);
    void setExcludedSites(QStringList sites);

    QList<InputEvent> events() const;
    // The events of pages' pasts, replayed when they were attached.
    QList<InputEvent> earlierEvents() const;
    QList<std::pair<QUuid, QString>> bodies() const;
    QList<DomClick> clicks() const;
    // The names of the threads the event hooks ran on.
    QStringList hookThreads() const;
    int connections() const { return m_connections; }
    QList<int> connectionHistory() const;

    // The first recorded event that matches, if any.
    std::optional<InputEvent>
    findEvent(const std::function<bool(const InputEvent &)> &matches) const;

private:
    mutable std::mutex m_mutex;
    std::optional<QString> m_windowTitle;
    QList<InputEvent> m_events;
    QList<InputEvent> m_earlierEvents;
    QStringList m_excludedSites;
    QList<std::pair<QUuid, QString>> m_bodies;
    QList<DomClick> m_clicks;
    QStringList m_hookThreads;
    std::atomic<int> m_connections{-1};
    QList<int> m_connectionHistory;
};

} // namespace tollix::test
