#pragma once

#include "app/browser/BrowserCaptureHub.h"

namespace tollix {

class AppModel;

// The browser capture's view of the model: the recording, the browser's
// connection state, marking and the browser problem. Main thread.
class ModelBrowserCaptureHub : public BrowserCaptureHub
{
public:
    explicit ModelBrowserCaptureHub(AppModel &model) : m_model(model) {}

    RecordingState recordingState() const override;
    std::optional<QUuid> activeSessionID() const override;
    std::optional<CaptureSource> activeSource() const override;
    void markBug(const MarkRequest &request) override;
    void reportProblem(const FixableProblem &problem) override;
    void clearProblem(FixableProblem::Key key) override;

private:
    AppModel &m_model;
};

} // namespace tollix
