#pragma once

#include "handoff/HandoffCaptures.h"

#include <QHash>
#include <QMetaObject>
#include <QUuid>

namespace tollix {

class AppModel;

// The application model as the MCP tools see it. Used on the main thread.
class AppHandoffCaptures : public HandoffCaptures
{
public:
    explicit AppHandoffCaptures(AppModel &model);
    AppHandoffCaptures(const AppHandoffCaptures &) = delete;
    AppHandoffCaptures &operator=(const AppHandoffCaptures &) = delete;
    ~AppHandoffCaptures() override;

    QList<const BugCapture *> pendingHandoffs(bool includeAll) const override;
    std::optional<BugCapture> bug(const QUuid &id) const override;
    const Session *session(const QUuid &id) const override;
    std::optional<QString> handoffMarkdown(const QUuid &id) const override;
    const LibraryStore &store() const override;
    std::optional<QString> updateBug(const BugCapture &capture) override;
    std::optional<QString> fullClip(const BugCapture &capture,
                                    const Session &session) const override;
    const HandoffRevision *revision() const override { return &m_revision; }

private:
    // Whether a capture's full clip was on disk, as last checked. The clip
    // is written and removed together with a change to the capture's path
    // or state, so the check holds until one of them changes or the
    // library is loaded again.
    struct ClipCheck
    {
        QString path;
        BugStatus status;
        bool exists = false;
    };

    AppModel &m_model;
    HandoffRevision m_revision;
    mutable QHash<QUuid, ClipCheck> m_clips;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace tollix
