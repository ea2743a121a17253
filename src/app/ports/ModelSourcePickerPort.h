#pragma once

#include "app/ports/SourcePickerPort.h"

namespace tollix {

class AppModel;

// The source picker's port, answered by the model.
class ModelSourcePickerPort final : public SourcePickerPort
{
    Q_OBJECT

public:
    explicit ModelSourcePickerPort(AppModel &model, QObject *parent = nullptr);

    void listAvailableContent(QObject *context, std::function<void(const Listing &)> done) override;
    QString rememberedSourceKey() const override;
    bool screenRecordingPermitted() const override;
    QString screenRecordingMissingText() const override;
    void startRecording(const CaptureSource &source) override;
    void startRecordingByPointing() override;

private:
    AppModel &m_model;
};

} // namespace tollix
