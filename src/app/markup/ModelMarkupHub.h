#pragma once

#include "app/markup/MarkupHub.h"

namespace tollix {

class AppModel;

// The markup's view of the model. Main thread.
class ModelMarkupHub : public MarkupHub
{
public:
    explicit ModelMarkupHub(AppModel &model) : m_model(model) {}

    RecordingState recordingState() const override;
    std::shared_ptr<RecordingEngine> recorder() const override;
    std::optional<QRect> recordedFrame() const override;
    bool hasActiveSource() const override;
    void setInputPaused(bool paused) override;
    void nameNoteElement(const QPointF &point, const QUuid &noteID) override;
    void beep() override;

private:
    AppModel &m_model;
};

} // namespace tollix
