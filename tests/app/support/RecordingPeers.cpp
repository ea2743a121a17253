#include "support/RecordingPeers.h"

#include "app/browser/BrowserCaptureController.h"
#include "app/library/BugListController.h"
#include "app/library/BugListHub.h"
#include "app/marking/MarkingController.h"
#include "app/marking/MarkingHub.h"
#include "app/markup/MarkupController.h"
#include "app/narration/NarrationController.h"
#include "app/narration/NarrationHub.h"
#include "app/narration/VoiceNoteController.h"
#include "app/narration/VoiceNoteHub.h"

namespace tollix::test {

namespace {

std::optional<Session> runningSession(const RecordingPeers &peers)
{
    const std::optional<QUuid> &id = peers.activeRecording.activeSessionID();
    return id ? peers.library.session(*id) : std::nullopt;
}

// The peers that read the model through an interface read the real library
// and recording here, as the model hands them out.
class LibraryBugListHub final : public BugListHub
{
public:
    explicit LibraryBugListHub(const RecordingPeers &peers) : m_peers(peers) {}

    const QList<Project> &projects() const override { return m_peers.library.projects(); }
    const QList<Session> &sessions() const override { return m_peers.library.sessions(); }
    const QList<BugCapture> &bugs() const override { return m_peers.library.bugs(); }
    std::optional<QUuid> activeSessionID() const override
    {
        return m_peers.activeRecording.activeSessionID();
    }
    std::optional<Project> projectForSession(const Session &session) const override
    {
        return m_peers.library.projectForSession(session);
    }
    std::optional<QString> bugFolderURL(const BugCapture &capture) const override
    {
        return m_peers.library.bugFolderURL(capture);
    }

private:
    const RecordingPeers &m_peers;
};

class LibraryVoiceNoteHub final : public VoiceNoteHub
{
public:
    explicit LibraryVoiceNoteHub(RecordingPeers &peers) : m_peers(peers) {}

    std::optional<BugCapture> bug(const QUuid &id) const override
    {
        return m_peers.library.bug(id);
    }
    std::optional<Session> session(const QUuid &id) const override
    {
        return m_peers.library.session(id);
    }
    void replaceBug(const BugCapture &capture) override { m_peers.library.updateBug(capture); }
    std::optional<QUuid> defaultVoiceNoteBugID() const override
    {
        const std::optional<QUuid> &marked = m_peers.marking().lastMarkedBugID();
        return marked ? marked : m_peers.bugList().selectedBugID();
    }

private:
    RecordingPeers &m_peers;
};

class LibraryNarrationHub final : public NarrationHub
{
public:
    explicit LibraryNarrationHub(RecordingPeers &peers) : m_peers(peers) {}

    RecordingState recordingState() const override
    {
        return m_peers.activeRecording.recordingState();
    }
    std::optional<Session> activeSession() const override { return runningSession(m_peers); }
    std::optional<Session> session(const QUuid &id) const override
    {
        return m_peers.library.session(id);
    }
    void replaceSession(const Session &session) override
    {
        m_peers.library.replaceSession(session);
    }
    std::optional<QRectF> recordedFrame() const override
    {
        const std::optional<AvailableContent> &content = m_peers.activeRecording.availableContent();
        const std::optional<CaptureSource> &source = m_peers.activeRecording.activeSource();
        if (!content || !source)
            return std::nullopt;
        const QRect frame = content->frameRect(*source);
        return frame.isEmpty() ? std::nullopt : std::optional<QRectF>(QRectF(frame));
    }
    void appendInputEvent(const InputEvent &event) override { m_peers.input.append(event); }
    void markBug(const MarkRequest &request) override { m_peers.marking().markBug(request); }
    bool isRecordingVoiceNote() const override
    {
        return m_peers.voiceNotes().isRecordingVoiceNote();
    }
    // No quick capture window opens here.
    void dictateInQuickCapture(const std::optional<QString> &) override {}
    void setLastError(const QString &) override {}
    void reportProblem(const FixableProblem &problem, bool toastAllowed, double duration) override
    {
        m_peers.problems.reportProblem(problem, toastAllowed, duration);
    }
    void clearProblem(FixableProblem::Key key) override { m_peers.problems.clearProblem(key); }

private:
    RecordingPeers &m_peers;
};

// Without the analysis, the agents and the tray: those parts answer nothing.
class LibraryMarkingHub final : public MarkingHub
{
public:
    explicit LibraryMarkingHub(RecordingPeers &peers) : m_peers(peers) {}

