#pragma once

#include "app/library/CaptureEventsHub.h"

namespace tollix {

class AppModel;

// The input events' view of the model: its captures and sessions. Main
// thread.
class ModelCaptureEventsHub : public CaptureEventsHub
{
public:
    explicit ModelCaptureEventsHub(AppModel &model) : m_model(model) {}

    std::optional<BugCapture> bug(const QUuid &id) const override;
    std::optional<Session> session(const QUuid &id) const override;

private:
    AppModel &m_model;
};

} // namespace tollix
