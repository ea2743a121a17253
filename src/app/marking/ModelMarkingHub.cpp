#include "app/marking/ModelMarkingHub.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"
#include "app/marking/MarkingController.h"
#include "app/recording/ActiveRecording.h"

#include "app/AppModel.h"
#include "app/analysis/AgentScanController.h"
#include "app/analysis/AnalysisController.h"
#include "app/browser/BrowserCaptureController.h"
#include "app/marking/TrayStatusController.h"
#include "app/markup/MarkupController.h"
#include "app/narration/NarrationController.h"
#include "app/narration/VoiceNoteController.h"
#include "app/recording/RecordingController.h"
#include "platform/clock/Clock.h"

namespace tollix {

RecordingState ModelMarkingHub::recordingState() const
{
    return m_model.activeRecording().recordingState();
}

bool ModelMarkingHub::isFakeRecording() const
{
    return m_model.activeRecording().isFakeRecording();
}

std::optional<Session> ModelMarkingHub::activeSession() const
{
    const std::optional<QUuid> &id = m_model.activeRecording().activeSessionID();
    return id ? m_model.library().session(*id) : std::nullopt;
}

std::optional<CaptureSource> ModelMarkingHub::activeSource() const
{
    return m_model.activeRecording().activeSource();
}

std::shared_ptr<RecordingEngine> ModelMarkingHub::recorder() const
{
    return m_model.activeRecording().recorder();
}

void ModelMarkingHub::addPageEntries(EnvironmentInfo &environment) const
{
    m_model.browserCapture().addPageEntries(environment);
}

std::optional<Session> ModelMarkingHub::session(const QUuid &id) const
{
    return m_model.library().session(id);
}

std::optional<BugCapture> ModelMarkingHub::bug(const QUuid &id) const
{
    return m_model.library().bug(id);
}

QList<BugCapture> ModelMarkingHub::bugs() const
{
    return m_model.library().bugs();
}

std::optional<QUuid> ModelMarkingHub::activeProjectID() const
{
    return m_model.library().activeProjectID();
}

std::optional<Project> ModelMarkingHub::activeProject() const
{
    return m_model.library().activeProject();
}

void ModelMarkingHub::addBug(const BugCapture &capture)
{
    QList<BugCapture> bugs = m_model.library().bugs();
    bugs.append(capture);
    m_model.library().setBugs(bugs);
    m_model.library().saveBug(capture);
}

void ModelMarkingHub::replaceBug(const BugCapture &capture)
{
    m_model.library().updateBug(capture);
}

void ModelMarkingHub::setBugStatus(const QUuid &id, const BugStatus &status)
{
    m_model.library().setBugStatus(id, status);
}

void ModelMarkingHub::settleSavedCapture(const BugCapture &capture)
{
    m_model.settleSavedCapture(capture);
}

void ModelMarkingHub::cacheEvents(const QUuid &id, const QList<InputEvent> &events)
{
    CaptureEventsController::EventCache cache = m_model.captureEvents().eventCache();
    cache.insert(id, events);
    m_model.captureEvents().setEventCache(cache);
}

void ModelMarkingHub::releaseEvents(const QUuid &id)
{
    m_model.captureEvents().releaseEvents(id);
}

void ModelMarkingHub::pulseCaptureJustTaken()
{
    m_model.trayStatus().pulseCaptureJustTaken();
}

void ModelMarkingHub::unfreeze()
{
    if (m_model.markup().isFrozen())
        m_model.markup().toggleFreeze(false);
}

bool ModelMarkingHub::isDrawing() const
{
    return m_model.markup().isDrawing();
}

void ModelMarkingHub::setDrawingActive(bool active)
{
    m_model.markup().setDrawingActive(active);
}

void ModelMarkingHub::setSketchOnce(bool once)
{
    m_model.markup().setSketchOnce(once);
}

void ModelMarkingHub::dequeueAnalysis(const QUuid &id)
{
    m_model.analysis().dequeue(id);
}

void ModelMarkingHub::reanalyze(const QUuid &id)
{
    m_model.analysis().reanalyze(id);
}

void ModelMarkingHub::reanalyzeAfterRun(const QUuid &id)
{
    m_model.analysis().reanalyzeAfterRun(id);
}

QStringList ModelMarkingHub::installedAgentIDs()
{
    AgentScanController &scan = m_model.agentScan();
    scan.warmUpAgentScan(m_model.m_services.clock->now());
    return scan.installedAgentIDs();
}

bool ModelMarkingHub::handsFreeActive() const
{
    return m_model.narration().handsFreeActive();
}

void ModelMarkingHub::startDictation(DictationTarget &target)
{
    m_model.voiceNotes().startDictation(target);
}

void ModelMarkingHub::stopDictation(DictationTarget &target)
{
    m_model.voiceNotes().stopDictation(target);
}

} // namespace tollix
