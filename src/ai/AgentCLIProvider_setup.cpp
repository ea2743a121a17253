#include "ai/AIProviderError.h"
#include "ai/AgentCLIProvider.h"
#include "ai/AgentCLIScanner.h"
#include "ai/AgentOutputText.h"
#include "ai/AgentScratchFolder.h"
#include "model/TextCut.h"

#include <QCoro/QCoroFuture>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>
#include <QtConcurrent>

#include <algorithm>

namespace tollix {

namespace {

const QString testPrompt = QStringLiteral("Reply with ok=true and nothing else.");
const QString testSchema =
    QStringLiteral(R"({"type":"object","properties":{"ok":{"type":"boolean"}},"required":["ok"]})");

const QString openCodeWithoutProvider = QStringLiteral(
    "OpenCode has no AI provider configured, so it can't answer anything. In a terminal run "
    "`opencode auth login` and connect a provider, then come back here.");

std::optional<QJsonObject> jsonObject(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// What the sign-in check printed, on both streams, for matching words in it.
QString checkOutput(const ProcessRunner::Result &result)
{
    QStringList parts;
    if (!result.standardOutput.isEmpty())
        parts.append(result.standardOutput);
    if (!result.standardError.isEmpty())
        parts.append(result.standardError);
    return AgentOutputText::withoutAnsiSequences(parts.join(u'\n')).trimmed();
}

std::optional<QString> claudeSignInProblem(const ProcessRunner::Result &result,
                                           const QString &lower)
{
    const QString notSignedIn = QStringLiteral(
        "Claude Code is not signed in. In a terminal, run `claude auth login`, then check again.");
    if (const auto status = jsonObject(result.standardOutput)) {
        const QJsonValue loggedIn = status->value(u"loggedIn");
        if (loggedIn.isBool())
            return loggedIn.toBool() ? std::nullopt : std::optional(notSignedIn);
    }
    if (lower.contains(QStringLiteral("not logged in")) || result.exitCode != 0)
        return notSignedIn;
    return QStringLiteral("Tollix couldn't verify that Claude Code is signed in. In a terminal, "
                          "run `claude auth status`; if needed, run `claude auth login`, then "
                          "check again.");
}

std::optional<QString> codexSignInProblem(const ProcessRunner::Result &result,
                                          const QString &output, const QString &lower)
{
    const bool saysNotLoggedIn = lower.contains(QStringLiteral("not logged in"));
    // Signed in with an API key, Codex says "API key configured".
    const bool saysSignedIn = lower.contains(QStringLiteral("logged in")) ||
                              lower.contains(QStringLiteral("api key configured"));
    if (result.exitCode == 0 && saysSignedIn && !saysNotLoggedIn)
        return std::nullopt;
    if (saysNotLoggedIn)
        return QStringLiteral(
            "Codex is not signed in. In a terminal, run `codex login`, then check again.");
    const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    const QString detail = leadingCharacters(
        lines.isEmpty() ? QStringLiteral("login status failed") : lines.first(), 300);
    return QStringLiteral("Tollix couldn't verify the Codex login: ") + detail +
           QStringLiteral(". In a terminal, run `codex login status`; if needed, run `codex "
                          "login`, then check again.");
}

QString setupStatus(const AgentCLI &agent, const QString &version)
{
    QString status = agent.name;
    if (!version.isEmpty())
        status += u' ' + version;
    return status + (agent.id == u"opencode" ? QStringLiteral(" has a configured AI provider.")
                                             : QStringLiteral(" is installed and signed in."));
}

QString answeredText(const AgentCLI &agent, const ProcessRunner::Result &result,
                     const QString &folder)
{
    if (agent.id == u"claude") {
        if (const auto answer = jsonObject(result.standardOutput)) {
            if (answer->value(u"is_error") == QJsonValue(true))
                throw AIProviderError::invalidResponse(
                    AgentCLIProvider::failureMessage(agent, result, folder));
            QStringList models;
            const QJsonValue usage = answer->value(u"modelUsage");
            if (usage.isObject())
                models = usage.toObject().keys();
            std::sort(models.begin(), models.end());
            QString text = agent.name + QStringLiteral(" answered");
            if (!models.isEmpty())
                text += QStringLiteral(" using ") + models.join(QStringLiteral(", "));
            return text + u'.';
        }
    }
    if (result.standardOutput.trimmed().isEmpty())
        throw AIProviderError::invalidResponse(agent.name +
                                               QStringLiteral(" ran but printed nothing."));
    return agent.name + QStringLiteral(" answered.");
}

// The connection test's verdict on a run: its one-line result, or the
// error it fails with.
QString connectionTestVerdict(const AgentCLI &agent, const ProcessRunner::Result &result,
                              const QString &folder)
{
    if (result.exitCode != 0)
        throw AIProviderError::invalidResponse(
            AgentCLIProvider::failureMessage(agent, result, folder));
    return answeredText(agent, result, folder);
}

} // namespace

QString AgentCLIProvider::unattendedRunUnknown(const AgentCLI &agent)
{
    return QStringLiteral("Tollix doesn't know how to run ") + agent.name +
           QStringLiteral(" without a terminal yet.");
}

QCoro::Task<ProcessRunner::Result>
AgentCLIProvider::runTool(QStringList command, std::optional<QString> directory, double limit,
                          ProcessRunner::RunOptions options, ProcessEnvironment variables) const
{
    // Working out the environment runs the user's shells, which may take
    // seconds: not on the caller's thread.
    QFuture<ProcessEnvironment> environmentReady = QtConcurrent::run(&ProcessRunner::environment);
    ProcessEnvironment environment = co_await environmentReady;
    environment.insert(variables);
    options.terminationGrace = m_limits.terminationGrace;
    // The provider's own cancellation stops this run too.
    const CancellationToken runCancellation = options.cancellation;
    const CancellationToken::Subscription link =
        m_cancellation.onCancel([runCancellation] { runCancellation.cancel(); });
    QCoro::Task<ProcessRunner::Result> running =
        ProcessRunner::run(std::move(command), std::move(directory), std::move(environment), limit,
                           std::move(options));
    ProcessRunner::Result result = co_await std::move(running);
    co_return result;
}

QCoro::Task<QString> AgentCLIProvider::checkSetup() const
{
    m_cancellation.throwIfCancelled();
    if (!m_agent.path)
        throw AIProviderError::missingCredentials(
            m_agent.name + QStringLiteral(" isn't installed on this computer."));
    QCoro::Task<AgentCLIScanner::VersionProbe> probing =
        AgentCLIScanner::probeVersionAsync(*m_agent.path);
    const AgentCLIScanner::VersionProbe probe = co_await std::move(probing);
    requireRunnable(probe);

    const std::optional<QStringList> signInCheck = m_agent.signInCheckArguments();
    if (signInCheck.has_value()) {
        QCoro::Task<ProcessRunner::Result> checking = runTool(
            *signInCheck, std::nullopt, m_limits.signInCheck, ProcessRunner::RunOptions(), {});
        const ProcessRunner::Result result = co_await std::move(checking);
        const std::optional<QString> problem = signInProblem(m_agent, result);
        if (problem.has_value())
            throw AIProviderError::missingCredentials(*problem);
    }
    if (m_agent.id == u"opencode") {
        QCoro::Task<QStringList> listing = listModels();
        const QStringList models = co_await std::move(listing);
        const QStringList credentialCheck{*m_agent.path, QStringLiteral("auth"),
                                          QStringLiteral("list")};
        QCoro::Task<ProcessRunner::Result> checking = runTool(
            credentialCheck, std::nullopt, m_limits.signInCheck, ProcessRunner::RunOptions(), {});
        const ProcessRunner::Result credentials = co_await std::move(checking);
        if (!openCodeHasProvider(credentials, models))
            throw AIProviderError::missingCredentials(openCodeWithoutProvider);
    }
    co_return setupStatus(m_agent, probe.text);
}

void AgentCLIProvider::requireRunnable(const AgentCLIScanner::VersionProbe &probe) const
{
    if (!probe.succeeded)
        throw AIProviderError::missingCredentials(
            m_agent.name + QStringLiteral(" is installed but can't run: ") + probe.text);
    if (!m_agent.headlessArguments({}, {}, QStringLiteral("/"), m_model))
        throw AIProviderError::missingCredentials(unattendedRunUnknown(m_agent));
}

std::optional<QString> AgentCLIProvider::signInProblem(const AgentCLI &agent,
                                                       const ProcessRunner::Result &result)
{
    const QString output = checkOutput(result);
    const QString lower = output.toLower();
    if (agent.id == u"claude")
        return claudeSignInProblem(result, lower);
    if (agent.id == u"codex")
        return codexSignInProblem(result, output, lower);
    return std::nullopt;
}

QCoro::Task<QString> AgentCLIProvider::testConnection() const
{
    QCoro::Task<QString> checking = checkSetup();
    co_await std::move(checking);
    const AgentScratchFolder folder(QStringLiteral("tollix-agent-test-") +
                                    QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    const std::optional<AgentCLI::HeadlessCommand> command =
        m_agent.headlessArguments(testPrompt, testSchema, folder.path(), m_model);
    ProcessRunner::RunOptions options;
    options.standardInput = command->standardInput;
    QCoro::Task<ProcessRunner::Result> running =
        runTool(command->arguments, folder.path(), m_limits.connectionTest, std::move(options),
                command->environment);
    const ProcessRunner::Result result = co_await std::move(running);
    co_return connectionTestVerdict(m_agent, result, folder.path());
}

QCoro::Task<QStringList> AgentCLIProvider::listModels() const
{
    if (m_agent.id == u"claude")
        co_return QStringList{QStringLiteral("opus"), QStringLiteral("sonnet"),
                              QStringLiteral("haiku")};
    if (m_agent.id == u"codex")
        co_return QStringList{QStringLiteral("gpt-5-codex"), QStringLiteral("gpt-5")};
    if (m_agent.id != u"opencode" || !m_agent.path)
        co_return QStringList{};
    const QStringList command{*m_agent.path, QStringLiteral("models")};
    QCoro::Task<ProcessRunner::Result> running =
        runTool(command, std::nullopt, m_limits.modelList, ProcessRunner::RunOptions(), {});
    const ProcessRunner::Result result = co_await std::move(running);
    co_return parseModelList(result.standardOutput);
}

bool AgentCLIProvider::openCodeHasProvider(const ProcessRunner::Result &credentialList,
                                           const QStringList &models)
{
    // "N credentials" counts the stored ones, "N environment variables" the
    // providers' variables that are set.
    static const QRegularExpression count(
        QStringLiteral("(\\d+)\\s+(credentials?|environment variables?)\\b"));
    if (credentialList.exitCode == 0) {
        const QString text = AgentOutputText::withoutAnsiSequences(
            credentialList.standardOutput + u'\n' + credentialList.standardError);
        for (auto match = count.globalMatch(text); match.hasNext();)
            if (match.next().captured(1).toLongLong() > 0)
                return true;
    }
    // OpenCode's own free models are listed with no credential at all.
    return std::any_of(models.cbegin(), models.cend(), [](const QString &model) {
        return !model.startsWith(QStringLiteral("opencode/"));
    });
}

QStringList AgentCLIProvider::parseModelList(const QString &output)
{
    QStringList models;
    for (const QString &line :
         AgentOutputText::trimmedLines(AgentOutputText::withoutAnsiSequences(output)))
        if (line.contains(u'/') && !line.contains(u' '))
            models.append(line);
    return models;
}

} // namespace tollix
