#pragma once

#include "handoff/HandoffCaptures.h"

#include <QList>
#include <QMetaObject>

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

    QList<const BugCapture *> pendingHandoffs(bool includeAll) const override;
    std::optional<BugCapture> bug(const QUuid &id) const override;
    const Session *session(const QUuid &id) const override;
    std::optional<QString> handoffMarkdown(const QUuid &id) const override;
    const LibraryStore &store() const override;
    std::optional<QString> updateBug(const BugCapture &capture) override;
    const HandoffRevision *revision() const override { return &m_revision; }

private:
    CaptureLibrary &m_library;
    CaptureEventsController &m_captureEvents;
    HandoffRevision m_revision;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace tollix
