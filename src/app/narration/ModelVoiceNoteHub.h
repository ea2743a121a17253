#pragma once

#include "app/narration/VoiceNoteHub.h"

namespace tollix {

class AppModel;

// Voice notes' view of the model. Main thread.
class ModelVoiceNoteHub : public VoiceNoteHub
{
public:
    explicit ModelVoiceNoteHub(AppModel &model) : m_model(model) {}

    std::optional<BugCapture> bug(const QUuid &id) const override;
    std::optional<Session> session(const QUuid &id) const override;
    void replaceBug(const BugCapture &capture) override;
    std::optional<QUuid> defaultVoiceNoteBugID() const override;

private:
    AppModel &m_model;
};

} // namespace tollix
