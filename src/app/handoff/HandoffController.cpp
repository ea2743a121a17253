#include "app/handoff/HandoffController.h"

#include "ai/AgentCLIScanner.h"
#include "ai/ProcessRunner.h"
#include "app/Toasts.h"
#include "app/handoff/LibraryHandoffCaptures.h"
#include "app/library/CaptureLibrary.h"
#include "app/problems/ProblemsController.h"
#include "handoff/AmpInstallation.h"
#include "handoff/AmpOrbRunner.h"
#include "handoff/ClaudeFixRunner.h"
#include "handoff/LineProcessRunner.h"
#include "handoff/MCPServer.h"
#include "model/AppLog.h"
#include "model/HexColor.h"
#include "model/TextCut.h"
#include "platform/clock/Clock.h"
#include "storage/AppSettings.h"
#include "trackers/model/TrackerError.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

#include <algorithm>

namespace tollix {

namespace {

const QString fixTitle = QStringLiteral("Fix didn't run");
const QString fixSymbol = QStringLiteral("cloud.bolt");
const QString sparkles = QStringLiteral("sparkles");

QColor accent()
{
    return hexColor(u"0A84FF");
}

FixableProblem fixProblem(const QString &message, ProjectSection section,
                          const std::optional<Project> &project)
{
    FixableProblem problem;
    problem.key = FixableProblem::Key::fix;
    problem.title = fixTitle;
    problem.message = message;
    problem.place = FixableProblem::ProjectPlace{
        section, project ? std::optional<QUuid>(project->id) : std::nullopt};
    problem.symbol = fixSymbol;
    return problem;
}

FixableProblem mcpProblem(const QString &message)
{
    FixableProblem problem;
    problem.key = FixableProblem::Key::mcp;
    problem.title = QStringLiteral("Coding-agent server (MCP) didn't start");
    problem.message = message;
    problem.place = FixableProblem::ProjectPlace{ProjectSection::handoff, std::nullopt};
    problem.symbol = QStringLiteral("server.rack");
    return problem;
}

QString portHint(qint64 port)
{
    return QStringLiteral(" Port ") + QString::number(port) +
           QStringLiteral(" may be in use — pick another under Settings → Agent handoff.");
}

// A sentence, so that the hint after it reads as one.
QString asSentence(QString text)
{
    text = text.trimmed();
    if (!text.isEmpty() && !text.endsWith(u'.') && !text.endsWith(u'!') && !text.endsWith(u'?'))
        text += u'.';
    return text;
}

std::optional<QString> locateClaudeOnSearchPath()
{
    return AgentCLIScanner::resolve({QStringLiteral("claude")}, AgentCLIScanner::searchPath());
}

} // namespace

HandoffController::HandoffController(CaptureLibrary &library, ProblemsController &problems,
                                     CaptureEventsController &captureEvents, AppSettings &settings,
                                     const platform::Clock &clock, ToastSink *toasts,
                                     QObject *parent)
    : QObject(parent), m_library(library), m_problems(problems),
      m_captures(std::make_unique<LibraryHandoffCaptures>(library, captureEvents)),
      m_settings(settings), m_clock(clock), m_toasts(toasts)
{
    connect(&library, &CaptureLibrary::bugDeleted, this, &HandoffController::stopFixRuns);
}

HandoffController::~HandoffController()
{
    m_server.reset();
    for (const LocalRun &run : std::as_const(m_localRuns))
        run.cancellation.cancel();
    for (const AmpRun &run : std::as_const(m_ampRuns))
        run.run->cancel();
}

void HandoffController::setHandoffTools(HandoffTools tools)
{
    m_tools = std::move(tools);
}

void HandoffController::showToast(const Toast &toast)
{
    if (m_toasts)
        m_toasts->show(toast);
}

void HandoffController::setMcpListening(bool value)
{
    if (m_mcpListening == value)
        return;
    m_mcpListening = value;
    emit mcpListeningChanged();
}

// --- The queue

QList<CaptureSummary> HandoffController::pendingHandoffs(bool includeAll) const
{
    QList<CaptureSummary> queue;
    for (const CaptureSummary *capture : m_captures->pendingHandoffs(includeAll))
        queue.append(*capture);
    return queue;
}

std::optional<QString> HandoffController::handoffMarkdown(const QUuid &id) const
{
    return m_captures->handoffMarkdown(id);
}

void HandoffController::startHandoff(const QUuid &id)
{
    const auto capture = m_library.bug(id);
    if (!capture)
        return;
    const std::optional<Project> project = m_library.projectOf(capture->sessionID);
    std::optional<FixTarget> target = capture->fixTarget;
    if (!target && project)
        target = project->fixTarget;

    if (target && target->kind() == FixTarget::Kind::ampOrbs) {
        startAmpOrbFix(id, project);
        return;
    }

    BugCapture changed = *capture;
    HandoffInfo record = changed.handoff.value_or(HandoffInfo{});
    record.state = HandoffInfo::State::pending;
    changed.handoff = record;
    m_library.updateBug(changed);

    if (target && target->isLocal() && target->agentID() == u"claude") {
        startClaudeCodeFix(id, project);
        return;
    }
    showToast(
        Toasts(m_settings.toastPosition())
            .notice(QStringLiteral("Bug #") + QString::number(capture->number) +
                        QStringLiteral(" is ready for your agent"),
                    QStringLiteral("It's in the handoff queue — your coding agent can pick it up"),
                    sparkles, accent(), 2.5));
}

// --- Stopping runs

void HandoffController::stopFixRuns(const QUuid &id)
{
    // Unregistered first: a run that is no longer registered leaves the
    // capture and the problems alone when it ends.
    if (const auto local = m_localRuns.take(id); local.serial != 0)
        local.cancellation.cancel();
    if (const auto amp = m_ampRuns.take(id); amp.run)
        amp.run->cancel();
}

void HandoffController::stopAllFixRuns()
{
    for (const QUuid &id : m_localRuns.keys() + m_ampRuns.keys())
        stopFixRuns(id);
}

// --- Claude Code

void HandoffController::startClaudeCodeFix(const QUuid &id, const std::optional<Project> &project)
{
    const auto capture = m_library.bug(id);
    if (!capture)
        return;
    // The running fix goes on: a second start would stop the agent's work
    // half done and announce the same fix twice.
    if (m_localRuns.contains(id))
        return;
    const QString number = QString::number(capture->number);
    const QString waits = QStringLiteral(" waits in the handoff queue.");
    const QString folder = project ? project->workingDirectory.trimmed() : QString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        m_problems.reportProblem(
            fixProblem(QStringLiteral("Choose the project folder under Fix so Claude "
                                      "Code knows which repository to work in. Bug #") +
                           number + waits,
                       ProjectSection::fix, project),
            true);
        return;
    }
    // The agent reads the bug through the server: a run without it listening
    // would only fail later, with the capture claimed by nobody.
    if (!m_mcpListening) {
        m_problems.reportProblem(
            fixProblem(QStringLiteral("Turn on Tollix's MCP server under Agent handoff — "
                                      "Claude Code reads the bug through it. Bug #") +
                           number + waits,
                       ProjectSection::handoff, project),
            true);
        return;
    }

