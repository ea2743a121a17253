#include "app/ports/ModelQuitPort.h"

#include "app/AppModel.h"
#include "app/library/CaptureLibrary.h"
#include "app/marking/MarkingController.h"
#include "app/recording/ActiveRecording.h"

namespace tollix {

ModelQuitPort::ModelQuitPort(AppModel &model, QObject *parent) : QuitPort(parent), m_model(model) {}

RecordingState ModelQuitPort::recordingState() const
{
    return m_model.activeRecording().recordingState();
}

qint64 ModelQuitPort::pendingCaptureCount() const
{
    return m_model.marking().pendingCaptureCount();
}

QSet<QUuid> ModelQuitPort::savingCaptures() const
{
    QSet<QUuid> ids;
    for (const BugCapture &capture : m_model.library().bugs()) {
        if (capture.status.state() == BugStatus::State::saving)
            ids.insert(capture.id);
    }
    return ids;
}

std::optional<BugCapture> ModelQuitPort::bug(const QUuid &id) const
{
    return m_model.library().bug(id);
}

void ModelQuitPort::setBugStatus(const QUuid &id, const BugStatus &status)
{
    m_model.library().setBugStatus(id, status);
}

void ModelQuitPort::flushPendingSaves()
{
    m_model.flushPendingSaves();
}

QCoro::Task<void> ModelQuitPort::prepareForQuit()
{
    return m_model.prepareForQuit();
}

} // namespace tollix
