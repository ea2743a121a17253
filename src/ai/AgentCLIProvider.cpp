#include "ai/AgentCLIProvider.h"

#include "ai/AIProviderError.h"
#include "ai/AgentScratchFolder.h"
#include "ai/ReportAnswer.h"
#include "ai/ReportPrompt.h"
#include "ai/ReportSchema.h"
#include "model/AppLog.h"
#include "model/FileError.h"
#include "platform/files/AtomicWrite.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

namespace tollix {

namespace {

const char dumpFolderVariable[] = "TOLLIX_AGENT_DUMP_DIR";

void report(const ProgressCallback &progress, const QString &text)
{
    if (progress)
        progress(text + QStringLiteral(u"\u2026"));
}

// Writes each image into the folder under its numbered name; the names, in
// order.
QStringList writeImages(const AgentScratchFolder &folder, const char *pattern,
                        const QList<QByteArray> &images)
{
    QStringList names;
    for (qsizetype i = 0; i < images.size(); ++i) {
        const QString name = QString::asprintf(pattern, int(i + 1));
        QString error;
        if (!platform::writeFileAtomically(folder.filePath(name), images.at(i), &error))
            throw FileError::writing(folder.filePath(name), error);
        names.append(name);
    }
    return names;
}

// Debugging copies of a run's inputs and outputs, left where the developer's
// environment says; failures to write them never matter.
class DumpFolder
{
public:
    DumpFolder() : m_path(qEnvironmentVariable(dumpFolderVariable))
    {
        if (qEnvironmentVariableIsSet(dumpFolderVariable))
            QDir().mkpath(m_path);
    }

    void writeInputs(const QString &prompt, const QByteArray &schema,
                     const QStringList &arguments) const
    {
        write("prompt.txt", prompt.toUtf8());
        write("schema.json", schema);
        write("argv.json", QJsonDocument(QJsonArray::fromStringList(arguments)).toJson());
    }

    void writeOutputs(const ProcessRunner::Result &result) const
    {
        write("stdout.txt", result.standardOutput.toUtf8());
        write("stderr.txt", result.standardError.toUtf8());
        write("exit.txt", QStringLiteral("exit %1").arg(result.exitCode).toUtf8());
    }

private:
    void write(const char *fileName, const QByteArray &bytes) const
    {
        // A debugging copy: a failed write is logged and the run goes on.
        QString error;
        if (qEnvironmentVariableIsSet(dumpFolderVariable) &&
            !platform::writeFileAtomically(QDir(m_path).filePath(QString::fromUtf8(fileName)),
                                           bytes, &error))
            AppLog::ai().error("Could not write %1: %2", logPublic(QString::fromUtf8(fileName)),
                               logPublic(error));
    }

