#include "ai/AIProviderError.h"
#include "ai/AgentCLIProvider.h"
#include "ai/AgentOutputText.h"
#include "ai/ReportAnswer.h"
#include "model/AppLog.h"
#include "model/TextCut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace tollix {

namespace {

// Only the end of a log file matters, and a tool's log may be huge.
constexpr qint64 logTailBytes = 64 * 1024;

std::optional<QJsonObject> resultEnvelope(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    if (object.value(u"type") != QJsonValue(QStringLiteral("result")))
        return std::nullopt;
    return object;
}

std::optional<BugReport> decodeReport(const QString &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return BugReport::fromJson(document.object());
}

std::optional<qint64> integerValue(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (std::trunc(number) != number || std::abs(number) > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(number);
}

QString stringValue(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QString();
}

void logCost(const QJsonObject &envelope)
{
    const QJsonValue cost = envelope.value(u"total_cost_usd");
    if (!cost.isDouble())
        return;
    AppLog::ai().info(QStringLiteral("Claude Code analysis cost: $%1 over %2 turns"),
                      logPublic(QString::number(cost.toDouble(), 'f', 3)),
                      integerValue(envelope.value(u"num_turns")).value_or(0));
}

AgentCLIProvider::Parsed parseEnvelope(const QJsonObject &envelope)
{
    if (envelope.value(u"is_error") == QJsonValue(true)) {
        const QJsonValue result = envelope.value(u"result");
        throw AIProviderError::modelRefused(result.isString()
                                                ? result.toString()
                                                : QStringLiteral("Claude Code reported an error"));
    }
    logCost(envelope);

    AgentCLIProvider::Parsed parsed;
    const QJsonValue usage = envelope.value(u"usage");
    if (usage.isObject()) {
        parsed.inputTokens = integerValue(usage.toObject().value(u"input_tokens"));
        parsed.outputTokens = integerValue(usage.toObject().value(u"output_tokens"));
    }

    const QJsonValue structured = envelope.value(u"structured_output");
    if (structured.isObject()) {
        parsed.raw =
            QString::fromUtf8(QJsonDocument(structured.toObject()).toJson(QJsonDocument::Compact));
        if (auto report = decodeReport(parsed.raw)) {
            parsed.report = std::move(*report);
            return parsed;
        }
    }

    const QString result = stringValue(envelope.value(u"result"));
    if (const auto object = extractJSONObject(result)) {
        if (auto report = decodeReport(*object)) {
            parsed.report = std::move(*report);
            parsed.raw = *object;
            return parsed;
        }
    }
    throw AIProviderError::invalidResponse(
        QStringLiteral("Claude Code's reply had no report in it:\n") + quoteOfModelText(result));
}

QString envelopeFailure(const AgentCLI &agent, const QJsonObject &envelope)
{
    const QJsonValue subtype = envelope.value(u"subtype");
    const QString kind = subtype.isString() ? subtype.toString() : QStringLiteral("error");

    QStringList errors;
    const QJsonValue errorList = envelope.value(u"errors");
    if (errorList.isArray()) {
        for (const QJsonValue &error : errorList.toArray()) {
            if (!error.isString()) {
                errors.clear();
                break;
            }
            errors.append(error.toString());
        }
    }
    QStringList parts;
    const QString result = stringValue(envelope.value(u"result")).trimmed();
    if (!result.isEmpty())
        parts.append(result);
    if (!errors.join(QStringLiteral("; ")).isEmpty())
        parts.append(errors.join(QStringLiteral("; ")));
    const QString detail = parts.join(QStringLiteral(" — "));

    // A tool that is not signed in reports an error with the subtype
    // "success": only the text says what went wrong.
    QString message = agent.name + QStringLiteral(" failed");
    if (kind != u"success" || detail.isEmpty())
        message +=
            QStringLiteral(" (") + (kind == u"success" ? QStringLiteral("error") : kind) + u')';
    if (!detail.isEmpty())
        message += QStringLiteral(": ") + leadingCharacters(detail, 500);
    return message;
}

// The folders in the home folder where a tool keeps its own files and logs.
QStringList toolFolders(const AgentCLI &agent)
{
    const QString home = QDir::homePath();
    if (agent.id == u"claude")
        return {home + QStringLiteral("/.claude")};
    if (agent.id == u"codex")
        return {home + QStringLiteral("/.codex")};
    if (agent.id == u"opencode")
        return {home + QStringLiteral("/.local/share/opencode")};
    return {};
}

bool liesInside(const QString &canonicalFile, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    return !canonicalFolder.isEmpty() && canonicalFile.startsWith(canonicalFolder + u'/');
}

// The output may name any path: only a log file where the tool or this run
// keeps its files is read, and only its end.
std::optional<QString> readLogTail(const AgentCLI &agent, const QString &path,
                                   const QString &scratchFolder)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !info.isFile())
        return std::nullopt;
    QStringList allowed = toolFolders(agent);
    allowed.append(scratchFolder);
    if (std::none_of(allowed.cbegin(), allowed.cend(),
                     [&](const QString &folder) { return liesInside(canonical, folder); }))
        return std::nullopt;

