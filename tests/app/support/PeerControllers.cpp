#include "support/PeerControllers.h"

#include "app/analysis/AnalysisHub.h"
#include "app/analysis/AnalysisRunController.h"
#include "app/browser/BrowserCaptureHub.h"
#include "app/library/BugListHub.h"
#include "app/library/CaptureEventsHub.h"
#include "app/library/CaptureLibrary.h"
#include "app/markup/MarkupHub.h"
#include "app/problems/ProblemsController.h"
#include "app/recording/ActiveRecording.h"
#include "app/recording/RecordingEngines.h"

namespace tollix::test {

namespace {

class LibraryCaptureEventsHub final : public CaptureEventsHub
{
public:
    explicit LibraryCaptureEventsHub(const CaptureLibrary &library) : m_library(library) {}

    std::optional<BugCapture> bug(const QUuid &id) const override { return m_library.bug(id); }
    std::optional<Session> session(const QUuid &id) const override { return m_library.session(id); }

private:
    const CaptureLibrary &m_library;
};

class LibraryBugListHub final : public BugListHub
{
public:
    LibraryBugListHub(const CaptureLibrary &library, const ActiveRecording &recording)
        : m_library(library), m_recording(recording)
    {}

    const QList<Project> &projects() const override { return m_library.projects(); }
    const QList<Session> &sessions() const override { return m_library.sessions(); }
    const QList<BugCapture> &bugs() const override { return m_library.bugs(); }
    std::optional<QUuid> activeSessionID() const override { return m_recording.activeSessionID(); }
    std::optional<Project> projectForSession(const Session &session) const override
    {
        return m_library.projectForSession(session);
    }
    std::optional<QString> bugFolderURL(const BugCapture &capture) const override
    {
        return m_library.bugFolderURL(capture);
    }

private:
    const CaptureLibrary &m_library;
    const ActiveRecording &m_recording;
};

class LibraryAnalysisHub final : public AnalysisHub
{
public:
    LibraryAnalysisHub(CaptureLibrary &library, ProblemsController &problems,
                       PeerControllers &peers)
        : m_library(library), m_problems(problems), m_peers(peers)
    {}

    std::optional<BugCapture> bug(const QUuid &id) const override { return m_library.bug(id); }
    QList<BugCapture> bugs() const override { return m_library.bugs(); }
    void replaceBug(const BugCapture &capture) override { m_library.updateBug(capture); }
    void setBugStatus(const QUuid &id, const BugStatus &status) override
    {
        m_library.setBugStatus(id, status);
    }
    bool trimMatchesBugWindow(const BugCapture &capture) const override
    {
        return AnalysisRunController::trimMatchesBugWindow(capture);
    }
    std::shared_ptr<const AIProvider> makeProvider() const override { return m_peers.provider; }
    QCoro::Task<void> runAnalysis(QUuid id, CancellationToken) override
    {
        m_peers.analysed.append(id);
        co_return;
    }
    std::optional<FixableProblem> problem(FixableProblem::Key key) const override
    {
        const auto stored = m_problems.problems().find(key);
        if (stored == m_problems.problems().end())
            return std::nullopt;
        return stored.value();
    }
    void reportProblem(const FixableProblem &problem, bool toastAllowed) override
    {
        m_problems.reportProblem(problem, toastAllowed);
    }
    void clearProblem(FixableProblem::Key key) override { m_problems.clearProblem(key); }
    // No tracker secrets are stored in these tests.
    QString redactedFailure(const QString &text) const override { return text; }
    std::optional<QUuid> activeProjectID() const override { return m_library.activeProjectID(); }
    void notifyCredentialsChanged() override {}

private:
    CaptureLibrary &m_library;
    ProblemsController &m_problems;
    PeerControllers &m_peers;
};

class RecordingBrowserCaptureHub final : public BrowserCaptureHub
{
public:
    RecordingBrowserCaptureHub(const ActiveRecording &recording, ProblemsController &problems)
        : m_recording(recording), m_problems(problems)
    {}

    RecordingState recordingState() const override { return m_recording.recordingState(); }
    std::optional<QUuid> activeSessionID() const override { return m_recording.activeSessionID(); }
    std::optional<CaptureSource> activeSource() const override
    {
        return m_recording.activeSource();
    }
    // The browser's own marks are not what these tests drive.
    void markBug(const MarkRequest &) override {}
    void reportProblem(const FixableProblem &problem) override
    {
        m_problems.reportProblem(problem, true, 10);
    }
    void clearProblem(FixableProblem::Key key) override { m_problems.clearProblem(key); }

private:
    const ActiveRecording &m_recording;
    ProblemsController &m_problems;
};

class RecordingMarkupHub final : public MarkupHub
{
public:
    RecordingMarkupHub(const ActiveRecording &recording, const PeerControllers::Services &services,
                       PeerControllers &peers)
        : m_recording(recording), m_services(services), m_peers(peers)
    {}

    RecordingState recordingState() const override { return m_recording.recordingState(); }
    std::shared_ptr<RecordingEngine> recorder() const override { return m_recording.recorder(); }
    std::optional<QRect> recordedFrame() const override
    {
        const std::optional<AvailableContent> &content = m_recording.availableContent();
        const std::optional<CaptureSource> &source = m_recording.activeSource();
        if (!content || !source || !m_services.capture)
            return std::nullopt;
        return m_services.capture->frameRect(*content, *source);
    }
    bool hasActiveSource() const override { return m_recording.activeSource().has_value(); }
    void setInputPaused(bool paused) override
    {
        if (m_services.input)
            m_services.input->setPaused(paused);
    }
    void nameNoteElement(const QPointF &point, const QUuid &noteID) override
    {
        m_peers.browserCapture.nameNoteElement(point, noteID);
    }
    void beep() override
    {
        if (m_services.beep)
            m_services.beep();
    }

private:
    const ActiveRecording &m_recording;
    const PeerControllers::Services &m_services;
    PeerControllers &m_peers;
};

} // namespace

struct PeerControllers::Answers
{
    Answers(CaptureLibrary &library, ActiveRecording &recording, ProblemsController &problems,
            Services services, PeerControllers &peers)
        : services(std::move(services)), captureEvents(library), bugList(library, recording),
          analysis(library, problems, peers), browserCapture(recording, problems),
          markup(recording, this->services, peers)
    {}

    Services services;
    LibraryCaptureEventsHub captureEvents;
    LibraryBugListHub bugList;
    LibraryAnalysisHub analysis;
    RecordingBrowserCaptureHub browserCapture;
    RecordingMarkupHub markup;
};

PeerControllers::PeerControllers(CaptureLibrary &library, ActiveRecording &recording,
                                 ProblemsController &problems, AppSettings &settings,
                                 platform::TimerSource &timers, const platform::Clock &clock,
                                 Services services)
    : m_answers(std::make_unique<Answers>(library, recording, problems, services, *this)),
      captureEvents(m_answers->captureEvents, library.store()),
      bugList(m_answers->bugList, library.store(), services.windows), agentScan(clock),
      analysis(m_answers->analysis, settings, timers),
      browserCapture(m_answers->browserCapture, settings, library.store(),
                     BrowserCaptureController::Services{services.browser, services.input, &clock,
                                                        &timers, services.markup}),
      markup(m_answers->markup, settings, services.markup, nullptr, services.toasts)
{
    // No agent tools are looked for on the machine running the tests.
    agentScan.setAgentScanner([] { return QList<AgentCLI>(); });
}

PeerControllers::~PeerControllers() = default;

} // namespace tollix::test
