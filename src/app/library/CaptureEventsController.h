#pragma once

#include "model/BugCapture.h"
#include "model/InputEvent.h"
#include "model/ObservableProperty.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace tollix {

class CaptureLibrary;
class LibraryStore;

// The captures' input events (events.json), held in memory while a view
// shows them: read when first needed, here or on a worker thread, and let go
// when no view shows them any more (one capture's timeline can take
// gigabytes). Main thread.
class CaptureEventsController : public QObject
{
    Q_OBJECT

public:
    using EventCache = QHash<QUuid, QList<InputEvent>>;

    // A capture the library deletes is forgotten (forgetEvents).
    CaptureEventsController(const CaptureLibrary &library, const LibraryStore &store,
                            QObject *parent = nullptr);

    // The events held per capture.
    TOLLIX_OBSERVABLE(EventCache, eventCache, setEventCache)

    // The capture's events, read now when not yet held; none for a capture
    // of no known session.
    QList<InputEvent> events(const BugCapture &capture);
    // Holds the capture's events, read on a worker thread; two loads of one
    // capture share one read, and a read that ends after its capture went
    // or after another load stored them is dropped.
    QCoro::Task<void> loadEvents(BugCapture capture);
    // Holds events the caller already has (a capture made from another's).
    void keepEvents(const QUuid &id, const QList<InputEvent> &events);
    // Drops the events held for a capture no view shows any more; a later
    // read loads them again.
    void releaseEvents(const QUuid &id);
    // Drops every capture's events but those of kept.
    void releaseAllBut(const std::optional<QUuid> &kept);
    // A deleted capture: its events go, and a read still running is let
    // finish unheard.
    void forgetEvents(const QUuid &id);

private:
    const CaptureLibrary &m_library;
    const LibraryStore &m_store;
    QHash<QUuid, QFuture<QList<InputEvent>>> m_loadTasks;
};

} // namespace tollix
