#include "app/ports/ModelCaptureBarPort.h"

#include "app/AppModel.h"
#include "app/hotkeys/HotKeysController.h"
#include "app/library/CaptureLibrary.h"
#include "app/marking/MarkingController.h"
#include "app/markup/MarkupController.h"
#include "app/narration/NarrationController.h"
#include "app/problems/ProblemsController.h"
#include "app/recording/ActiveRecording.h"
#include "app/recording/RecordingController.h"
#include "storage/AppSettings.h"

namespace tollix {

ModelCaptureBarPort::ModelCaptureBarPort(AppModel &model, QObject *parent)
    : CaptureBarPort(parent), m_model(model)
{
    connect(&model.activeRecording(), &ActiveRecording::recordingStateChanged, this,
            &CaptureBarPort::recordingStateChanged);
    AppSettings &settings = model.settings();
    connect(&settings, &AppSettings::hasCompletedOnboardingChanged, this,
            &CaptureBarPort::setupFinishedChanged);
    connect(&settings, &AppSettings::onboardingAtPermissionsChanged, this,
            &CaptureBarPort::setupFinishedChanged);
    connect(&model.narration(), &NarrationController::handsFreeActiveChanged, this,
            &CaptureBarPort::talkToCaptureChanged);
    connect(&model.markup(), &MarkupController::isDrawingChanged, this,
            &CaptureBarPort::markupChanged);
    connect(&model.markup(), &MarkupController::activeWheelToolChanged, this,
            &CaptureBarPort::markupChanged);
    connect(&model.fixableProblems(), &ProblemsController::problemsChanged, this,
            &CaptureBarPort::notSavingChanged);
}

RecordingState ModelCaptureBarPort::recordingState() const
{
    return m_model.activeRecording().recordingState();
}

bool ModelCaptureBarPort::setupFinished() const
{
    const AppSettings &settings = m_model.settings();
    return settings.hasCompletedOnboarding() && !settings.onboardingAtPermissions();
}

bool ModelCaptureBarPort::projectHasSource() const
{
    // The project the user made active, without falling back to another.
    bool hasSource = false;
    if (const std::optional<QUuid> &id = m_model.library().activeProjectID()) {
        for (const Project &project : m_model.library().projects()) {
            if (project.id == *id)
                hasSource = !project.sourceKey.isEmpty();
        }
    }
    return hasSource;
}

bool ModelCaptureBarPort::isDrawing() const
{
    return m_model.markup().isDrawing();
}

WheelTool ModelCaptureBarPort::activeWheelTool() const
{
    return m_model.markup().activeWheelTool();
}

QString ModelCaptureBarPort::drawColorHex() const
{
    return m_model.markup().drawColorHex();
}

std::optional<CaptureBarPort::NotSaving> ModelCaptureBarPort::notSaving() const
{
    const auto &problems = m_model.fixableProblems().problems();
    const auto problem = problems.constFind(FixableProblem::Key::recordingStorage);
    if (problem == problems.constEnd())
        return std::nullopt;
    return NotSaving{problem->title, problem->message};
}

bool ModelCaptureBarPort::talkToCaptureActive() const
{
    return m_model.narration().handsFreeActive();
}

std::optional<QString> ModelCaptureBarPort::talkToCaptureMicrophoneName() const
{
    return m_model.narration().talkToCaptureMicrophoneName();
}

QString ModelCaptureBarPort::talkToCaptureMicrophoneID() const
{
    return m_model.settings().dictationMicrophoneUID();
}

void ModelCaptureBarPort::toggleMicrophone(const std::optional<QString> &deviceID)
{
    m_model.narration().toggleMicrophone(deviceID);
}

QString ModelCaptureBarPort::leaderKey() const
{
    return m_model.settings().leaderKey();
}

QString ModelCaptureBarPort::captureKeysLabel() const
{
    return HotKeysController::hotKeyLabel(m_model.settings().hotKey());
}

QString ModelCaptureBarPort::toolWheelKeysLabel() const
{
    return HotKeysController::hotKeyLabel(m_model.settings().toolWheelHotKey());
}

QList<double> ModelCaptureBarPort::savedPlace() const
{
    return m_model.settings().captureBarCenter();
}

void ModelCaptureBarPort::savePlace(const QList<double> &place)
{
    m_model.settings().setCaptureBarCenter(place);
}

void ModelCaptureBarPort::toggleMarkup(bool keepOn)
{
    m_model.markup().toggleMarkup(keepOn);
}

void ModelCaptureBarPort::startRecording()
{
    m_model.recording().startRecordingWithProjectSource();
}

void ModelCaptureBarPort::stopRecording()
{
    m_model.recording().stopRecording();
}

void ModelCaptureBarPort::markBug()
{
    m_model.marking().markBug(MarkRequest{});
}

} // namespace tollix
