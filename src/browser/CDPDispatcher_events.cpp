// What the pages' notifications become: console, exception, log, network
// and navigation events, and the response bodies of script requests.
#include "browser/CDPDispatcher.h"

#include "browser/CDPMessage.h"
#include "browser/ConsoleFormat.h"
#include "model/SensitiveText.h"
#include "model/TextCut.h"
#include "platform/clock/HostClock.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace tollix {

namespace {

constexpr qsizetype eventTextLimit = 600;
constexpr qsizetype eventURLLimit = 500;
constexpr qsizetype requestBodyLimit = 2000;
constexpr qsizetype bodyReadLimit = 8000;
constexpr qsizetype bodyKeptLimit = 3000;

std::optional<QString> bodyText(const std::optional<QString> &body)
{
    if (!body)
        return std::nullopt;
    return leadingCharacters(SensitiveText::scrub(*body), requestBodyLimit);
}

bool isScriptRequest(const QString &resourceType)
{
    return resourceType == u"XHR" || resourceType == u"Fetch";
}

} // namespace

void CDPDispatcher::handleNotification(const QString &targetId, const QString &method,
                                       const QJsonObject &params)
{
    const bool recorded = isRecordedTarget(targetId);
    // A navigation keeps every page's URL current, recorded or not.
    if (method == u"Page.frameNavigated") {
        handleNavigation(targetId, params, recorded);
        return;
    }
    if (!recorded)
        return;
    if (method == u"Runtime.bindingCalled")
        handleBinding(targetId, params);
    else if (method == u"Runtime.consoleAPICalled")
        handleConsoleCall(params);
    else if (method == u"Runtime.exceptionThrown")
        handleException(params);
    else if (method == u"Log.entryAdded")
        handleLogEntry(params);
    else if (method == u"Network.requestWillBeSent")
        handleRequest(params);
    else if (method == u"Network.responseReceived")
        handleResponseReceived(params);
    else if (method == u"Network.loadingFinished")
        handleLoadingFinished(targetId, params);
    else if (method == u"Network.loadingFailed")
        handleLoadingFailed(params);
}

CDPDispatcher::Emission CDPDispatcher::emitEvent(InputEventKind kind, const EventFields &fields)
{
    InputEvent event;
    event.time = platform::hostTimeSeconds();
    event.kind = kind;
    event.appName = QStringLiteral("Chrome");
    if (fields.text)
        event.text = leadingCharacters(*fields.text, eventTextLimit);
    if (fields.url)
        event.url = leadingCharacters(SensitiveText::scrub(*fields.url), eventURLLimit);
    event.method = fields.method;
    event.status = fields.status;
    event.durationMs = fields.durationMs;
    event.requestBody = fields.requestBody;

    // While the recorded tab shows an excluded site, every page is dropped.
    if (isExcluded(event.url) || isExcluded(lastURL()))
        return {event.id, false};
    if (m_hooks.onEvent)
        m_hooks.onEvent(event);
    return {event.id, true};
}

void CDPDispatcher::handleConsoleCall(const QJsonObject &params)
{
    const QString type = stringMember(params, QLatin1StringView("type")).value_or(u"log"_s);
    const QString text = consoleCallText(params);
    if (text.isEmpty())
        return;
    const InputEventKind kind = type == u"error" || type == u"assert" ? InputEventKind::consoleError
                                                                      : InputEventKind::consoleLog;
    EventFields fields;
    fields.text = SensitiveText::scrub(text);
    emitEvent(kind, fields);
}

void CDPDispatcher::handleException(const QJsonObject &params)
{
    EventFields fields;
    fields.text = SensitiveText::scrub(exceptionText(params));
    emitEvent(InputEventKind::jsError, fields);
}

void CDPDispatcher::handleLogEntry(const QJsonObject &params)
{
    const QJsonValue entryValue = params.value(QLatin1StringView("entry"));
    if (!entryValue.isObject())
        return;
    const QJsonObject entry = entryValue.toObject();
    if (entry.value(QLatin1StringView("level")) != QJsonValue(QStringLiteral("error")))
        return;
    EventFields fields;
    fields.text = SensitiveText::scrub(stringMember(entry, QLatin1StringView("text")));
    fields.url = stringMember(entry, QLatin1StringView("url"));
    emitEvent(InputEventKind::consoleError, fields);
}

void CDPDispatcher::handleRequest(const QJsonObject &params)
{
    const auto requestId = stringMember(params, QLatin1StringView("requestId"));
    const QJsonValue requestValue = params.value(QLatin1StringView("request"));
    if (!requestId || !requestValue.isObject())
        return;
    const QJsonObject request = requestValue.toObject();
    const auto url = stringMember(request, QLatin1StringView("url"));
    if (!url || url->startsWith(u"data:"))
        return;
    m_pending.insert(*requestId,
                     {stringMember(request, QLatin1StringView("method")).value_or(u"GET"_s), *url,
                      bodyText(stringMember(request, QLatin1StringView("postData")))});
    if (m_pending.size() > pendingLimit)
        m_pending.erase(m_pending.begin());
}

