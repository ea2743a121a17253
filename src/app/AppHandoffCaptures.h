#pragma once

#include "handoff/HandoffCaptures.h"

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
    const HandoffRevision *revision() const override { return &m_revision; }

private:
    AppModel &m_model;
    HandoffRevision m_revision;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace tollix
