#include "app/AppModel.h"

#include "ai/AgentCLIScanner.h"
#include "ai/ProcessRunner.h"
#include "app/AppHandoffCaptures.h"
#include "app/Toast.h"
#include "handoff/AmpInstallation.h"
#include "handoff/AmpOrbRunner.h"
#include "handoff/ClaudeFixRunner.h"
#include "handoff/LineProcessRunner.h"
#include "handoff/MCPServer.h"
#include "model/AppLog.h"
#include "model/CaptureEvidence.h"
#include "model/HexColor.h"
#include "model/TextCut.h"
#include "storage/AppSettings.h"
#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"
#include "trackers/markdown/IssueMarkdown.h"
#include "trackers/model/TrackerError.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

#include <algorithm>

namespace tollix {

// The model's side of the hand-off: the MCP server and the running fixes.
struct AppModel::Handoff
{
    explicit Handoff(AppModel &model) : captures(model) {}
    ~Handoff()
    {
        server.reset();
        for (const LocalRun &run : std::as_const(localRuns))
            run.cancellation.cancel();
        for (const AmpRun &run : std::as_const(ampRuns))
            run.run->cancel();
    }

    // One Claude Code run; its task ends it.
    struct LocalRun
    {
        quint64 serial = 0;
        CancellationToken cancellation;
    };
    // One Amp orb run and the follower that belongs to it.
    struct AmpRun
    {
        quint64 serial = 0;
        std::shared_ptr<AmpOrbRun> run;
    };

    HandoffTools tools;
    AppHandoffCaptures captures;
    // Declared after the captures it reads, so it goes first.
    std::unique_ptr<MCPServer> server;
    // Tells the states of the current server from those of one stopped since.
    quint64 serverGeneration = 0;
    QHash<QUuid, LocalRun> localRuns;
    QHash<QUuid, AmpRun> ampRuns;
    // Tells a run from the one that replaced it.
    quint64 lastSerial = 0;
    int tasksRunning = 0;
};

void AppModel::HandoffDeleter::operator()(Handoff *handoff) const
{
    delete handoff;
}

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

AppModel::Handoff &AppModel::handoff()
{
    if (!m_handoff)
        m_handoff.reset(new Handoff(*this));
    return *m_handoff;
}

void AppModel::setHandoffTools(HandoffTools tools)
{
    handoff().tools = std::move(tools);
}

HandoffCaptures &AppModel::handoffCaptures()
{
    return handoff().captures;
}

MCPServer *AppModel::mcpServer() const
{
    return m_handoff ? m_handoff->server.get() : nullptr;
}

// --- The queue

QList<BugCapture> AppModel::pendingHandoffs(bool includeAll) const
{
    QList<BugCapture> queue;
    for (const BugCapture *capture : HandoffCaptures::pendingQueue(m_bugs, includeAll))
        queue.append(*capture);
    return queue;
}

std::optional<QString> AppModel::handoffMarkdown(const QUuid &id)
{
    const auto capture = bug(id);
    if (!capture)
        return std::nullopt;
    std::optional<QUrl> clip;
    if (const auto owner = session(capture->sessionID))
        if (const auto path = m_store.clipURL(*capture, *owner))
            clip = QUrl::fromLocalFile(*path);
    const QList<InputEvent> kept = CaptureEvidence::filterEvents(
        events(*capture), capture->evidence, capture->attachedErrorKeys);
    return IssueMarkdown::agentBrief(*capture, clip, kept);
}

void AppModel::startHandoff(const QUuid &id)
{
    const auto capture = bug(id);
    if (!capture)
        return;
    std::optional<Project> project;
    if (const auto owner = session(capture->sessionID))
        project = projectForSession(*owner);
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
    updateBug(changed);

    if (target && target->isLocal() && target->agentID() == u"claude") {
        startClaudeCodeFix(id, project);
        return;
    }
    Toast toast;
    toast.title = QStringLiteral("Bug #") + QString::number(capture->number) +
                  QStringLiteral(" is ready for your agent");
    toast.subtitle = QStringLiteral("It's in the handoff queue — your coding agent can pick it up");
    toast.symbol = sparkles;
    toast.tint = accent();
    toast.position = m_settings.toastPosition();
    toast.duration = 2.5;
    showToast(toast);
}

std::optional<QString> AppModel::updateBugForAgent(const BugCapture &capture)
{
    if (!bug(capture.id))
        return QStringLiteral("The bug is no longer in the library.");
    storeBugInPlace(capture);
    QString reason;
    if (writeBug(capture, &reason)) {
        retryUnsavedWrites();
        return std::nullopt;
    }
    AppLog::store().error(QStringLiteral("Saving bug failed: %1"), reason);
    reportCaptureWriteFailure(QStringLiteral("Saving"), capture, reason);
    return reason;
}

// --- Stopping runs

bool AppModel::hasClaudeCodeRun(const QUuid &id) const
{
    return m_handoff && m_handoff->localRuns.contains(id);
}

bool AppModel::hasAmpOrbRun(const QUuid &id) const
{
    return m_handoff && m_handoff->ampRuns.contains(id);
}

int AppModel::fixTasksRunning() const
{
    return m_handoff ? m_handoff->tasksRunning : 0;
}

void AppModel::stopFixRuns(const QUuid &id)
{
    if (!m_handoff)
        return;
    // Unregistered first: a run that is no longer registered leaves the
    // capture and the problems alone when it ends.
    if (const auto local = m_handoff->localRuns.take(id); local.serial != 0)
        local.cancellation.cancel();
    if (const auto amp = m_handoff->ampRuns.take(id); amp.run)
        amp.run->cancel();
}

void AppModel::stopAllFixRuns()
{
    if (!m_handoff)
        return;
    for (const QUuid &id : m_handoff->localRuns.keys() + m_handoff->ampRuns.keys())
        stopFixRuns(id);
}

// --- Claude Code

void AppModel::startClaudeCodeFix(const QUuid &id, const std::optional<Project> &project)
{
    const auto capture = bug(id);
    if (!capture)
        return;
    const QString number = QString::number(capture->number);
    const QString waits = QStringLiteral(" waits in the handoff queue.");
    const QString folder = project ? project->workingDirectory.trimmed() : QString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        reportProblem(fixProblem(QStringLiteral("Choose the project folder under Fix so Claude "
                                                "Code knows which repository to work in. Bug #") +
                                     number + waits,
                                 ProjectSection::fix, project),
                      true);
        return;
    }
    // The agent reads the bug through the server: a run without it listening
    // would only fail later, with the capture claimed by nobody.
    if (!m_mcpListening) {
        reportProblem(fixProblem(QStringLiteral("Turn on Tollix's MCP server under Agent handoff — "
                                                "Claude Code reads the bug through it. Bug #") +
                                     number + waits,
                                 ProjectSection::handoff, project),
                      true);
        return;
    }

