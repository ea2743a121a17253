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

QCoro::Task<QList<InputEvent>> CaptureEventsController::eventsOf(BugCapture capture)
{
    if (const auto held = m_eventCache.constFind(capture.id); held != m_eventCache.cend())
        co_return *held;
    const auto owner = m_library.session(capture.sessionID);
    if (!owner)
        co_return {};

    QPointer<CaptureEventsController> self(this);
    const QUuid id = capture.id;
    const std::shared_ptr<Read> read = sharedRead(capture, *owner);
    const QFuture<QList<InputEvent>> result = read->result;
    QList<InputEvent> loaded = co_await result;
    if (self)
        self->endRead(id, read);
    co_return loaded;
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
    const std::shared_ptr<Read> read = sharedRead(capture, *owner);
    read->held = true;
    const QFuture<QList<InputEvent>> result = read->result;
    const QList<InputEvent> loaded = co_await result;
    if (!self)
        co_return;
    self->endRead(id, read);
    // Dropped when the capture went meanwhile, no view wants it any more,
    // or another load stored first.
    if (read->held && self->m_library.bugInPlace(id) && !self->m_eventCache.contains(id)) {
        self->m_eventCache.insert(id, loaded);
        emit self->eventCacheChanged();
    }
}

std::shared_ptr<CaptureEventsController::Read>
CaptureEventsController::sharedRead(const BugCapture &capture, const Session &session)
{
    if (const std::shared_ptr<Read> running = m_reads.value(capture.id))
        return running;
    auto read = std::make_shared<Read>();
    const LibraryStore *store = &m_store;
    read->result = QtConcurrent::run(
        [store, capture, session] { return store->loadEvents(capture, session); });
    m_reads.insert(capture.id, read);
    return read;
}

void CaptureEventsController::endRead(const QUuid &id, const std::shared_ptr<Read> &read)
{
    if (m_reads.value(id) == read)
        m_reads.remove(id);
}

void CaptureEventsController::keepEvents(const QUuid &id, const QList<InputEvent> &events)
{
    m_eventCache.insert(id, events);
    emit eventCacheChanged();
}

void CaptureEventsController::releaseEvents(const QUuid &id)
{
    // A read in flight goes on for whoever works with it, but is not held.
    if (const std::shared_ptr<Read> running = m_reads.value(id))
        running->held = false;
    if (m_eventCache.remove(id))
        emit eventCacheChanged();
}

void CaptureEventsController::releaseAllBut(const std::optional<QUuid> &kept)
{
    // Reads still in flight count too: a view that wanted them shows
    // another capture now.
    const QList<QUuid> wanted = m_eventCache.keys() + m_reads.keys();
    for (const QUuid &id : wanted) {
        if (id != kept)
            releaseEvents(id);
    }
}

void CaptureEventsController::forgetEvents(const QUuid &id)
{
    if (const std::shared_ptr<Read> running = m_reads.take(id))
        running->held = false;
    if (m_eventCache.remove(id))
        emit eventCacheChanged();
}

} // namespace tollix
