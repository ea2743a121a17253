#include "handoff/AmpOrbRunner.h"

#include "ai/ProcessRunner.h"
#include "model/TextCut.h"
#include "platform/queue/OwnThreads.h"
#include "trackers/model/TrackerError.h"

#include <QList>

namespace tollix {

namespace {

// The run's steps, on a thread of its own for as long as amp runs.
AmpOrbState follow(const AmpOrbRunner &runner, AmpOrbRun &run, const QString &prompt,
                   const QStringList &arguments)
{
    if (prompt.toUtf8().size() > AmpOrbRunner::argumentLimit)
        return AmpOrbState::failed(QStringLiteral(
            "The bug's brief is too long to hand to the Amp CLI: it takes at most 128 KiB."));
    const auto executable = runner.locate();
    if (!executable)
        return AmpOrbState::failed(QStringLiteral("The Amp CLI isn't installed on this computer."));

    LineProcessRequest request;
    request.executable = *executable;
    request.arguments = arguments;
    request.environment = runner.baseEnvironment();
    AmpOutputParser parser(prompt, runner.hosts);
    QStringList errorTail;
    std::optional<int> status;
    auto handle = [&](const QString &line, bool isError) {
        const bool isJson = parser.consume(line);
        run.deliver(AmpOrbEvent::line(isError  ? AmpOrbEvent::Kind::standardError
                                      : isJson ? AmpOrbEvent::Kind::json
                                               : AmpOrbEvent::Kind::output,
                                      line));
        if (const auto pullRequest = run.record(parser.threadID(), parser.pullRequestURL())) {
            AmpOrbEvent event;
            event.kind = AmpOrbEvent::Kind::pullRequest;
            event.text = *pullRequest;
            run.deliver(event);
        }
        if (run.currentState().kind == AmpOrbState::Kind::starting && parser.threadID())
            run.setState(AmpOrbState::running(parser.threadURL(*parser.threadID())));
    };

    if (run.isCancelled())
        return AmpOrbState::failed(QStringLiteral("Cancelled."));
    const std::shared_ptr<ProcessStream> stream = runner.runner->start(request);
    run.setStream(stream);
    try {
        while (const auto item = stream->next()) {
            switch (item->kind) {
            case ProcessOutput::Kind::standardOutput:
                handle(item->line, false);
                break;
            case ProcessOutput::Kind::standardError:
                handle(item->line, true);
                if (const QString line = trimmedOfBlanksAndTabs(item->line); !line.isEmpty()) {
                    errorTail.append(line);
                    if (errorTail.size() > 5)
                        errorTail.removeFirst();
                }
                break;
            case ProcessOutput::Kind::exited:
                status = item->status;
                break;
            }
        }
    } catch (const ProcessLaunchError &error) {
        return AmpOrbState::failed(QStringLiteral("The Amp CLI couldn't be started: ") +
                                   error.description());
    }

    if (run.isCancelled() && !status)
        return AmpOrbState::failed(QStringLiteral("Cancelled."));
    if (status == 0 && !parser.reportedError())
        return AmpOrbState::finished(parser.pullRequestURL().value_or(QString()));
    if (parser.reportedError())
        return AmpOrbState::failed(*parser.reportedError());
    if (status) {
        QString message = QStringLiteral("amp exited with status ") + QString::number(*status);
        if (!errorTail.isEmpty())
            message += QStringLiteral(": ") + errorTail.join(u' ');
        return AmpOrbState::failed(message);
    }
    return AmpOrbState::failed(QStringLiteral("amp stopped without reporting an exit status."));
}

} // namespace

QMap<QString, QString>
AmpOrbRunner::defaultBaseEnvironment(std::optional<QMap<QString, QString>> environment)
{
    if (environment)
        return *std::move(environment);
    return ProcessRunner::environment();
}

void AmpOrbRunner::validateProject(const QString &project)
{
    const QStringList pieces = trimmedOfBlanksAndTabs(project).split(u'/');
    const bool valid = pieces.size() == 2 && !pieces[0].isEmpty() && !pieces[1].isEmpty() &&
                       !pieces[0].contains(u' ') && !pieces[1].contains(u' ');
    if (!valid)
        throw TrackerError::validation({QStringLiteral("Set the repository as org/repo.")});
}

QStringList AmpOrbRunner::arguments(const QString &prompt, const QString &project,
                                    std::optional<AmpOrbSize> size)
{
    QStringList list{QStringLiteral("-ox"), prompt, QStringLiteral("--project"),
                     trimmedOfBlanksAndTabs(project)};
    if (size)
        list << QStringLiteral("--orb-size") << toText(*size);
    list << QStringLiteral("--stream-json");
    return list;
}

std::shared_ptr<AmpOrbRun> AmpOrbRunner::start(const QString &prompt, const QString &project,
                                               std::optional<AmpOrbSize> size) const
{
    validateProject(project);
    std::shared_ptr<AmpOrbRun> run(new AmpOrbRun, [](AmpOrbRun *run) { run->deleteLater(); });
    const QStringList list = arguments(prompt, project, size);
    run->deliver(AmpOrbEvent::stateChange(AmpOrbState::starting()));
    // At quit the child's own thread is stopped, which ends this one's stream.
    platform::OwnThreads::start(
        u"com.tollix.amp-run", [runner = *this, run, prompt, list](std::stop_token) {
            AmpOrbState state;
            try {
                state = follow(runner, *run, prompt, list);
            } catch (const std::exception &error) {
                state = AmpOrbState::failed(QString::fromUtf8(error.what()));
            }
            run->setState(state);
            run->end();
        });
    return run;
}

} // namespace tollix
