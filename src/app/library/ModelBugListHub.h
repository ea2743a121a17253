#pragma once

#include "app/library/BugListHub.h"

namespace tollix {

class AppModel;

// The bug list's view of the model: its lists, the recording's session and
// the Bugs window's selection. Main thread.
class ModelBugListHub : public BugListHub
{
public:
    explicit ModelBugListHub(AppModel &model) : m_model(model) {}

    const QList<Project> &projects() const override;
    const QList<Session> &sessions() const override;
    const QList<BugCapture> &bugs() const override;
    std::optional<QUuid> activeSessionID() const override;
    std::optional<Project> projectForSession(const Session &session) const override;
    std::optional<QString> bugFolderURL(const BugCapture &capture) const override;

private:
    AppModel &m_model;
};

} // namespace tollix
