#include "ai/ChatGPTProvider.h"

#include "ai/AIProviderError.h"
#include "ai/ChatGPTAuth.h"
#include "ai/ReportAnswer.h"
#include "ai/ReportPrompt.h"
#include "ai/ReportSchema.h"
#include "ai/ResponsesInput.h"
#include "model/TextCut.h"
#include "platform/net/HttpStream.h"
#include "platform/net/LineReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QStringDecoder>
#include <QUuid>

#include <algorithm>

namespace tollix {

namespace {

// An error body is read up to this many characters, and quoted up to the
// second.
constexpr qsizetype errorBodyReadLimit = 2001;
constexpr qsizetype errorQuoteLimit = 600;

QString closingWithSchema(const QString &closing)
{
    return closing +
           QStringLiteral("\n\nRespond with ONLY a single JSON object (no markdown fences, no "
                          "commentary) that matches this JSON Schema exactly:\n") +
           QString::fromUtf8(AIServiceHTTP::compact(ReportSchema::root()));
}

QStringList idsOf(const QJsonArray &objects)
{
    QStringList ids;
    for (const QJsonValue &object : objects) {
        if (object[QLatin1String("id")].isString())
            ids.append(object[QLatin1String("id")].toString());
        else if (object[QLatin1String("slug")].isString())
            ids.append(object[QLatin1String("slug")].toString());
    }
    return ids;
}

// The start of an error body: its lines joined, read until they reach the
// read limit, however long a line is.
QCoro::Task<QString> errorText(HttpStream *stream)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text;
    while (text.size() < errorBodyReadLimit) {
        const QByteArray piece = co_await stream->read();
        if (piece.isEmpty())
            break;
        text += decoder.decode(piece);
        text.remove(u'\r');
        text.remove(u'\n');
    }
    co_return text;
}

bool allOf(const QJsonArray &array, bool (QJsonValue::*is)() const)
{
    return std::all_of(array.begin(), array.end(),
                       [is](const QJsonValue &value) { return (value.*is)(); });
}

} // namespace

ChatGPTProvider::ChatGPTProvider(Configuration configuration)
    : m_configuration(std::move(configuration))
{}

QString ChatGPTProvider::id() const
{
    return QStringLiteral("chatgpt");
}

QString ChatGPTProvider::displayName() const
{
    return QStringLiteral("ChatGPT account");
}

QString ChatGPTProvider::modelLabel() const
{
    return m_configuration.model;
}

AIProviderCapabilities ChatGPTProvider::capabilities() const
{
    return {false, 100};
}

QCoro::Task<ChatGPTTokens> ChatGPTProvider::tokens() const
{
    const QDateTime now = m_configuration.now();
    ChatGPTTokens current = co_await ChatGPTAuth::validTokens(m_configuration.setup, now);
    co_return current;
}

QJsonObject ChatGPTProvider::requestBody(const BugAnalysisRequest &request) const
{
    const ReportPrompt::Texts prompt = ReportPrompt::build(request);
    const QJsonArray content = ResponsesInput::content(prompt, closingWithSchema(prompt.closing),
                                                       request, m_configuration.detail);
    QJsonObject body{{QStringLiteral("model"), m_configuration.model},
                     {QStringLiteral("instructions"), prompt.instructions},
                     {QStringLiteral("input"), ResponsesInput::userMessage(content)},
                     {QStringLiteral("stream"), true},
                     {QStringLiteral("store"), false},
                     {QStringLiteral("include"), QJsonArray()}};
    if (const auto effort = ResponsesInput::reasoningEffort(m_configuration.reasoningEffort))
        body.insert(QStringLiteral("reasoning"),
                    QJsonObject{{QStringLiteral("effort"), *effort},
                                {QStringLiteral("summary"), QStringLiteral("auto")}});
    return body;
}

QCoro::Task<AIAnalysisResult> ChatGPTProvider::analyze(BugAnalysisRequest request,
                                                       ProgressCallback progress,
                                                       CancellationToken cancellation) const
{
    const ChatGPTTokens current = co_await tokens();
    const QJsonObject body = requestBody(request);
    if (progress)
        progress(QStringLiteral("Waiting for ChatGPT (%1)…").arg(m_configuration.model));
    const StreamAnswer answer =
        co_await streamResponse(body, current, progress, std::move(cancellation));
    AIAnalysisResult result;
    result.report = decodeReportAnswer(answer.text, AnswerDecodingMode::objectOnly);
    result.inputTokens = answer.inputTokens;
    result.outputTokens = answer.outputTokens;
    result.rawText = answer.text;
    co_return result;
}

