#pragma once

#include "handoff/LineProcessRunning.h"
#include "model/CancellationToken.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

// Lets Claude Code fix one captured bug without a terminal, in the project's
// folder, with Tollix's MCP server configured: the agent reads the report,
// claims the bug and posts its result there.
class ClaudeFixRunner
{
public:
    struct Request
    {
        QUuid bugID;
        // The project's working folder; the child runs there.
        QString folder;
        int mcpPort = 0;

        bool operator==(const Request &) const = default;
    };

    // Finished with the agent's final text (when it gave one), or failed
    // with a message for the user.
    struct Outcome
    {
        std::optional<QString> text;
        bool failed = false;

        static Outcome finished(std::optional<QString> text) { return {std::move(text), false}; }
        static Outcome failure(QString message) { return {std::move(message), true}; }

        bool operator==(const Outcome &) const = default;
    };

    using EnvironmentProvider = std::function<QMap<QString, QString>()>;

    // environment may block (it may ask the user's login shell); it is
    // called off the caller's thread.
    ClaudeFixRunner(QString executable, std::shared_ptr<LineProcessRunning> runner,
                    EnvironmentProvider environment);

    // Never fails by exception: every problem is a failed outcome. Cancelling
    // stops the child and gives "Cancelled.".
    QCoro::Task<Outcome> run(Request request, CancellationToken cancellation) const;
    // The same, blocking the calling thread.
    Outcome runBlocking(const Request &request, const CancellationToken &cancellation) const;

    // The argument list; without the prompt when it goes on standard input.
    static QStringList arguments(const QString &prompt, int mcpPort, bool promptOnStandardInput);
    static QString mcpConfiguration(int mcpPort);
    static const QString &systemPrompt();
    // Linux refuses a single argument longer than this many bytes.
    static constexpr qsizetype argumentLimit = 128 * 1024 - 1;

    // The outcome of a run from its output lines, its last non-empty
    // standard-error line and its exit status (nothing when none was seen).
    static Outcome outcome(const QStringList &outputLines, const QString &lastError,
                           std::optional<int> status);

private:
    QString m_executable;
    std::shared_ptr<LineProcessRunning> m_runner;
    EnvironmentProvider m_environment;
};

} // namespace tollix
