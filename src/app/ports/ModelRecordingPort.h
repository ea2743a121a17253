#pragma once

#include "app/ports/RecordingPort.h"

namespace tollix {

class AppModel;

// The recording page's port, answered by the model.
class ModelRecordingPort final : public RecordingPort
{
    Q_OBJECT

public:
    explicit ModelRecordingPort(AppModel &model, QObject *parent = nullptr);

    RecordingState recordingState() const override;
    QString sourceName() const override;
    QString projectSourceDescription() const override;
    std::function<StorageFigures()> storageMeasurer() const override;
    void revealLibrary() override;
    void chooseSource() override;
    void setTalkToCapture(bool on) override;
    void setSessionNarration(bool on) override;

private:
    AppModel &m_model;
};

} // namespace tollix
