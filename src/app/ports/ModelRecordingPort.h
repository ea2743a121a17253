#pragma once

#include "app/ports/RecordingPort.h"

namespace tollix {

class AppModel;

// The recording page's port, answered by the model.
class ModelRecordingPort final : public RecordingPort
{
public:
    explicit ModelRecordingPort(AppModel &model);

    std::function<StorageFigures()> storageMeasurer() const override;
    void revealLibrary() override;
    void chooseSource() override;
    void setTalkToCapture(bool on) override;
    void setSessionNarration(bool on) override;

private:
    AppModel &m_model;
};

} // namespace tollix
