#pragma once

#include "app/library/BugEditsHub.h"

namespace tollix {

class AppModel;

// The editors' view of the model: its captures, storing one in place,
// writing it, and the model's clock. Main thread.
class ModelBugEditsHub : public BugEditsHub
{
public:
    explicit ModelBugEditsHub(AppModel &model) : m_model(model) {}

    std::optional<BugCapture> bug(const QUuid &id) const override;
    void storeBugInPlace(const BugCapture &capture) override;
    void saveBug(const BugCapture &capture) override;
    QDateTime now() const override;

private:
    AppModel &m_model;
};

} // namespace tollix