    Handoff &state = handoff();
    if (const auto older = state.localRuns.take(id); older.serial != 0)
        older.cancellation.cancel();
    const quint64 serial = ++state.lastSerial;
    state.localRuns.insert(id, Handoff::LocalRun{serial, CancellationToken()});
    ++state.tasksRunning;
    runClaudeCodeFix(this, id, capture->number, project, folder, serial);
}

QCoro::Task<void> AppModel::runClaudeCodeFix(QPointer<AppModel> model, QUuid id, qint64 number,
                                             std::optional<Project> project, QString folder,
                                             quint64 serial)
{
    // Counts the task until it ends, however it ends.
    struct Running
    {
        QPointer<AppModel> model;
        ~Running()
        {
            if (model)
                --model->handoff().tasksRunning;
        }
    } running{model};
    auto locate = model->handoff().tools.locateClaude;
    if (!locate)
        locate = locateClaudeOnSearchPath;
    QFuture<std::optional<QString>> lookup = QtConcurrent::run(locate);
    const std::optional<QString> executable = co_await lookup;
    if (!model)
        co_return;
    const auto ownRun = [&model, &id, serial]() -> std::optional<Handoff::LocalRun> {
        const auto run = model->handoff().localRuns.value(id);
        if (run.serial != serial)
            return std::nullopt;
        return run;
    };
    const auto run = ownRun();
    if (!run)
        co_return;
    const QString bugNumber = QString::number(number);
    if (!executable) {
        model->handoff().localRuns.remove(id);
        model->reportProblem(
            fixProblem(QStringLiteral("Claude Code isn't installed on this computer, so Tollix "
                                      "can't start the fix. Bug #") +
                           bugNumber + QStringLiteral(" waits in the handoff queue."),
                       ProjectSection::fix, project),
            true);
        co_return;
    }

    Toast started;
    started.title = QStringLiteral("Claude Code is fixing bug #") + bugNumber;
    started.subtitle = QFileInfo(folder).fileName();
    started.symbol = sparkles;
    started.tint = accent();
    started.position = model->m_settings.toastPosition();
    started.duration = 2.5;
    model->showToast(started);

    const HandoffTools &tools = model->handoff().tools;
    ClaudeFixRunner::EnvironmentProvider environment = tools.agentEnvironment;
    if (!environment)
        environment = [] { return ProcessRunner::environment(); };
    std::shared_ptr<LineProcessRunning> processes = tools.processRunner;
    if (!processes)
        processes = std::make_shared<LineProcessRunner>();
    const ClaudeFixRunner runner(*executable, processes, environment);
    ClaudeFixRunner::Request request{id, folder, int(model->m_settings.mcpPort())};
    const CancellationToken cancellation = run->cancellation;
    const ClaudeFixRunner::Outcome outcome = co_await runner.run(request, cancellation);
    if (!model || !ownRun())
        co_return;
    model->handoff().localRuns.remove(id);

    if (outcome.failed) {
        model->reportProblem(fixProblem(QStringLiteral("Claude Code stopped on bug #") + bugNumber +
                                            QStringLiteral(": ") + outcome.text.value_or(QString()),
                                        ProjectSection::fix, project),
                             true);
        co_return;
    }
    Toast finished;
    finished.title = QStringLiteral("Claude Code finished bug #") + bugNumber;
    finished.subtitle = outcome.text ? leadingCharacters(*outcome.text, 140)
                                     : QStringLiteral("Its notes are on the capture");
    finished.symbol = sparkles;
    finished.tint = accent();
    finished.position = model->m_settings.toastPosition();
    finished.duration = 4.0;
    model->showToast(finished);
}

