#include "app/ports/ModelReportPort.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"

#include "app/AppModel.h"
#include "app/analysis/AnalysisController.h"
#include "app/library/BugFilesController.h"
#include "app/narration/NarrationController.h"
#include "app/narration/VoiceNoteController.h"
#include "storage/AppSettings.h"

namespace tollix {

ModelReportPort::ModelReportPort(AppModel &model, QObject *parent)
    : ModelReportEditPort(model, parent)
{
    for (auto signal : {&CaptureLibrary::sessionsChanged, &CaptureLibrary::projectsChanged})
        connect(&model.library(), signal, this, &ReportPort::contextChanged);
    connect(&model.captureEvents(), &CaptureEventsController::eventCacheChanged, this,
            &ReportPort::contextChanged);
    connect(&model.analysis(), &AnalysisController::analysisActiveBugIDChanged, this,
            &ReportPort::contextChanged);
    connect(&model.voiceNotes(), &VoiceNoteController::voiceNoteBugIDChanged, this,
            &ReportPort::contextChanged);
    connect(&model.settings(), &AppSettings::autoAnalyzeChanged, this, &ReportPort::contextChanged);
}

QList<InputEvent> ModelReportPort::events(const BugCapture &capture)
{
    return m_model.captureEvents().events(capture);
}

QList<InputEvent> ModelReportPort::loadedEvents(const QUuid &id) const
{
    return m_model.captureEvents().eventCache().value(id);
}

std::optional<QString> ModelReportPort::trackerName(const BugCapture &capture) const
{
    const auto session = m_model.library().session(capture.sessionID);
    const auto project = session ? m_model.library().projectForSession(*session) : std::nullopt;
    if (project && project->issueProvider)
        return tollix::trackerName(*project->issueProvider);
    return std::nullopt;
}

bool ModelReportPort::autoAnalyze() const
{
    return m_model.settings().autoAnalyze();
}

std::optional<QUuid> ModelReportPort::runningAnalysis() const
{
    return m_model.analysis().analysisActiveBugID();
}

ToastPosition ModelReportPort::toastPosition() const
{
    return m_model.settings().toastPosition();
}

void ModelReportPort::reanalyze(const QUuid &id)
{
    m_model.analysis().reanalyze(id);
}

void ModelReportPort::queueAnalysis(const QUuid &id)
{
    m_model.analysis().queueAnalysis(id);
}

void ModelReportPort::revealRecording(const QUuid &id)
{
    m_model.bugFiles().revealInFinder(id);
}

QCoro::Task<QString> ModelReportPort::exportBundle(QUuid id, QString folder)
{
    return m_model.bugFiles().exportBugBundle(id, folder);
}

void ModelReportPort::updateCapture(const BugCapture &capture)
{
    m_model.library().updateBug(capture);
}

bool ModelReportPort::isRecordingVoiceNote(const QUuid &id) const
{
    const VoiceNoteController &voiceNotes = m_model.voiceNotes();
    return voiceNotes.isRecordingVoiceNote() && voiceNotes.voiceNoteBugID() == id;
}

std::optional<QString> ModelReportPort::voiceNotePath(const BugCapture &capture) const
{
    return m_model.bugFiles().voiceNoteURL(capture);
}

void ModelReportPort::toggleVoiceNote(const QUuid &id)
{
    m_model.voiceNotes().toggleVoiceNote(id);
}

void ModelReportPort::finishVoiceNote()
{
    m_model.voiceNotes().transcribeVoiceNote();
}

void ModelReportPort::deleteVoiceNote(const QUuid &id)
{
    m_model.bugFiles().deleteVoiceNote(id);
}

std::optional<std::pair<QString, double>> ModelReportPort::narrationPath(const BugCapture &capture,
                                                                         double time) const
{
    return m_model.narration().narrationURL(capture, time);
}

bool ModelReportPort::hasNarration(const BugCapture &capture) const
{
    return m_model.narration().hasNarration(capture);
}

} // namespace tollix
