#pragma once

#include "app/ports/UpdatesPort.h"

namespace tollix {

class AppModel;

// The updater's port, answered by the model.
class ModelUpdatesPort final : public UpdatesPort
{
    Q_OBJECT

public:
    explicit ModelUpdatesPort(const AppModel &model, QObject *parent = nullptr);

    RecordingState recordingState() const override;
    qint64 pendingCaptureCount() const override;
    bool receiveDevelopmentBuilds() const override;
    bool checkForUpdatesAutomatically() const override;

private:
    const AppModel &m_model;
};

} // namespace tollix
