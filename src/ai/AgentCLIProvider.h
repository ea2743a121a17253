#pragma once

#include "ai/AIProvider.h"
#include "ai/AgentCLIScanner.h"
#include "ai/ProcessRunner.h"
#include "model/AgentCLI.h"
#include "model/BugReport.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tollix {

class AgentScratchFolder;

// How long an agent tool's runs may take, in seconds. Tests shorten them.
struct AgentRunLimits
{
    double analysis = 600;
    double connectionTest = 120;
    double signInCheck = 20;
    double modelList = 30;
    // Between the termination signal and the kill of a run that is over its
    // limit or cancelled.
    double terminationGrace = 2;
};

// Analyses captures with a coding-agent command-line tool installed on this
// computer (Claude Code, Codex or OpenCode): the frames go into a scratch
// folder as JPEG files, the tool runs once, unattended, inside it, and what
// it prints becomes the report.
class AgentCLIProvider : public AIProvider
{
public:
    using Limits = AgentRunLimits;

    // What a tool's reply gave.
    struct Parsed
    {
        BugReport report;
        // The JSON text the report was decoded from.
        QString raw;
        std::optional<qint64> inputTokens;
        std::optional<qint64> outputTokens;

        bool operator==(const Parsed &) const = default;
    };

    AgentCLIProvider(AgentCLI agent, QString model, Limits limits = {});

    const AgentCLI &agent() const { return m_agent; }
    // Cancelling token stops every run of the tool this provider started or
    // starts (with its process group), ending the call with
    // CancellationError.
    void setCancellation(CancellationToken token) { m_cancellation = std::move(token); }
    const QString &model() const { return m_model; }
    // Seconds one analysis run may take.
    double timeout() const { return m_limits.analysis; }

    QString id() const override;
    QString displayName() const override;
    QString modelLabel() const override;
    AIProviderCapabilities capabilities() const override;

    QCoro::Task<AIAnalysisResult> analyze(BugAnalysisRequest request, ProgressCallback progress,
                                          CancellationToken cancellation) const override;
    QCoro::Task<QString> testConnection() const override;
    QCoro::Task<QStringList> listModels() const override;
    // Checks nothing: every run starts with checkSetup instead.
    QCoro::Task<void> preflight() const override;

    // That the tool is installed, runs, can be run without a terminal and is
    // signed in (OpenCode: has a provider with a credential); a one-line
    // status. Throws
    // AIProviderError or ProcessRunner::Failure.
    QCoro::Task<QString> checkSetup() const;

    // The prompt for frames handed over as files in the working folder.
    static QString agentPrompt(const BugAnalysisRequest &request, const QStringList &frameFiles,
                               const QStringList &annotationFiles);

    // The report in the standard output of a run that exited with 0. Throws
    // AIProviderError::modelRefused or ::invalidResponse.
    static Parsed parseReply(const QString &output, const QString &agentID);
    // One line about a run that failed. A log file that the output names is
    // read only inside scratchFolder or the tool's own folder in the home
    // folder.
    static QString failureMessage(const AgentCLI &agent, const ProcessRunner::Result &result,
                                  const QString &scratchFolder = {});

    // What to tell a user who is not signed in, or whose sign-in could not
    // be confirmed; nothing when signed in.
    static std::optional<QString> signInProblem(const AgentCLI &agent,
                                                const ProcessRunner::Result &result);
    // Whether OpenCode can answer with a provider of the user's: "auth list"
    // counts a stored credential or a provider's variable, or a model of a
    // provider other than OpenCode's own free ones is listed.
    static bool openCodeHasProvider(const ProcessRunner::Result &credentialList,
                                    const QStringList &models);
    // The provider/model lines of OpenCode's "models" output.
    static QStringList parseModelList(const QString &output);

private:
    // "Tollix doesn't know how to run <name> without a terminal yet."
    static QString unattendedRunUnknown(const AgentCLI &agent);
    void requireRunnable(const AgentCLIScanner::VersionProbe &probe) const;
    // The files, prompt and command line of one analysis run.
    struct PreparedRun;
    PreparedRun prepareRun(const BugAnalysisRequest &request,
                           const AgentScratchFolder &folder) const;
    AIAnalysisResult interpretRun(const ProcessRunner::Result &result, const QString &folder) const;

    // Runs command in the environment for agent tools, with variables set on
    // top of it.
    QCoro::Task<ProcessRunner::Result> runTool(QStringList command,
                                               std::optional<QString> directory, double limit,
                                               ProcessRunner::RunOptions options,
                                               ProcessEnvironment variables) const;

    AgentCLI m_agent;
    QString m_model;
    Limits m_limits;
    CancellationToken m_cancellation;
};

} // namespace tollix
