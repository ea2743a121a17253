#include "app/ports/ModelTrayPort.h"

#include "app/AppModel.h"
#include "app/library/CaptureLibrary.h"
#include "app/marking/MarkingController.h"
#include "app/marking/TrayStatusController.h"
#include "app/markup/MarkupController.h"
#include "app/recording/ActiveRecording.h"
#include "app/recording/RecordingController.h"
#include "storage/AppSettings.h"

#include <algorithm>
#include <initializer_list>

namespace tollix {

namespace {

bool hasStatus(const QList<BugCapture> &bugs, std::initializer_list<BugStatus::State> states)
{
    return std::any_of(bugs.cbegin(), bugs.cend(), [&](const BugCapture &capture) {
        return std::find(states.begin(), states.end(), capture.status.state()) != states.end();
    });
}

} // namespace

ModelTrayPort::ModelTrayPort(AppModel &model, QObject *parent) : TrayPort(parent), m_model(model)
{
    connect(&model.activeRecording(), &ActiveRecording::recordingStateChanged, this,
            &TrayPort::statusChanged);
    connect(&model.library(), &CaptureLibrary::bugsChanged, this, &TrayPort::statusChanged);
    connect(&model.marking(), &MarkingController::pendingCaptureCountChanged, this,
            &TrayPort::statusChanged);
    connect(&model.trayStatus(), &TrayStatusController::captureJustTakenChanged, this,
            &TrayPort::statusChanged);
    connect(&model.settings(), &AppSettings::leaderKeyChanged, this, &TrayPort::leaderKeyChanged);
}

RecordingState ModelTrayPort::recordingState() const
{
    return m_model.activeRecording().recordingState();
}

bool ModelTrayPort::isFakeRecording() const
{
    return m_model.activeRecording().isFakeRecording();
}

bool ModelTrayPort::hasCaptureActivity() const
{
    return m_model.trayStatus().captureJustTaken() || m_model.marking().pendingCaptureCount() > 0 ||
           hasStatus(m_model.library().bugs(), {BugStatus::State::saving});
}

bool ModelTrayPort::hasAnalysisInProgress() const
{
    return hasStatus(m_model.library().bugs(),
                     {BugStatus::State::queued, BugStatus::State::analyzing});
}

qint64 ModelTrayPort::savedForLaterBugs() const
{
    const QList<BugCapture> &bugs = m_model.library().bugs();
    return std::count_if(bugs.cbegin(), bugs.cend(), [](const BugCapture &capture) {
        return capture.status.state() == BugStatus::State::savedForLater;
    });
}

QString ModelTrayPort::leaderKey() const
{
    return m_model.settings().leaderKey();
}

Toasts ModelTrayPort::toasts() const
{
    return Toasts(m_model.settings().toastPosition());
}

QList<Project> ModelTrayPort::projects() const
{
    return m_model.library().projects();
}

std::optional<Project> ModelTrayPort::activeProject() const
{
    return m_model.library().activeProject();
}

void ModelTrayPort::setActiveProjectID(const QUuid &id)
{
    m_model.library().setActiveProjectID(id);
}

void ModelTrayPort::markBug()
{
    m_model.marking().markBug();
}

void ModelTrayPort::startRecordingWithProjectSource()
{
    m_model.recording().startRecordingWithProjectSource();
}

QCoro::Task<void> ModelTrayPort::stopRecording()
{
    return m_model.recording().stopRecording();
}

void ModelTrayPort::showToolWheel()
{
    m_model.markup().showToolWheel();
}

} // namespace tollix