    const quint64 serial = ++m_lastSerial;
    m_localRuns.insert(id, LocalRun{serial, CancellationToken()});
    ++m_tasksRunning;
    runClaudeCodeFix(this, id, capture->number, project, folder, serial);
}

QCoro::Task<void> HandoffController::runClaudeCodeFix(QPointer<HandoffController> controller,
                                                      QUuid id, qint64 number,
                                                      std::optional<Project> project,
                                                      QString folder, quint64 serial)
{
    // Counts the task until it ends, however it ends.
    struct Running
    {
        QPointer<HandoffController> controller;
        ~Running()
        {
            if (controller)
                --controller->m_tasksRunning;
        }
    } running{controller};
    auto locate = controller->m_tools.locateClaude;
    if (!locate)
        locate = locateClaudeOnSearchPath;
    QFuture<std::optional<QString>> lookup = QtConcurrent::run(locate);
    const std::optional<QString> executable = co_await lookup;
    if (!controller)
        co_return;
    const auto ownRun = [&controller, &id, serial]() -> std::optional<LocalRun> {
        const auto run = controller->m_localRuns.value(id);
        if (run.serial != serial)
            return std::nullopt;
        return run;
    };
    const auto run = ownRun();
    if (!run)
        co_return;
    const QString bugNumber = QString::number(number);
    if (!executable) {
        controller->m_localRuns.remove(id);
        controller->m_problems.reportProblem(
            fixProblem(QStringLiteral("Claude Code isn't installed on this computer, so Tollix "
                                      "can't start the fix. Bug #") +
                           bugNumber + QStringLiteral(" waits in the handoff queue."),
                       ProjectSection::fix, project),
            true);
        co_return;
    }

    controller->showToast(Toasts(controller->m_settings.toastPosition())
                              .notice(QStringLiteral("Claude Code is fixing bug #") + bugNumber,
                                      QFileInfo(folder).fileName(), sparkles, accent(), 2.5));

    const HandoffTools &tools = controller->m_tools;
    ClaudeFixRunner::EnvironmentProvider environment = tools.agentEnvironment;
    if (!environment)
        environment = [] { return ProcessRunner::environment(); };
    std::shared_ptr<LineProcessRunning> processes = tools.processRunner;
    if (!processes)
        processes = std::make_shared<LineProcessRunner>();
    const ClaudeFixRunner runner(*executable, processes, environment);
    ClaudeFixRunner::Request request{id, folder, int(controller->m_settings.mcpPort())};
    const CancellationToken cancellation = run->cancellation;
    const ClaudeFixRunner::Outcome outcome = co_await runner.run(request, cancellation);
    if (!controller || !ownRun())
        co_return;
    controller->m_localRuns.remove(id);

    if (outcome.failed) {
        controller->m_problems.reportProblem(
            fixProblem(QStringLiteral("Claude Code stopped on bug #") + bugNumber +
                           QStringLiteral(": ") + outcome.text.value_or(QString()),
                       ProjectSection::fix, project),
            true);
        co_return;
    }
    controller->showToast(Toasts(controller->m_settings.toastPosition())
                              .notice(QStringLiteral("Claude Code finished bug #") + bugNumber,
                                      outcome.text ? leadingCharacters(*outcome.text, 140)
                                                   : QStringLiteral("Its notes are on the capture"),
                                      sparkles, accent(), 4.0));
}

