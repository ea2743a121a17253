#include "app/handoff/LibraryHandoffCaptures.h"

#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"
#include "model/CaptureEvidence.h"
#include "trackers/markdown/IssueMarkdown.h"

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

QList<const BugCapture *> LibraryHandoffCaptures::pendingHandoffs(bool includeAll) const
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
    // Only events already held: this answers on the main thread, which
    // never reads a capture's timeline.
    const QList<InputEvent> kept = CaptureEvidence::filterEvents(
        m_captureEvents.eventCache().value(id), capture->evidence, capture->attachedErrorKeys);
    return IssueMarkdown::agentBrief(*capture, clip, kept);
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
