#pragma once

#include "handoff/HandoffCaptures.h"
#include "model/InputEvent.h"

#include <QList>
#include <QMetaObject>
#include <QPromise>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <memory>
#include <utility>

namespace tollix {

class CaptureEventsController;
class CaptureLibrary;

// The captures as the MCP tools see them, read from the library: the queue,
// a capture's brief with the input events it keeps, and an agent's write of
// a capture. Counts every change to what the tools read. Main thread.
class LibraryHandoffCaptures final : public HandoffCaptures
{
public:
    LibraryHandoffCaptures(CaptureLibrary &library, CaptureEventsController &captureEvents);
    LibraryHandoffCaptures(const LibraryHandoffCaptures &) = delete;
    LibraryHandoffCaptures &operator=(const LibraryHandoffCaptures &) = delete;
    ~LibraryHandoffCaptures() override;

    QList<const CaptureSummary *> pendingHandoffs(bool includeAll) const override;
    std::optional<BugCapture> bug(const QUuid &id) const override;
    const Session *session(const QUuid &id) const override;
    std::optional<QString> handoffMarkdown(const QUuid &id) const override;
    QFuture<void> loadBrief(const QUuid &id) override;
    const LibraryStore &store() const override;
    std::optional<QString> updateBug(const BugCapture &capture) override;
    const HandoffRevision *revision() const override { return &m_revision; }

private:
    // How many briefs' events read for the agents are kept.
    static constexpr qsizetype keptBriefs = 4;

    std::optional<QList<InputEvent>> eventsAtHand(const QUuid &id) const;
    QCoro::Task<void> readBriefEvents(BugCapture capture, std::shared_ptr<QPromise<void>> loaded);

    CaptureLibrary &m_library;
    CaptureEventsController &m_captureEvents;
    HandoffRevision m_revision;
    // The events of the last briefs read for, which no view holds: a few,
    // so that the agents' reads of one capture after another stay bounded.
    QList<std::pair<QUuid, QList<InputEvent>>> m_briefEvents;
    // Gone with this object: a read that ends later keeps nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QList<QMetaObject::Connection> m_connections;
};

} // namespace tollix
