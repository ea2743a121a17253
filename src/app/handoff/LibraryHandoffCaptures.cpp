#include "app/handoff/LibraryHandoffCaptures.h"

#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"
#include "model/CaptureEvidence.h"
#include "trackers/markdown/IssueMarkdown.h"

#include <QPromise>
#include <QUrl>

namespace tollix {

LibraryHandoffCaptures::LibraryHandoffCaptures(CaptureLibrary &library,
                                               CaptureEventsController &captureEvents)
    : m_library(library), m_captureEvents(captureEvents)
{
    // Everything the tools read: the captures, their sessions and the input
    // events a brief lists. Each change is signalled as it is made, so no
    // answer kept by the server outlives the state it was made from (the
    // files an answer looked for are checked again by the server).
    const auto advance = [this] { m_revision.advance(); };
    m_connections = {
        QObject::connect(&library, &CaptureLibrary::bugsChanged, &library, advance),
        QObject::connect(&library, &CaptureLibrary::sessionsChanged, &library, advance),
        QObject::connect(&captureEvents, &CaptureEventsController::eventCacheChanged,
                         &captureEvents, advance),
    };
}

LibraryHandoffCaptures::~LibraryHandoffCaptures()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
}

QList<const CaptureSummary *> LibraryHandoffCaptures::pendingHandoffs(bool includeAll) const
{
    return pendingQueue(m_library.bugs(), includeAll);
}

std::optional<BugCapture> LibraryHandoffCaptures::bug(const QUuid &id) const
{
    return m_library.bug(id);
}

const Session *LibraryHandoffCaptures::session(const QUuid &id) const
{
    for (const Session &session : m_library.sessions())
        if (session.id == id)
            return &session;
    return nullptr;
}

std::optional<QString> LibraryHandoffCaptures::handoffMarkdown(const QUuid &id) const
{
    const auto capture = m_library.bug(id);
    if (!capture)
        return std::nullopt;
    std::optional<QUrl> clip;
    if (const auto owner = m_library.session(capture->sessionID))
        if (const auto path = m_library.store().clipURL(*capture, *owner))
            clip = QUrl::fromLocalFile(*path);
    // Only events at hand: this answers on the main thread, which never
    // reads a capture's timeline (loadBrief reads them first).
    const QList<InputEvent> kept =
        CaptureEvidence::filterEvents(eventsAtHand(id).value_or(QList<InputEvent>()),
                                      capture->evidence, capture->attachedErrorKeys);
    return IssueMarkdown::agentBrief(*capture, clip, kept);
}

std::optional<QList<InputEvent>> LibraryHandoffCaptures::eventsAtHand(const QUuid &id) const
{
    const auto held = m_captureEvents.eventCache().constFind(id);
    if (held != m_captureEvents.eventCache().cend())
        return *held;
    for (const auto &[briefID, events] : m_briefEvents)
        if (briefID == id)
            return events;
    return std::nullopt;
}

QFuture<void> LibraryHandoffCaptures::loadBrief(const QUuid &id)
{
    const std::optional<BugCapture> capture = m_library.bug(id);
    if (!capture || eventsAtHand(id))
        return QtFuture::makeReadyFuture();
    auto loaded = std::make_shared<QPromise<void>>();
    loaded->start();
    readBriefEvents(*capture, loaded);
    return loaded->future();
}

QCoro::Task<void> LibraryHandoffCaptures::readBriefEvents(BugCapture capture,
                                                          std::shared_ptr<QPromise<void>> loaded)
{
    const std::weak_ptr<bool> alive = m_alive;
    const QList<InputEvent> events = co_await m_captureEvents.eventsOf(capture);
    if (alive.lock()) {
        m_briefEvents.append({capture.id, events});
        while (m_briefEvents.size() > keptBriefs)
            m_briefEvents.removeFirst();
        m_revision.advance();
    }
    loaded->finish();
}

const LibraryStore &LibraryHandoffCaptures::store() const
{
    return m_library.store();
}

std::optional<QString> LibraryHandoffCaptures::updateBug(const BugCapture &capture)
{
    return m_library.updateBugForAgent(capture);
}

} // namespace tollix
