#pragma once

#include "app/library/LibraryHealthHub.h"

namespace tollix {

class AppModel;

// The library health's view of the model: its captures, sessions, start-up
// and the projects' unsaved write. Main thread.
class ModelLibraryHealthHub : public LibraryHealthHub
{
public:
    explicit ModelLibraryHealthHub(AppModel &model) : m_model(model) {}

    std::optional<BugCapture> bug(const QUuid &id) const override;
    std::optional<Session> session(const QUuid &id) const override;
    bool hasStartedUp() const override;
    bool retryUnsavedProjects() override;

private:
    AppModel &m_model;
};

} // namespace tollix