    QString m_path;
};

} // namespace

AgentCLIProvider::AgentCLIProvider(AgentCLI agent, QString model, Limits limits)
    : m_agent(std::move(agent)), m_model(std::move(model)), m_limits(limits)
{}

QString AgentCLIProvider::id() const
{
    return QStringLiteral("agent");
}

QString AgentCLIProvider::displayName() const
{
    return m_agent.name + QStringLiteral(" on this computer");
}

QString AgentCLIProvider::modelLabel() const
{
    QString label = m_agent.name;
    if (m_agent.version)
        label += u' ' + *m_agent.version;
    if (!m_model.isEmpty())
        label += QStringLiteral(u" \u00B7 ") + m_model;
    return label;
}

AIProviderCapabilities AgentCLIProvider::capabilities() const
{
    return {false, 12};
}

QCoro::Task<void> AgentCLIProvider::preflight() const
{
    co_return;
}

QString AgentCLIProvider::agentPrompt(const BugAnalysisRequest &request,
                                      const QStringList &frameFiles,
                                      const QStringList &annotationFiles)
{
    const ReportPrompt::Texts texts = ReportPrompt::build(request);
    QString prompt = texts.instructions + QStringLiteral("\n\n") + texts.body;
    for (qsizetype i = 0; i < request.frames.size() && i < frameFiles.size(); ++i)
        prompt += QStringLiteral("### ") +
                  ReportPrompt::frameCaption(request.frames.at(i), request) +
                  QStringLiteral("\nFile: ./") + frameFiles.at(i) + QStringLiteral("\n\n");
    if (!annotationFiles.isEmpty()) {
        prompt += QStringLiteral("## Frames the tester drew on\n");
        for (qsizetype i = 0; i < request.annotatedFrames.size() && i < annotationFiles.size(); ++i)
            prompt +=
                QStringLiteral("### ") +
                ReportPrompt::annotatedFrameCaption(request.annotatedFrames.at(i).annotation) +
                QStringLiteral("\nFile: ./") + annotationFiles.at(i) + QStringLiteral("\n\n");
    }
    prompt += QStringLiteral(
        u"Open and look at EVERY image file listed above with your file-reading tool, in order, "
        u"before you answer \u2014 they are in the current directory. Do not modify any files and "
        u"do not run anything.\n\n");
    prompt += texts.closing;
    prompt +=
        QStringLiteral(u"\n\nAnswer with ONLY the JSON object \u2014 no prose before or after it.");
    return prompt;
}

struct AgentCLIProvider::PreparedRun
{
    QString prompt;
    QByteArray schema;
    AgentCLI::HeadlessCommand command;
    qsizetype frameCount = 0;
};

AgentCLIProvider::PreparedRun AgentCLIProvider::prepareRun(const BugAnalysisRequest &request,
                                                           const AgentScratchFolder &folder) const
{
    QList<QByteArray> frameImages;
    for (const SampledFrame &frame : request.frames)
        frameImages.append(frame.jpeg);
    const QStringList frameFiles = writeImages(folder, "frame-%02d.jpg", frameImages);
    QList<QByteArray> annotationImages;
    for (const AnnotatedFrame &frame : request.annotatedFrames)
        annotationImages.append(frame.jpeg);
    const QStringList annotationFiles =
        writeImages(folder, "annotation-%02d.jpg", annotationImages);

    PreparedRun run;
    run.prompt = agentPrompt(request, frameFiles, annotationFiles);
    run.schema = QJsonDocument(ReportSchema::root()).toJson(QJsonDocument::Compact);
    const std::optional<AgentCLI::HeadlessCommand> command = m_agent.headlessArguments(
        run.prompt, QString::fromUtf8(run.schema), folder.path(), m_model);
    if (!command)
        throw AIProviderError::missingCredentials(unattendedRunUnknown(m_agent));
    run.command = *command;
    run.frameCount = frameFiles.size();
    return run;
}

AIAnalysisResult AgentCLIProvider::interpretRun(const ProcessRunner::Result &result,
                                                const QString &folder) const
{
    if (result.exitCode != 0)
        throw AIProviderError::invalidResponse(failureMessage(m_agent, result, folder));
    const Parsed parsed = parseReply(result.standardOutput, m_agent.id);
    if (parsed.report.isEmpty())
        throw AIProviderError::invalidResponse(
            QStringLiteral("the model's answer didn't contain a usable report:\n") +
            quoteOfModelText(parsed.raw));
    return AIAnalysisResult{parsed.report, parsed.inputTokens, parsed.outputTokens, parsed.raw};
}

QCoro::Task<AIAnalysisResult> AgentCLIProvider::analyze(BugAnalysisRequest request,
                                                        ProgressCallback progress,
                                                        CancellationToken cancellation) const
{
    report(progress, QStringLiteral("Checking ") + m_agent.name);
    QCoro::Task<QString> checking = checkSetup();
    co_await std::move(checking);
    cancellation.throwIfCancelled();

    const AgentScratchFolder folder(
        QStringLiteral("tollix-agent-%1-%2")
            .arg(request.bugNumber)
            .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
    const PreparedRun prepared = prepareRun(request, folder);
    report(
        progress,
        QStringLiteral("Asking %1 to review %2 frames").arg(m_agent.name).arg(prepared.frameCount));
    const DumpFolder dump;
    dump.writeInputs(prepared.prompt, prepared.schema, prepared.command.arguments);

    ProcessRunner::RunOptions options;
    options.standardInput = prepared.command.standardInput;
    options.cancellation = cancellation;
    QCoro::Task<ProcessRunner::Result> running =
        runTool(prepared.command.arguments, folder.path(), m_limits.analysis, std::move(options),
                prepared.command.environment);
    const ProcessRunner::Result result = co_await std::move(running);
    dump.writeOutputs(result);
    co_return interpretRun(result, folder.path());
}

} // namespace tollix