    RecordingState recordingState() const override
    {
        return m_peers.activeRecording.recordingState();
    }
    bool isFakeRecording() const override { return m_peers.activeRecording.isFakeRecording(); }
    std::optional<Session> activeSession() const override { return runningSession(m_peers); }
    std::optional<CaptureSource> activeSource() const override
    {
        return m_peers.activeRecording.activeSource();
    }
    std::shared_ptr<RecordingEngine> recorder() const override
    {
        return m_peers.activeRecording.recorder();
    }
    void addPageEntries(EnvironmentInfo &environment) const override
    {
        m_peers.browserCapture().addPageEntries(environment);
    }
    std::optional<Session> session(const QUuid &id) const override
    {
        return m_peers.library.session(id);
    }
    std::optional<BugCapture> bug(const QUuid &id) const override
    {
        return m_peers.library.bug(id);
    }
    QList<BugCapture> bugs() const override { return m_peers.library.bugs(); }
    std::optional<QUuid> activeProjectID() const override
    {
        return m_peers.library.activeProjectID();
    }
    std::optional<Project> activeProject() const override
    {
        return m_peers.library.activeProject();
    }
    void addBug(const BugCapture &capture) override
    {
        m_peers.library.addBug(capture);
        m_peers.library.saveBug(capture);
    }
    void replaceBug(const BugCapture &capture) override { m_peers.library.updateBug(capture); }
    void setBugStatus(const QUuid &id, const BugStatus &status) override
    {
        m_peers.library.setBugStatus(id, status);
    }
    void settleSavedCapture(const BugCapture &capture) override
    {
        BugCapture settled = capture;
        settled.status = capture.action == CaptureAction::saveForLater ? BugStatus::savedForLater()
                                                                       : BugStatus::queued();
        m_peers.library.updateBug(settled);
    }
    void cacheEvents(const QUuid &, const QList<InputEvent> &) override {}
    void releaseEvents(const QUuid &) override {}
    void pulseCaptureJustTaken() override {}
    void unfreeze() override
    {
        if (m_peers.markup().isFrozen())
            m_peers.markup().toggleFreeze(false);
    }
    bool isDrawing() const override { return m_peers.markup().isDrawing(); }
    void setDrawingActive(bool active) override { m_peers.markup().setDrawingActive(active); }
    void setSketchOnce(bool once) override { m_peers.markup().setSketchOnce(once); }
    void dequeueAnalysis(const QUuid &) override {}
    void reanalyze(const QUuid &) override {}
    void reanalyzeAfterRun(const QUuid &) override {}
    QStringList installedAgentIDs() override { return {}; }
    bool handsFreeActive() const override { return m_peers.narration().handsFreeActive(); }
    void startDictation(DictationTarget &target) override
    {
        m_peers.voiceNotes().startDictation(target);
    }
    void stopDictation(DictationTarget &target) override
    {
        m_peers.voiceNotes().stopDictation(target);
    }

private:
    RecordingPeers &m_peers;
};

} // namespace

struct RecordingPeers::Features
{
    explicit Features(RecordingPeers &peers)
        : bugListHub(peers), voiceNoteHub(peers), narrationHub(peers), markingHub(peers)
    {}

    LibraryBugListHub bugListHub;
    LibraryVoiceNoteHub voiceNoteHub;
    LibraryNarrationHub narrationHub;
    LibraryMarkingHub markingHub;
    std::unique_ptr<BugListController> bugList;
    std::unique_ptr<VoiceNoteController> voiceNotes;
    std::unique_ptr<BrowserCaptureController> browserCapture;
    std::unique_ptr<MarkupController> markup;
    std::unique_ptr<NarrationController> narration;
    std::unique_ptr<MarkingController> marking;
};

RecordingPeers::RecordingPeers() : m_features(std::make_unique<Features>(*this))
{
    Features &made = *m_features;
    made.bugList = std::make_unique<BugListController>(made.bugListHub, store, &windows);
    made.voiceNotes = std::make_unique<VoiceNoteController>(made.voiceNoteHub, store, settings,
                                                            &speech, timers, &featureToasts);
    made.browserCapture = std::make_unique<BrowserCaptureController>(
        activeRecording, problems, settings, store,
        BrowserCaptureController::Services{&bridge, &input, &clock, &timers, &overlays});
    made.markup = std::make_unique<MarkupController>(
        activeRecording, *made.browserCapture, settings,
        MarkupController::Services{&capture, &input, &overlays, &toolWheel, &featureToasts,
                                   [this] { ++beeps; }});
    made.narration = std::make_unique<NarrationController>(made.narrationHub, store, settings,
                                                           &speech, timers, clock, &featureToasts);
    made.marking = std::make_unique<MarkingController>(
        made.markingHub, store, settings,
        MarkingController::Services{&windows, &featureToasts, &capture, &input, &overlays,
                                    [this] { ++beeps; }, nullptr},
        timers, clock);
    QObject::connect(made.browserCapture.get(), &BrowserCaptureController::markRequested,
                     made.marking.get(), &MarkingController::markBug);
}

// The features go in the reverse of the order they were made.
RecordingPeers::~RecordingPeers()
{
    Features &made = *m_features;
    made.marking.reset();
    made.narration.reset();
    made.markup.reset();
    made.browserCapture.reset();
    made.voiceNotes.reset();
    made.bugList.reset();
}

BugListController &RecordingPeers::bugList() const
{
    return *m_features->bugList;
}

VoiceNoteController &RecordingPeers::voiceNotes() const
{
    return *m_features->voiceNotes;
}

BrowserCaptureController &RecordingPeers::browserCapture() const
{
    return *m_features->browserCapture;
}

MarkupController &RecordingPeers::markup() const
{
    return *m_features->markup;
}

NarrationController &RecordingPeers::narration() const
{
    return *m_features->narration;
}

MarkingController &RecordingPeers::marking() const
{
    return *m_features->marking;
}

} // namespace tollix::test