    QFile file(canonical);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (file.size() > logTailBytes)
        file.seek(file.size() - logTailBytes);
    return QString::fromUtf8(file.readAll());
}

std::optional<QString> loggedError(const AgentCLI &agent, const QString &output,
                                   const QString &scratchFolder)
{
    static const QRegularExpression logPath(QStringLiteral("/[^\\s]+\\.log"));
    const QRegularExpressionMatch match = logPath.match(output);
    if (!match.hasMatch())
        return std::nullopt;
    const auto log = readLogTail(agent, match.captured(), scratchFolder);
    if (!log)
        return std::nullopt;
    const QStringList lines = log->split(u'\n', Qt::SkipEmptyParts);
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        if (!line->contains(QStringLiteral("ERROR")))
            continue;
        const qsizetype message = line->indexOf(QStringLiteral("message="));
        QString text = message < 0 ? *line : line->mid(message + 8);
        text.remove(QStringLiteral(" fatal"));
        return AgentOutputText::trimmedBlanks(text);
    }
    return std::nullopt;
}

QString summaryLine(const QStringList &lines)
{
    for (const QString &line : lines)
        if (line.toLower().startsWith(QStringLiteral("error")))
            return line;
    return lines.isEmpty() ? QStringLiteral("no output") : lines.last();
}

} // namespace

AgentCLIProvider::Parsed AgentCLIProvider::parseReply(const QString &output, const QString &agentID)
{
    const QString text = output.trimmed();
    if (agentID == u"claude")
        if (const auto envelope = resultEnvelope(text))
            return parseEnvelope(*envelope);

    if (const auto object = extractJSONObject(text)) {
        if (auto report = decodeReport(*object))
            return Parsed{std::move(*report), *object, std::nullopt, std::nullopt};
    }
    throw AIProviderError::invalidResponse(
        QStringLiteral("The agent's reply had no report in it:\n") + quoteOfModelText(text));
}

QString AgentCLIProvider::failureMessage(const AgentCLI &agent, const ProcessRunner::Result &result,
                                         const QString &scratchFolder)
{
    if (const auto envelope = resultEnvelope(result.standardOutput))
        return envelopeFailure(agent, *envelope);

    const QString output = AgentOutputText::withoutAnsiSequences(
        result.standardError.isEmpty() ? result.standardOutput : result.standardError);
    QString summary = summaryLine(AgentOutputText::trimmedLines(output));
    if (const auto logged = loggedError(agent, output, scratchFolder))
        summary += QStringLiteral(" — ") + *logged;
    return agent.name + QStringLiteral(" exited with status ") + QString::number(result.exitCode) +
           QStringLiteral(": ") + leadingCharacters(summary, 600);
}

} // namespace tollix