void CDPDispatcher::handleResponseReceived(const QJsonObject &params)
{
    const auto requestId = stringMember(params, QLatin1StringView("requestId"));
    const QJsonValue responseValue = params.value(QLatin1StringView("response"));
    if (!requestId || !responseValue.isObject())
        return;
    const QJsonObject response = responseValue.toObject();
    const QJsonValue statusValue = response.value(QLatin1StringView("status"));
    if (!statusValue.isDouble())
        return;
    const auto status = static_cast<qint64>(statusValue.toDouble());
    const std::optional<PendingRequest> request =
        m_pending.contains(*requestId) ? std::optional(m_pending.take(*requestId)) : std::nullopt;
    const QString url =
        request ? request->url : stringMember(response, QLatin1StringView("url")).value_or(u"?"_s);
    if (url.startsWith(u"data:"))
        return;
    const QString type = stringMember(params, QLatin1StringView("type")).value_or(QString());
    if (!isScriptRequest(type) && type != u"Document" && status < 400)
        return;
    std::optional<qint64> durationMs;
    const double headersEnd = response.value(QLatin1StringView("timing"))
                                  .toObject()
                                  .value(QLatin1StringView("receiveHeadersEnd"))
                                  .toDouble();
    if (headersEnd > 0)
        durationMs = static_cast<qint64>(headersEnd);
    EventFields fields;
    fields.url = url;
    fields.status = status;
    fields.durationMs = durationMs;
    if (request) {
        fields.method = request->method;
        fields.requestBody = request->postData;
    }
    const Emission emitted = emitEvent(
        status >= 400 ? InputEventKind::networkError : InputEventKind::networkRequest, fields);
    // An excluded site's response is not asked for its body at all.
    if (!emitted.delivered)
        return;
    m_emittedType.insert(*requestId, {emitted.id, type});
    if (m_emittedType.size() > emittedLimit)
        m_emittedType.clear();
}

void CDPDispatcher::handleLoadingFinished(const QString &targetId, const QJsonObject &params)
{
    const auto requestId = stringMember(params, QLatin1StringView("requestId"));
    if (!requestId || !m_emittedType.contains(*requestId))
        return;
    const EmittedRequest emitted = m_emittedType.take(*requestId);
    if (!isScriptRequest(emitted.resourceType))
        return;
    const int command = send(targetId, QStringLiteral("Network.getResponseBody"),
                             {{QStringLiteral("requestId"), *requestId}});
    m_bodyCommands.insert(command, emitted.eventId);
    if (m_bodyCommands.size() > bodyCommandLimit)
        m_bodyCommands.clear();
}

void CDPDispatcher::handleResponseBody(const QUuid &eventId, const QJsonObject &message)
{
    const QJsonValue resultValue = message.value(QLatin1StringView("result"));
    if (!resultValue.isObject())
        return;
    const QJsonObject result = resultValue.toObject();
    const QString body = stringMember(result, QLatin1StringView("body")).value_or(QString());
    if (body.isEmpty())
        return;
    QString text;
    if (result.value(QLatin1StringView("base64Encoded")).toBool()) {
        // Base64 text is ASCII: one character per unit.
        text = QStringLiteral("[binary response, ~%1 bytes]").arg(body.size() * 3 / 4);
    } else {
        text = leadingCharacters(SensitiveText::scrub(leadingCharacters(body, bodyReadLimit)),
                                 bodyKeptLimit);
    }
    if (!text.isEmpty() && m_hooks.onResponseBody)
        m_hooks.onResponseBody(eventId, text);
}

void CDPDispatcher::handleLoadingFailed(const QJsonObject &params)
{
    const auto requestId = stringMember(params, QLatin1StringView("requestId"));
    if (!requestId)
        return;
    const std::optional<PendingRequest> request =
        m_pending.contains(*requestId) ? std::optional(m_pending.take(*requestId)) : std::nullopt;
    m_emittedType.remove(*requestId);
    if (params.value(QLatin1StringView("canceled")) == QJsonValue(true))
        return;
    EventFields fields;
    fields.text = stringMember(params, QLatin1StringView("errorText"));
    if (request) {
        fields.url = request->url;
        fields.method = request->method;
        fields.requestBody = request->postData;
    }
    emitEvent(InputEventKind::networkError, fields);
}

void CDPDispatcher::handleNavigation(const QString &targetId, const QJsonObject &params,
                                     bool recorded)
{
    const QJsonValue frameValue = params.value(QLatin1StringView("frame"));
    if (!frameValue.isObject())
        return;
    const QJsonObject frame = frameValue.toObject();
    if (frame.contains(QLatin1StringView("parentId")))
        return;
    const auto url = stringMember(frame, QLatin1StringView("url"));
    if (!url || !url->startsWith(u"http"))
        return;
    m_targetURL.insert(targetId, *url);
    if (!recorded)
        return;
    setLastURL(SensitiveText::scrub(*url));
    EventFields fields;
    fields.url = url;
    emitEvent(InputEventKind::navigation, fields);
}

} // namespace tollix
