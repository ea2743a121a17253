#include "app/ports/ModelLatestPort.h"

#include "app/AppModel.h"
#include "app/hotkeys/HotKeysController.h"
#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/library/SavedCaptureState.h"
#include "app/library/SavedCapturesController.h"
#include "app/projects/ProjectsController.h"
#include "app/recording/ActiveRecording.h"
#include "app/recording/RecordingController.h"
#include "model/MutedErrors.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"

namespace tollix {

ModelLatestPort::ModelLatestPort(AppModel &model, QObject *parent)
    : LatestPort(parent), m_model(model)
{
    connect(&model.library(), &CaptureLibrary::bugsChanged, this, &LatestPort::capturesChanged);
    connect(&model.library(), &CaptureLibrary::sessionsChanged, this, &LatestPort::sessionsChanged);
    connect(&model.library(), &CaptureLibrary::projectsChanged, this, &LatestPort::projectsChanged);
    connect(&model.library(), &CaptureLibrary::activeProjectIDChanged, this,
            &LatestPort::activeProjectChanged);
    connect(&model.activeRecording(), &ActiveRecording::recordingStateChanged, this,
            &LatestPort::recordingStateChanged);
    connect(&model.activeRecording(), &ActiveRecording::activeSourceChanged, this,
            &LatestPort::activeSourceChanged);
}

const QList<BugCapture> &ModelLatestPort::captures() const
{
    return m_model.library().bugs();
}

std::optional<BugCapture> ModelLatestPort::capture(const QUuid &id) const
{
    return m_model.library().bug(id);
}

std::optional<QString> ModelLatestPort::projectName(const BugCapture &capture) const
{
    if (const auto owner = m_model.library().session(capture.sessionID)) {
        if (const auto project = m_model.library().projectForSession(*owner))
            return project->name;
    }
    return std::nullopt;
}

std::optional<QString> ModelLatestPort::thumbnailPath(const BugCapture &capture) const
{
    if (!capture.thumbnailFileName)
        return std::nullopt;
    const auto owner = m_model.library().session(capture.sessionID);
    if (!owner)
        return std::nullopt;
    return m_model.store().bugFile(capture, *owner, *capture.thumbnailFileName);
}

RecordingState ModelLatestPort::recordingState() const
{
    return m_model.activeRecording().recordingState();
}

QString ModelLatestPort::activeSourceName() const
{
    const auto &source = m_model.activeRecording().activeSource();
    return source ? RecordingController::displayName(*source) : QString();
}

std::optional<QString> ModelLatestPort::activeProjectName() const
{
    if (const auto project = m_model.library().activeProject())
        return project->name;
    return std::nullopt;
}

QString ModelLatestPort::leaderKey() const
{
    return m_model.settings().leaderKey();
}

QString ModelLatestPort::markHotKeyLabel() const
{
    return HotKeysController::hotKeyLabel(m_model.settings().hotKey());
}

void ModelLatestPort::selectBug(const BugCapture &capture)
{
    m_model.bugList().selectBug(capture);
}

void ModelLatestPort::openBugsWindow()
{
    m_model.openBugsWindow();
}

std::unique_ptr<SavedCaptureState> ModelLatestPort::makeSavedCaptureState(const BugCapture &capture)
{
    return m_model.savedCaptures().makeSavedCaptureState(capture);
}

void ModelLatestPort::saveSavedCaptureNote(const SavedCaptureState &state)
{
    m_model.savedCaptures().saveSavedCaptureNote(state);
}

void ModelLatestPort::applySavedCaptureErrors(const SavedCaptureState &state)
{
    m_model.savedCaptures().applySavedCaptureErrors(state);
}

void ModelLatestPort::performSavedCaptureAction(const QUuid &bugID, const QString &note,
                                                CaptureAction action,
                                                const CaptureEvidence &evidence,
                                                const QSet<QString> &attachedErrorKeys,
                                                const std::optional<FixTarget> &fixTarget)
{
    m_model.savedCaptures().performSavedCaptureAction(bugID, note, action, evidence,
                                                      attachedErrorKeys, fixTarget);
}

void ModelLatestPort::toggleSavedCaptureDictation(SavedCaptureState &state)
{
    m_model.savedCaptures().toggleSavedCaptureDictation(state);
}

void ModelLatestPort::stopSavedCaptureDictation(SavedCaptureState &state)
{
    m_model.savedCaptures().stopSavedCaptureDictation(state);
}

void ModelLatestPort::setDictationMicrophone(const std::optional<QString> &uid)
{
    m_model.settings().setDictationMicrophoneUID(uid.value_or(QString()));
}

void ModelLatestPort::separateCapture(const InputEvent &error, const QUuid &sourceID)
{
    m_model.savedCaptures().separateCapture(error, sourceID);
}

void ModelLatestPort::muteError(const InputEvent &error)
{
    m_model.projectsController().muteErrors(error, MutedErrorScope::exactError);
}

void ModelLatestPort::announceErrorAttachment(bool attached)
{
    m_model.savedCaptures().announceErrorAttachment(attached);
}

} // namespace tollix
