#pragma once

#include "app/handoff/HandoffHub.h"

#include <QMetaObject>
#include <QUuid>

namespace tollix {

class AppModel;

// The hand-off's view of the model: the captures as the MCP tools see them,
// the projects they belong to, and the model's saving and problems. Used on
// the main thread.
class ModelHandoffHub : public HandoffHub
{
public:
    explicit ModelHandoffHub(AppModel &model);
    ModelHandoffHub(const ModelHandoffHub &) = delete;
    ModelHandoffHub &operator=(const ModelHandoffHub &) = delete;
    ~ModelHandoffHub() override;

    QList<const BugCapture *> pendingHandoffs(bool includeAll) const override;
    std::optional<BugCapture> bug(const QUuid &id) const override;
    const Session *session(const QUuid &id) const override;
    std::optional<QString> handoffMarkdown(const QUuid &id) const override;
    const LibraryStore &store() const override;
    std::optional<QString> updateBug(const BugCapture &capture) override;
    const HandoffRevision *revision() const override { return &m_revision; }

    std::optional<Project> projectOfCapture(const BugCapture &capture) const override;
    void replaceBug(const BugCapture &capture) override;
    void reportProblem(const FixableProblem &problem) override;
    void clearProblem(FixableProblem::Key key) override;

private:
    AppModel &m_model;
    HandoffRevision m_revision;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace tollix