QCoro::Task<ChatGPTProvider::StreamAnswer>
ChatGPTProvider::streamResponse(QJsonObject body, ChatGPTTokens tokens, ProgressCallback progress,
                                CancellationToken cancellation) const
{
    HttpRequest request = AIServiceHTTP::request(
        QUrl(m_configuration.setup.backendURL + QStringLiteral("/backend-api/codex/responses")),
        "POST", m_configuration.limits);
    request.setHeader("Authorization", "Bearer " + tokens.accessToken.toUtf8());
    request.setHeader("Content-Type", "application/json");
    request.setHeader("Accept", "text/event-stream");
    request.setHeader("OpenAI-Beta", "responses=experimental");
    if (!m_configuration.setup.originator.isEmpty())
        request.setHeader("originator", m_configuration.setup.originator.toUtf8());
    request.setHeader("session_id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8());
    if (tokens.accountID)
        request.setHeader("chatgpt-account-id", tokens.accountID->toUtf8());
    request.body = AIServiceHTTP::compact(body);

    const std::unique_ptr<HttpStream> stream = co_await HttpStream::open(
        HttpTransfer::sharedSession(), std::move(request), std::move(cancellation));
    if (!stream->response())
        throw AIProviderError::invalidResponse(QStringLiteral("no HTTP response"));
    if (!stream->response()->isSuccess()) {
        const int status = stream->response()->statusCode;
        QString text = co_await errorText(stream.get());
        if (status == 401)
            text.prepend(
                QStringLiteral("ChatGPT session expired – sign in again in Settings → AI. "));
        throw AIProviderError::http(status, leadingCharacters(text, errorQuoteLimit));
    }
    LineReader lines;
    EventReader events(std::move(progress));
    for (;;) {
        const QByteArray piece = co_await stream->read();
        for (const QByteArray &line : piece.isEmpty() ? lines.finish() : lines.feed(piece))
            events.line(line);
        if (piece.isEmpty())
            break;
    }
    co_return events.finish();
}

void ChatGPTProvider::EventReader::line(const QByteArray &line)
{
    if (!line.startsWith("data:"))
        return;
    const QByteArray payload = line.mid(5).trimmed();
    if (payload == "[DONE]")
        return;
    const QJsonObject event = QJsonDocument::fromJson(payload).object();
    const QJsonValue type = event.value(QLatin1String("type"));
    if (!type.isString())
        return;
    const QString kind = type.toString();
    if (kind == u"response.output_text.delta") {
        const QJsonValue delta = event.value(QLatin1String("delta"));
        if (!delta.isString())
            return;
        const QString text = delta.toString();
        m_textBytes += text.toUtf8().size();
        if (m_textBytes > m_textLimit)
            throw AIProviderError::invalidResponse(
                QStringLiteral("the answer is longer than %1")
                    .arg(QLocale::c().formattedDataSize(m_textLimit, 0,
                                                        QLocale::DataSizeIecFormat)));
        m_answer.text += text;
        if (!m_writingReported && m_progress)
            m_progress(QStringLiteral("Writing the report…"));
        m_writingReported = true;
    } else if (kind == u"response.reasoning_summary_text.delta") {
        if (m_progress)
            m_progress(QStringLiteral("Thinking…"));
    } else if (kind == u"response.completed") {
        const QJsonValue usage = event.value(QLatin1String("response"))[QLatin1String("usage")];
        if (usage.isObject()) {
            m_answer.inputTokens = AIServiceHTTP::count(usage[QLatin1String("input_tokens")]);
            m_answer.outputTokens = AIServiceHTTP::count(usage[QLatin1String("output_tokens")]);
        }
    } else if (kind == u"response.failed" || kind == u"error") {
        QJsonValue message = event.value(
            QLatin1String("response"))[QLatin1String("error")][QLatin1String("message")];
        if (!message.isString())
            message = event.value(QLatin1String("message"));
        throw AIProviderError::invalidResponse(
            message.isString() ? message.toString()
                               : QStringLiteral("the model reported a failure"));
    }
}

ChatGPTProvider::StreamAnswer ChatGPTProvider::EventReader::finish() const
{
    if (m_answer.text.isEmpty())
        throw AIProviderError::invalidResponse(QStringLiteral("stream ended without output"));
    return m_answer;
}

QStringList ChatGPTProvider::modelIDs(const QByteArray &body)
{
    const QJsonDocument document = AIServiceHTTP::parse(body);
    QStringList ids;
    if (document.isObject()) {
        const QJsonObject root = document.object();
        const QJsonValue list = root.contains(QLatin1String("data"))
                                    ? root.value(QLatin1String("data"))
                                    : root.value(QLatin1String("models"));
        if (list.isArray() && allOf(list.toArray(), &QJsonValue::isObject))
            ids = idsOf(list.toArray());
    } else if (document.isArray() && allOf(document.array(), &QJsonValue::isObject)) {
        ids = idsOf(document.array());
    }
    if (ids.isEmpty() && document.isArray() && allOf(document.array(), &QJsonValue::isString))
        for (const QJsonValue &id : document.array())
            ids.append(id.toString());
    if (ids.isEmpty())
        throw AIProviderError::invalidResponse(
            QStringLiteral("no models returned by the Codex models endpoint"));
    std::sort(ids.begin(), ids.end());
    return ids;
}

QCoro::Task<QStringList> ChatGPTProvider::listModels() const
{
    const ChatGPTTokens current = co_await tokens();
    HttpRequest request = AIServiceHTTP::request(
        QUrl(m_configuration.setup.backendURL + QStringLiteral("/backend-api/codex/models")), "GET",
        m_configuration.limits);
    request.setHeader("Authorization", "Bearer " + current.accessToken.toUtf8());
    request.setHeader("Accept", "application/json");
    if (!m_configuration.setup.originator.isEmpty())
        request.setHeader("originator", m_configuration.setup.originator.toUtf8());
    if (current.accountID)
        request.setHeader("chatgpt-account-id", current.accountID->toUtf8());
    const HttpTransfer::Result answer = co_await AIServiceHTTP::send(std::move(request));
    if (!answer.response || !answer.response->isSuccess())
        throw AIProviderError::http(answer.response ? answer.response->statusCode : 0,
                                    QStringLiteral("could not list models"));
    co_return modelIDs(answer.body);
}

QCoro::Task<QString> ChatGPTProvider::testConnection() const
{
    const ChatGPTTokens current = co_await tokens();
    co_return QStringLiteral("Signed in as ") +
        current.email.value_or(QStringLiteral("your ChatGPT account")) +
        (current.accountID ? QString()
                           : QStringLiteral(" (no account id in token – analysis may fail)")) +
        u'.';
}

QCoro::Task<void> ChatGPTProvider::preflight() const
{
    co_await tokens();
}

} // namespace tollix
