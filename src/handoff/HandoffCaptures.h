#pragma once

#include "handoff/FileChecks.h"
#include "handoff/HandoffRevision.h"
#include "model/BugCapture.h"
#include "model/CaptureSummary.h"
#include "model/Session.h"
#include "storage/LibraryStore.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tollix {

// What the MCP tools need of the application: its captures and sessions, a
// capture's brief, the library's files, and saving a changed capture. Used
// only on the thread where the application's model lives; pointers it hands
// out stay valid until the captures next change.
class HandoffCaptures
{
public:
    virtual ~HandoffCaptures() = default;

    // The analysed captures, oldest first (equal times keep their stored
    // order). Without includeAll only those whose report found an issue and
    // whose hand-off record is absent or pending.
    virtual QList<const CaptureSummary *> pendingHandoffs(bool includeAll) const = 0;
    virtual std::optional<BugCapture> bug(const QUuid &id) const = 0;
    virtual const Session *session(const QUuid &id) const = 0;
    // The Markdown brief a coding agent reads; nothing for an unknown capture.
    virtual std::optional<QString> handoffMarkdown(const QUuid &id) const = 0;
    // Reads what the capture's brief lists that is not at hand yet (its
    // input events) elsewhere; a brief written once it finished has it.
    virtual QFuture<void> loadBrief(const QUuid &id)
    {
        Q_UNUSED(id);
        return QtFuture::makeReadyFuture();
    }
    virtual const LibraryStore &store() const = 0;
    // Replaces the capture and writes its bug.json. Returns why writing
    // failed (the capture is still replaced), or nothing.
    virtual std::optional<QString> updateBug(const BugCapture &capture) = 0;

    // The path of the capture's full clip when the file is there; the look
    // goes into files.
    template<class Capture>
    std::optional<QString> fullClip(const Capture &capture, const Session &session,
                                    FileChecks &files) const
    {
        auto path = store().clipURL(capture, session);
        return path && files.isFile(*path) ? path : std::nullopt;
    }
    // Moves on with every change to what the above return, so that
    // read-only answers can be kept until it does (and while the files they
    // looked for stay as they were). Nothing when the captures don't count
    // their changes: every call is then answered afresh.
    virtual const HandoffRevision *revision() const { return nullptr; }

    // The hand-off queue out of every capture, as pendingHandoffs describes it.
    static QList<const CaptureSummary *> pendingQueue(const QList<CaptureSummary> &captures,
                                                      bool includeAll);
};

} // namespace tollix
