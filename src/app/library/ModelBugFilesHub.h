#pragma once

#include "app/library/BugFilesHub.h"

namespace tollix {

class AppModel;

// The capture files' view of the model. Main thread.
class ModelBugFilesHub : public BugFilesHub
{
public:
    explicit ModelBugFilesHub(AppModel &model) : m_model(model) {}

    std::optional<BugCapture> bug(const QUuid &id) const override;
    std::optional<Session> session(const QUuid &id) const override;
    std::optional<Project> projectForSession(const Session &session) const override;
    void replaceBug(const BugCapture &capture) override;
    QList<InputEvent> events(const BugCapture &capture) override;
    void clearProblem(FixableProblem::Key key) override;

private:
    AppModel &m_model;
};

} // namespace tollix