// --- Amp orbs

QCoro::Task<void> HandoffController::startAmpOrbFix(QUuid id, std::optional<Project> project)
{
    const auto capture = m_library.bug(id);
    if (!capture)
        co_return;
    const QString configured = m_settings.ampCLIPath();
    if (configured.isEmpty()) {
        m_problems.reportProblem(
            fixProblem(QStringLiteral("Connect the amp CLI under Fix to start fixes on an Orb."),
                       ProjectSection::fix, project),
            true);
        co_return;
    }
    const QString repository = project ? project->ampProject : QString();
    // The brief lists the capture's input events, read elsewhere first.
    QPointer<HandoffController> self(this);
    co_await m_captures->loadBrief(id);
    if (!self || !m_library.bugInPlace(id))
        co_return;
    const QString prompt = m_captures->handoffMarkdown(id).value_or(QString());
    const std::optional<AmpOrbSize> size =
        project ? fromText<AmpOrbSize>(project->ampOrbSize) : std::nullopt;

    AmpOrbRunner runner;
    // The configured tool is taken as it is, without a search.
    runner.locate = [configured] {
        return AmpInstallation::locate(configured, QStringList(), QDir::homePath());
    };
    runner.runner =
        m_tools.processRunner ? m_tools.processRunner : std::make_shared<LineProcessRunner>();
    runner.baseEnvironment = [given = m_tools.agentEnvironment] {
        return AmpOrbRunner::defaultBaseEnvironment(given ? std::optional(given()) : std::nullopt);
    };
    std::shared_ptr<AmpOrbRun> run;
    try {
        run = runner.start(prompt, repository, size);
    } catch (const TrackerError &error) {
        QString message = error.description();
        if (repository.trimmed().isEmpty())
            message += QStringLiteral(" Set the project's AmpCode repository in its setup.");
        m_problems.reportProblem(fixProblem(message, ProjectSection::fix, project), true);
        co_return;
    }

    if (const auto older = m_ampRuns.take(id); older.run)
        older.run->cancel();
    const quint64 serial = ++m_lastSerial;
    m_ampRuns.insert(id, AmpRun{serial, run});
    ++m_tasksRunning;
    // Followed before anything else can run the event loop, so that no end
    // goes uncounted.
    followAmpOrbRun(id, serial);
    changeHandoff(id, [this](HandoffInfo &record) {
        record.state = HandoffInfo::State::claimed;
        record.agent = QStringLiteral("amp-orbs");
        record.claimedAt = m_clock.now();
        record.notes = std::nullopt;
    });

    showToast(Toasts(m_settings.toastPosition())
                  .notice(QStringLiteral("Fix started on an Orb"), repository,
                          QStringLiteral("cloud"), accent(), 2.5));
}

void HandoffController::changeHandoff(const QUuid &id,
                                      const std::function<void(HandoffInfo &)> &change)
{
    auto capture = m_library.bug(id);
    if (!capture)
        return;
    HandoffInfo record = capture->handoff.value_or(HandoffInfo{});
    change(record);
    capture->handoff = record;
    m_library.updateBug(*capture);
}

