#pragma once

#include "model/BugCapture.h"
#include "model/InputEvent.h"
#include "model/ObservableProperty.h"
#include "model/Session.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace tollix {

class CaptureLibrary;
class LibraryStore;

// The captures' input events (events.json), held in memory while a view
// shows them: read on a worker thread when first needed, and let go when no
// view shows them any more (one capture's timeline can take gigabytes). Work
// on a capture (analysis, filing, export, hand-off) reads them without
// holding them. Main thread; never reads a file on it.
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

    // The capture's events for work on it: those held, else read on a
    // worker thread (sharing a read in flight) and handed over without
    // being held. None for a capture of no known session.
    QCoro::Task<QList<InputEvent>> eventsOf(BugCapture capture);
    // Holds the capture's events for a view, read on a worker thread; reads
    // of one capture share one, and a read that ends after its capture went,
    // after no view wants it any more or after another load stored them is
    // dropped.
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
    // One read of a capture's events in flight; held: a view wants what it
    // brings.
    struct Read
    {
        QFuture<QList<InputEvent>> result;
        bool held = false;
    };

    // The read in flight for the capture, else a new one.
    std::shared_ptr<Read> sharedRead(const BugCapture &capture, const Session &session);
    void endRead(const QUuid &id, const std::shared_ptr<Read> &read);

    const CaptureLibrary &m_library;
    const LibraryStore &m_store;
    QHash<QUuid, std::shared_ptr<Read>> m_reads;
};

} // namespace tollix
