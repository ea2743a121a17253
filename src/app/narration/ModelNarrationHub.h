#pragma once

#include "app/narration/NarrationHub.h"

namespace tollix {

class AppModel;

// Narration's view of the model. Main thread.
class ModelNarrationHub : public NarrationHub
{
public:
    explicit ModelNarrationHub(AppModel &model) : m_model(model) {}

    RecordingState recordingState() const override;
    std::optional<Session> activeSession() const override;
    std::optional<Session> session(const QUuid &id) const override;
    void replaceSession(const Session &session) override;
    std::optional<QRectF> recordedFrame() const override;
    void appendInputEvent(const InputEvent &event) override;
    void markBug(const MarkRequest &request) override;
    bool isRecordingVoiceNote() const override;
    void dictateInQuickCapture(const std::optional<QString> &deviceUID) override;
    void setLastError(const QString &message) override;
    void reportProblem(const FixableProblem &problem, bool toastAllowed, double duration) override;
    void clearProblem(FixableProblem::Key key) override;

private:
    AppModel &m_model;
};

} // namespace tollix
