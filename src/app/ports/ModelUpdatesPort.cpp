#include "app/ports/ModelUpdatesPort.h"

#include "app/AppModel.h"
#include "storage/AppSettings.h"

namespace tollix {

ModelUpdatesPort::ModelUpdatesPort(const AppModel &model, QObject *parent)
    : UpdatesPort(parent), m_model(model)
{}

RecordingState ModelUpdatesPort::recordingState() const
{
    return m_model.recordingState();
}

qint64 ModelUpdatesPort::pendingCaptureCount() const
{
    return m_model.pendingCaptureCount();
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
