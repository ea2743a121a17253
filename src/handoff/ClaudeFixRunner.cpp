#include "handoff/ClaudeFixRunner.h"

#include "handoff/MCPPrompts.h"
#include "model/TextCut.h"
#include "platform/queue/OwnThreads.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <QCoro/QCoroFuture>

namespace tollix {

ClaudeFixRunner::ClaudeFixRunner(QString executable, std::shared_ptr<LineProcessRunning> runner,
                                 EnvironmentProvider environment)
    : m_executable(std::move(executable)), m_runner(std::move(runner)),
      m_environment(std::move(environment))
{}

QString ClaudeFixRunner::mcpConfiguration(int mcpPort)
{
    return QStringLiteral(R"({"mcpServers":{"tollix":{"type":"http","url":"http://127.0.0.1:)") +
           QString::number(mcpPort) + QStringLiteral(R"(/mcp"}}})");
}

const QString &ClaudeFixRunner::systemPrompt()
{
    static const QString text = QStringLiteral(
        "Tollix started this run without a terminal: nobody can answer questions or approve "
        "anything, so do not ask. Work only the one bug named in the prompt, in the repository of "
        "the current directory. Do not commit, push or open pull requests — leave the fix "
        "uncommitted in the working tree for the user to review, and name the files you changed "
        "in post_result's notes. When you claim the bug, pass \"claude-code (started by Tollix)\" "
        "as agent. If the bug does not belong in this repository, or you cannot fix it with "
        "confidence, post_result with state \"claimed\" and notes saying why, then stop.");
    return text;
}

QStringList ClaudeFixRunner::arguments(const QString &prompt, int mcpPort,
                                       bool promptOnStandardInput)
{
    QStringList list{QStringLiteral("-p")};
    if (!promptOnStandardInput)
        list << prompt;
    list << QStringLiteral("--append-system-prompt") << systemPrompt()
         << QStringLiteral("--mcp-config") << mcpConfiguration(mcpPort)
         << QStringLiteral("--permission-mode") << QStringLiteral("acceptEdits")
         << QStringLiteral("--allowedTools") << QStringLiteral("mcp__tollix")
         << QStringLiteral("--output-format") << QStringLiteral("json");
    return list;
}

ClaudeFixRunner::Outcome ClaudeFixRunner::outcome(const QStringList &outputLines,
                                                  const QString &lastError,
                                                  std::optional<int> status)
{
    struct Result
    {
        bool isError = false;
        std::optional<QString> text;
    };
    std::optional<Result> result;
    const QString output = outputLines.join(u'\n');
    if (const qsizetype brace = output.indexOf(u'{'); brace >= 0) {
        const QJsonDocument document = QJsonDocument::fromJson(output.sliced(brace).toUtf8());
        if (document.isObject()) {
            const QJsonObject object = document.object();
            result = Result{object.value("is_error").toBool(false), std::nullopt};
            if (object.value("result").isString())
                result->text = object.value("result").toString();
        }
    }

    if (status == 0 && !result)
        return Outcome::finished(std::nullopt);
    if (status == 0 && !result->isError)
        return Outcome::finished(result->text);
    if (result && result->text)
        return Outcome::failure(*result->text);
    if (!lastError.isEmpty())
        return Outcome::failure(lastError);
    if (status)
        return Outcome::failure(QStringLiteral("exit status ") + QString::number(*status));
    return Outcome::failure(QStringLiteral("it stopped"));
}

ClaudeFixRunner::Outcome ClaudeFixRunner::runBlocking(const Request &request,
                                                      const CancellationToken &cancellation) const
{
    const QString prompt = MCPPrompts::workBugsPrompt(
        request.bugID.toString(QUuid::WithoutBraces).toUpper(), request.mcpPort);
    // A prompt too long for one argument goes on standard input, which the
    // tool reads when -p comes without one.
    const QByteArray promptBytes = prompt.toUtf8();
    const bool onStandardInput = promptBytes.size() > argumentLimit;

    LineProcessRequest start;
    start.executable = m_executable;
    start.arguments = arguments(prompt, request.mcpPort, onStandardInput);
    start.environment = m_environment();
    start.workingDirectory = request.folder;
    if (onStandardInput)
        start.standardInput = promptBytes;
    if (cancellation.isCancelled())
        return Outcome::failure(QStringLiteral("Cancelled."));
    const std::shared_ptr<ProcessStream> stream = m_runner->start(start);
    const auto stopOnCancel = cancellation.onCancel([stream] { stream->stop(); });

    QStringList outputLines;
    QString lastError;
    std::optional<int> status;
    try {
        while (const auto item = stream->next()) {
            switch (item->kind) {
            case ProcessOutput::Kind::standardOutput:
                outputLines.append(item->line);
                break;
            case ProcessOutput::Kind::standardError:
                if (const QString line = trimmedOfBlanksAndTabs(item->line); !line.isEmpty())
                    lastError = line;
                break;
            case ProcessOutput::Kind::exited:
                status = item->status;
                break;
            }
        }
    } catch (const ProcessLaunchError &error) {
        return Outcome::failure(QStringLiteral("Claude Code couldn't be started: ") +
                                error.description());
    }
    if (cancellation.isCancelled())
        return Outcome::failure(QStringLiteral("Cancelled."));
    return outcome(outputLines, lastError, status);
}

QCoro::Task<ClaudeFixRunner::Outcome> ClaudeFixRunner::run(Request request,
                                                           CancellationToken cancellation) const
{
    const ClaudeFixRunner runner = *this;
    // Made before the co_await: GCC 12 mishandles temporaries built inside one.
    QFuture<Outcome> running = platform::OwnThreads::run(
        u"com.tollix.fix-run", [runner, request, cancellation](std::stop_token quit) {
            // Quitting ends the agent as cancelling the run would.
            std::stop_callback cancelAtQuit(quit, [cancellation] { cancellation.cancel(); });
            return runner.runBlocking(request, cancellation);
        });
    co_return co_await running;
}

} // namespace tollix