// --- Amp orbs

void AppModel::startAmpOrbFix(const QUuid &id, const std::optional<Project> &project)
{
    const auto capture = bug(id);
    if (!capture)
        return;
    const QString configured = m_settings.ampCLIPath();
    if (configured.isEmpty()) {
        reportProblem(
            fixProblem(QStringLiteral("Connect the amp CLI under Fix to start fixes on an Orb."),
                       ProjectSection::fix, project),
            true);
        return;
    }
    const QString repository = project ? project->ampProject : QString();
    const QString prompt = handoffMarkdown(id).value_or(QString());
    const std::optional<AmpOrbSize> size =
        project ? fromText<AmpOrbSize>(project->ampOrbSize) : std::nullopt;

    Handoff &state = handoff();
    AmpOrbRunner runner;
    // The configured tool is taken as it is, without a search.
    runner.locate = [configured] {
        return AmpInstallation::locate(configured, QStringList(), QDir::homePath());
    };
    runner.runner = state.tools.processRunner ? state.tools.processRunner
                                              : std::make_shared<LineProcessRunner>();
    runner.baseEnvironment = [given = state.tools.agentEnvironment] {
        return AmpOrbRunner::defaultBaseEnvironment(given ? std::optional(given()) : std::nullopt);
    };
    std::shared_ptr<AmpOrbRun> run;
    try {
        run = runner.start(prompt, repository, size);
    } catch (const TrackerError &error) {
        QString message = error.description();
        if (repository.trimmed().isEmpty())
            message += QStringLiteral(" Set the project's AmpCode repository in its setup.");
        reportProblem(fixProblem(message, ProjectSection::fix, project), true);
        return;
    }

    if (const auto older = state.ampRuns.take(id); older.run)
        older.run->cancel();
    const quint64 serial = ++state.lastSerial;
    state.ampRuns.insert(id, Handoff::AmpRun{serial, run});
    ++state.tasksRunning;
    // Followed before anything else can run the event loop, so that no end
    // goes uncounted.
    followAmpOrbRun(id, serial);
    changeHandoff(id, [this](HandoffInfo &record) {
        record.state = HandoffInfo::State::claimed;
        record.agent = QStringLiteral("amp-orbs");
        record.claimedAt = now();
        record.notes = std::nullopt;
    });

    Toast toast;
    toast.title = QStringLiteral("Fix started on an Orb");
    toast.subtitle = repository;
    toast.symbol = QStringLiteral("cloud");
    toast.tint = accent();
    toast.position = m_settings.toastPosition();
    toast.duration = 2.5;
    showToast(toast);
}

void AppModel::changeHandoff(const QUuid &id, const std::function<void(HandoffInfo &)> &change)
{
    auto capture = bug(id);
    if (!capture)
        return;
    HandoffInfo record = capture->handoff.value_or(HandoffInfo{});
    change(record);
    capture->handoff = record;
    updateBug(*capture);
}

