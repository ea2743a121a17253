#include "app/library/CaptureEventsController.h"

#include "app/library/CaptureLibrary.h"
#include "storage/LibraryStore.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QtConcurrent>

namespace tollix {

CaptureEventsController::CaptureEventsController(const CaptureLibrary &library,
                                                 const LibraryStore &store, QObject *parent)
    : QObject(parent), m_library(library), m_store(store)
{
    connect(&m_library, &CaptureLibrary::bugDeleted, this, &CaptureEventsController::forgetEvents);
}

QList<InputEvent> CaptureEventsController::events(const BugCapture &capture)
{
    if (m_eventCache.contains(capture.id))
        return m_eventCache.value(capture.id);
    const auto owner = m_library.session(capture.sessionID);
    if (!owner)
        return {};
    const QList<InputEvent> loaded = m_store.loadEvents(capture, *owner);
    m_eventCache.insert(capture.id, loaded);
    emit eventCacheChanged();
    return loaded;
}

QCoro::Task<void> CaptureEventsController::loadEvents(BugCapture capture)
{
    if (m_eventCache.contains(capture.id))
        co_return;
    const auto owner = m_library.session(capture.sessionID);
    if (!owner)
        co_return;

    QPointer<CaptureEventsController> self(this);
    const QUuid id = capture.id;
    QFuture<QList<InputEvent>> read = m_loadTasks.value(id);
    const bool started = !m_loadTasks.contains(id);
    if (started) {
        const LibraryStore *store = &m_store;
        const Session session = *owner;
        read = QtConcurrent::run(
            [store, capture, session] { return store->loadEvents(capture, session); });
        m_loadTasks.insert(id, read);
    }
    const QList<InputEvent> loaded = co_await read;
    if (!self)
        co_return;
    if (started)
        self->m_loadTasks.remove(id);
    // Dropped when the capture went meanwhile or another load stored first.
    if (self->m_library.bug(id) && !self->m_eventCache.contains(id)) {
        self->m_eventCache.insert(id, loaded);
        emit self->eventCacheChanged();
    }
}

void CaptureEventsController::keepEvents(const QUuid &id, const QList<InputEvent> &events)
{
    m_eventCache.insert(id, events);
    emit eventCacheChanged();
}

void CaptureEventsController::releaseEvents(const QUuid &id)
{
    if (auto task = m_loadTasks.find(id); task != m_loadTasks.end()) {
        task->cancel();
        m_loadTasks.erase(task);
    }
    if (m_eventCache.remove(id))
        emit eventCacheChanged();
}

void CaptureEventsController::releaseAllBut(const std::optional<QUuid> &kept)
{
    for (const QUuid &id : m_eventCache.keys()) {
        if (id != kept)
            releaseEvents(id);
    }
}

void CaptureEventsController::forgetEvents(const QUuid &id)
{
    if (m_eventCache.remove(id))
        emit eventCacheChanged();
    m_loadTasks.remove(id);
}

} // namespace tollix