void HandoffController::followAmpOrbRun(const QUuid &id, quint64 serial)
{
    // A run that was replaced, or stopped with its capture, is no longer
    // registered: what it still reports belongs to nobody.
    const auto isOwn = [this, id, serial] { return m_ampRuns.value(id).serial == serial; };
    AmpOrbRun *run = m_ampRuns.value(id).run.get();
    connect(run, &AmpOrbRun::event, this, [this, id, isOwn](const AmpOrbEvent &event) {
        if (!isOwn())
            return;
        if (event.kind == AmpOrbEvent::Kind::state &&
            event.state.kind == AmpOrbState::Kind::running) {
            const QString thread = event.state.url;
            changeHandoff(id, [&thread](HandoffInfo &record) { record.notes = thread; });
        } else if (event.kind == AmpOrbEvent::Kind::pullRequest) {
            const QString pullRequest = event.text;
            changeHandoff(
                id, [&pullRequest](HandoffInfo &record) { record.pullRequest = pullRequest; });
        }
    });
    connect(run, &AmpOrbRun::finished, this, [this, id, isOwn](const AmpOrbState &state) {
        --m_tasksRunning;
        if (!isOwn())
            return;
        m_ampRuns.remove(id);
        const auto capture = m_library.bug(id);
        if (state.kind == AmpOrbState::Kind::finished) {
            const QString pullRequest = state.url;
            changeHandoff(id, [this, &pullRequest](HandoffInfo &record) {
                record.state = HandoffInfo::State::done;
                record.resolvedAt = m_clock.now();
                if (!pullRequest.isEmpty())
                    record.pullRequest = pullRequest;
            });
            showToast(Toasts(m_settings.toastPosition())
                          .confirmation(QStringLiteral("Orb run finished"),
                                        pullRequest.isEmpty()
                                            ? QStringLiteral("No pull request was reported")
                                            : pullRequest,
                                        4.0));
        } else if (state.kind == AmpOrbState::Kind::failed) {
            // Back in the queue, as if it had never been handed on.
            if (capture) {
                BugCapture changed = *capture;
                changed.handoff = std::nullopt;
                m_library.updateBug(changed);
            }
            const std::optional<Project> project =
                capture ? m_library.projectOf(capture->sessionID) : std::nullopt;
            const QString number = capture ? QString::number(capture->number) : QString();
            m_problems.reportProblem(fixProblem(QStringLiteral("The Orb run for Bug #") + number +
                                                    QStringLiteral(" failed: ") + state.message,
                                                ProjectSection::fix, project),
                                     true);
        }
    });
}

// --- The MCP server

void HandoffController::startMCPServer()
{
    if (!m_settings.mcpEnabled())
        return;
    if (m_server)
        return;
    const qint64 port = std::clamp<qint64>(m_settings.mcpPort(), 0, 65535);
    auto server = std::make_unique<MCPServer>(*m_captures);
    const quint64 generation = ++m_serverGeneration;
    QPointer<HandoffController> controller(this);
    server->setOnStateChange([controller, generation](const MCPServer::State &serverState) {
        const bool ready = serverState.kind == MCPServer::State::Kind::ready;
        const bool failed = serverState.kind == MCPServer::State::Kind::failed;
        const QString message = serverState.message;
        QMetaObject::invokeMethod(
            controller,
            [controller, generation, ready, failed, message] {
                if (controller)
                    controller->handleMCPState(generation, ready, failed, message);
            },
            Qt::QueuedConnection);
    });
    try {
        server->start(int(port));
    } catch (const MCPServer::ServerError &error) {
        AppLog::integrations().error(QStringLiteral("MCP server failed to start: %1"),
                                     logPublic(error.description()));
        m_problems.reportProblem(mcpProblem(asSentence(error.description()) + portHint(port)),
                                 true);
        return;
    }
    m_server = std::move(server);
    // Listening is said once the server says it listens: the port may still
    // turn out to be taken.
    AppLog::integrations().info(QStringLiteral("MCP server starting on 127.0.0.1:%1"),
                                logPublic(QString::number(port)));
}

void HandoffController::handleMCPState(quint64 generation, bool ready, bool failed,
                                       const QString &message)
{
    // States of a server stopped since are not this one's.
    if (!m_server || generation != m_serverGeneration)
        return;
    if (ready) {
        AppLog::integrations().info(
            QStringLiteral("MCP server listening on 127.0.0.1:%1"),
            logPublic(QString::number(std::clamp<qint64>(m_settings.mcpPort(), 0, 65535))));
        setMcpListening(true);
        m_problems.clearProblem(FixableProblem::Key::mcp);
    } else if (failed) {
        setMcpListening(false);
        stopMCPServer();
        m_problems.reportProblem(mcpProblem(asSentence(message) + portHint(m_settings.mcpPort())),
                                 true);
    } else {
        setMcpListening(false);
    }
}

void HandoffController::stopMCPServer()
{
    if (m_server) {
        std::unique_ptr<MCPServer> server = std::move(m_server);
        server->stop();
    }
    setMcpListening(false);
    m_problems.clearProblem(FixableProblem::Key::mcp);
}

} // namespace tollix
