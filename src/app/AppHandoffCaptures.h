#pragma once

#include "handoff/HandoffCaptures.h"

namespace tollix {

class AppModel;

// The application model as the MCP tools see it. Used on the main thread.
class AppHandoffCaptures : public HandoffCaptures
{
public:
    explicit AppHandoffCaptures(AppModel &model) : m_model(model) {}

    QList<BugCapture> pendingHandoffs(bool includeAll) const override;
    std::optional<BugCapture> bug(const QUuid &id) const override;
    std::optional<Session> session(const QUuid &id) const override;
    std::optional<QString> handoffMarkdown(const QUuid &id) const override;
    const LibraryStore &store() const override;
    std::optional<QString> updateBug(const BugCapture &capture) override;

private:
    AppModel &m_model;
};

} // namespace tollix
