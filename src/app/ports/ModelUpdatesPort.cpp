#include "app/ports/ModelUpdatesPort.h"

#include "app/AppModel.h"
#include "app/marking/MarkingController.h"
#include "app/recording/ActiveRecording.h"
#include "storage/AppSettings.h"

namespace tollix {

ModelUpdatesPort::ModelUpdatesPort(const AppModel &model, QObject *parent)
    : UpdatesPort(parent), m_model(model)
{}

RecordingState ModelUpdatesPort::recordingState() const
{
    return m_model.activeRecording().recordingState();
}

qint64 ModelUpdatesPort::pendingCaptureCount() const
{
    return m_model.marking().pendingCaptureCount();
}

bool ModelUpdatesPort::receiveDevelopmentBuilds() const
{
    return m_model.settings().receiveDevelopmentBuilds();
}

bool ModelUpdatesPort::checkForUpdatesAutomatically() const
{
    return m_model.settings().checkForUpdatesAutomatically();
}

} // namespace tollix