void AppModel::followAmpOrbRun(const QUuid &id, quint64 serial)
{
    // A run that was replaced, or stopped with its capture, is no longer
    // registered: what it still reports belongs to nobody.
    const auto isOwn = [this, id, serial] {
        return m_handoff && m_handoff->ampRuns.value(id).serial == serial;
    };
    AmpOrbRun *run = m_handoff->ampRuns.value(id).run.get();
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
        --m_handoff->tasksRunning;
        if (!isOwn())
            return;
        m_handoff->ampRuns.remove(id);
        const auto capture = bug(id);
        if (state.kind == AmpOrbState::Kind::finished) {
            const QString pullRequest = state.url;
            changeHandoff(id, [this, &pullRequest](HandoffInfo &record) {
                record.state = HandoffInfo::State::done;
                record.resolvedAt = now();
                if (!pullRequest.isEmpty())
                    record.pullRequest = pullRequest;
            });
            Toast toast;
            toast.title = QStringLiteral("Orb run finished");
            toast.subtitle = pullRequest.isEmpty() ? QStringLiteral("No pull request was reported")
                                                   : pullRequest;
            toast.symbol = QStringLiteral("checkmark.circle.fill");
            toast.tint = systemGreen();
            toast.position = m_settings.toastPosition();
            toast.duration = 4.0;
            showToast(toast);
        } else if (state.kind == AmpOrbState::Kind::failed) {
            // Back in the queue, as if it had never been handed on.
            if (capture) {
                BugCapture changed = *capture;
                changed.handoff = std::nullopt;
                updateBug(changed);
            }
            std::optional<Project> project;
            if (capture)
                if (const auto owner = session(capture->sessionID))
                    project = projectForSession(*owner);
            const QString number = capture ? QString::number(capture->number) : QString();
            reportProblem(fixProblem(QStringLiteral("The Orb run for Bug #") + number +
                                         QStringLiteral(" failed: ") + state.message,
                                     ProjectSection::fix, project),
                          true);
        }
    });
}

// --- The MCP server

void AppModel::startMCPServer()
{
    if (!m_settings.mcpEnabled())
        return;
    Handoff &state = handoff();
    if (state.server)
        return;
    const qint64 port = std::clamp<qint64>(m_settings.mcpPort(), 0, 65535);
    auto server = std::make_unique<MCPServer>(state.captures);
    const quint64 generation = ++state.serverGeneration;
    QPointer<AppModel> model(this);
    server->setOnStateChange([model, generation](const MCPServer::State &serverState) {
        const bool ready = serverState.kind == MCPServer::State::Kind::ready;
        const bool failed = serverState.kind == MCPServer::State::Kind::failed;
        const QString message = serverState.message;
        QMetaObject::invokeMethod(
            model,
            [model, generation, ready, failed, message] {
                if (model)
                    model->handleMCPState(generation, ready, failed, message);
            },
            Qt::QueuedConnection);
    });
    try {
        server->start(int(port));
    } catch (const MCPServer::ServerError &error) {
        AppLog::integrations().error(QStringLiteral("MCP server failed to start: %1"),
                                     logPublic(error.description()));
        reportProblem(mcpProblem(asSentence(error.description()) + portHint(port)), true);
        return;
    }
    state.server = std::move(server);
    // Listening is said once the server says it listens: the port may still
    // turn out to be taken.
    AppLog::integrations().info(QStringLiteral("MCP server starting on 127.0.0.1:%1"),
                                logPublic(QString::number(port)));
}

void AppModel::handleMCPState(quint64 generation, bool ready, bool failed, const QString &message)
{
    // States of a server stopped since are not this one's.
    if (!m_handoff || !m_handoff->server || generation != m_handoff->serverGeneration)
        return;
    if (ready) {
        AppLog::integrations().info(
            QStringLiteral("MCP server listening on 127.0.0.1:%1"),
            logPublic(QString::number(std::clamp<qint64>(m_settings.mcpPort(), 0, 65535))));
        setMcpListening(true);
        clearProblem(FixableProblem::Key::mcp);
    } else if (failed) {
        setMcpListening(false);
        stopMCPServer();
        reportProblem(mcpProblem(asSentence(message) + portHint(m_settings.mcpPort())), true);
    } else {
        setMcpListening(false);
    }
}

void AppModel::stopMCPServer()
{
    if (m_handoff && m_handoff->server) {
        std::unique_ptr<MCPServer> server = std::move(m_handoff->server);
        server->stop();
    }
    setMcpListening(false);
    clearProblem(FixableProblem::Key::mcp);
}

} // namespace tollix
