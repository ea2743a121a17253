#include "handoff/AmpInstallation.h"

#include "model/TextCut.h"
#include "platform/queue/OwnThreads.h"
#include "trackers/model/TrackerError.h"

#include <QFileInfo>

#include <QCoro/QCoroFuture>

#include <variant>

namespace tollix {

namespace {

std::optional<QString> executableIn(const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QFileInfo file(folder + QStringLiteral("/amp"));
        if (file.exists() && !file.isDir() && file.isExecutable())
            return file.filePath();
    }
    return std::nullopt;
}

std::optional<QString> firstNonEmpty(const QStringList &lines)
{
    for (const QString &line : lines)
        if (const QString trimmed = trimmedOfBlanksAndTabs(line); !trimmed.isEmpty())
            return trimmed;
    return std::nullopt;
}

} // namespace

QString AmpInstallation::notInstalledMessage(const QString &installScript)
{
    return QStringLiteral("The Amp CLI isn't installed on this computer. Install it with curl "
                          "-fsSL ") +
           installScript + QStringLiteral(" | bash, then check again.");
}

std::optional<QString> AmpInstallation::locate(const std::optional<QString> &configured,
                                               const QStringList &searchPath, const QString &home)
{
    if (configured)
        return configured;
    if (auto found =
            executableIn({QStringLiteral("/usr/local/bin"), home + "/.local/bin",
                          home + "/.amp/bin", QStringLiteral("/home/linuxbrew/.linuxbrew/bin")}))
        return found;
    return executableIn(searchPath);
}

AmpInstallation AmpInstallation::detectBlocking(const AmpOrbRunner &runner,
                                                const QString &installScript)
{
    const auto executable = runner.locate();
    if (!executable)
        throw TrackerError::notConfigured(notInstalledMessage(installScript));
    LineProcessRequest request;
    request.executable = *executable;
    request.arguments = {QStringLiteral("--version")};
    request.environment = runner.baseEnvironment();
    const auto stream = runner.runner->start(request);

    QStringList output, errors;
    int status = -1;
    try {
        while (const auto item = stream->next()) {
            if (item->kind == ProcessOutput::Kind::standardOutput)
                output.append(item->line);
            else if (item->kind == ProcessOutput::Kind::standardError)
                errors.append(item->line);
            else
                status = item->status;
        }
    } catch (const ProcessLaunchError &error) {
        throw TrackerError::notConfigured(QStringLiteral("The Amp CLI at ") + *executable +
                                          QStringLiteral(" couldn't be started: ") +
                                          error.description());
    }
    const auto version = firstNonEmpty(output);
    if (status == 0 && version)
        return AmpInstallation{*executable, *version};
    const QString detail = firstNonEmpty(errors + output)
                               .value_or(QStringLiteral("exit status ") + QString::number(status));
    throw TrackerError::notConfigured(QStringLiteral("The Amp CLI at ") + *executable +
                                      QStringLiteral(" doesn't run: ") + detail);
}

QCoro::Task<AmpInstallation> AmpInstallation::detect(AmpOrbRunner runner, QString installScript)
{
    using Outcome = std::variant<AmpInstallation, TrackerError>;
    // Made before the co_await: GCC 12 mishandles temporaries built inside one.
    QFuture<Outcome> checking =
        platform::OwnThreads::run(u"com.tollix.amp-check", [runner, installScript]() -> Outcome {
            try {
                return detectBlocking(runner, installScript);
            } catch (const TrackerError &error) {
                return error;
            }
        });
    const Outcome outcome = co_await checking;
    if (const auto *error = std::get_if<TrackerError>(&outcome))
        throw *error;
    co_return std::get<AmpInstallation>(outcome);
}

} // namespace tollix
