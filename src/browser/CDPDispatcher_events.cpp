// What the pages' notifications become: console, exception, log, network
// and navigation events, and the response bodies of script requests.
#include "browser/CDPDispatcher.h"

#include "browser/CDPMessage.h"
#include "browser/ConsoleFormat.h"
#include "browser/ScrubbedCut.h"
#include "model/TextCut.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace tollix {

namespace {

// A replayed message without a time of its own is put this long before its
// page's attach.
constexpr double beforeAttach = 0.001;

// What is kept of a page's text until it is scrubbed: enough for the cut
// after the scrub.
std::optional<QString> heldText(const std::optional<QString> &text, qsizetype limit)
{
    if (!text)
        return std::nullopt;
    return leadingCharacters(*text, limit + scrubMargin);
}

bool isScriptRequest(const QString &resourceType)
{
    return resourceType == u"XHR" || resourceType == u"Fetch";
}

} // namespace

void CDPDispatcher::handleNotification(const QString &targetId, const QString &method,
                                       const QJsonObject &params)
{
    const double now = m_clock.hostTime();
    if (const auto budget = m_budgets.find(targetId); budget != m_budgets.end())
        keepOverflows(targetId, budget->takeEnded(now));
    const bool logEntry = method == u"Log.entryAdded";
    const bool replayable =
        logEntry || method == u"Runtime.consoleAPICalled" || method == u"Runtime.exceptionThrown";
    Arrival arrival{targetId, now, replayable && m_replayEnds.contains(targetId)};
    const QJsonValue stamp = !replayable ? QJsonValue()
                             : logEntry  ? params.value(QLatin1StringView("entry"))
                                              .toObject()
                                              .value(QLatin1StringView("timestamp"))
                                        : params.value(QLatin1StringView("timestamp"));
    if (arrival.earlier) {
        // A page attached again after its socket dropped replays what it
        // had sent before the drop too.
        if (const auto until = m_replayedUntil.find(targetId);
            until != m_replayedUntil.end() && stamp.isDouble() && stamp.toDouble() <= *until)
            return;
        const double attached = m_attachTimes.value(targetId, now) - beforeAttach;
        arrival.time = std::min(hostTimeOf(stamp).value_or(attached), attached);
    }
    if (stamp.isDouble()) {
        double &newest = m_newestPastStamps[targetId];
        newest = std::max(newest, stamp.toDouble());
    }
    const bool recorded = isRecordedTarget(targetId);
    // A navigation keeps every page's URL current, recorded or not.
    if (method == u"Page.frameNavigated") {
        const Arrival outer = std::exchange(m_arrival, arrival);
        handleNavigation(targetId, params, recorded);
        m_arrival = outer;
        return;
    }
    // Nothing of an excluded site's page is kept, not even for a while.
    if (!recorded || isExcludedPage(targetId))
        return;
    if (method == u"Runtime.bindingCalled" &&
        !admit(targetId, PageBudget::Stream::clicks,
               [this, arrival, method, params] { dispatchNotification(arrival, method, params); }))
        return;
    dispatchNotification(arrival, method, params);
}

void CDPDispatcher::dispatchNotification(const Arrival &arrival, const QString &method,
                                         const QJsonObject &params)
{
    const Arrival outer = std::exchange(m_arrival, arrival);
    const QString &targetId = arrival.targetId;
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
    m_arrival = outer;
}

std::optional<double> CDPDispatcher::hostTimeOf(const QJsonValue &timestamp) const
{
    // Milliseconds since the epoch, as the page's clock had them.
    if (!timestamp.isDouble())
        return std::nullopt;
    const double ago = (double(m_clock.now().toMSecsSinceEpoch()) - timestamp.toDouble()) / 1000;
    return m_clock.hostTime() - std::max(ago, 0.0);
}

bool CDPDispatcher::admit(const QString &targetId, PageBudget::Stream stream, PageBudget::Keep keep)
{
    return m_budgets[targetId].admit(stream, m_clock.hostTime(), std::move(keep));
}

void CDPDispatcher::keepOverflows(const QString &targetId,
                                  const QList<PageBudget::Overflow> &overflows)
{
    for (const PageBudget::Overflow &overflow : overflows) {
        if (overflow.newest)
            overflow.newest();
        if (overflow.dropped == 0)
            continue;
        const Arrival outer = std::exchange(m_arrival, {targetId, overflow.time, false});
        EventFields fields;
        fields.text = QStringLiteral("%1 more %2 of this page in one second were not kept")
                          .arg(overflow.dropped)
                          .arg(PageBudget::streamName(overflow.stream));
        emitEvent(InputEventKind::consoleLog, fields);
        m_arrival = outer;
    }
}

void CDPDispatcher::settleBudgets()
{
    const double now = m_clock.hostTime();
    for (const QString &targetId : m_budgets.keys()) {
        if (const auto budget = m_budgets.find(targetId); budget != m_budgets.end())
            keepOverflows(targetId, budget->takeEnded(now));
    }
}

void CDPDispatcher::forgetPage(const QString &targetId)
{
    if (const auto budget = m_budgets.find(targetId); budget != m_budgets.end()) {
        const QList<PageBudget::Overflow> overflows = budget->takeAll();
        keepOverflows(targetId, overflows);
    }
    m_budgets.remove(targetId);
    m_replayEnds.remove(targetId);
    m_attachTimes.remove(targetId);
    m_newestPastStamps.remove(targetId);
    m_replayedUntil.remove(targetId);
    m_frameTreeCommands.removeIf([&](const auto &entry) { return entry.value() == targetId; });
}

void CDPDispatcher::emitWithin(PageBudget::Stream stream, InputEventKind kind,
                               const EventFields &fields,
                               const std::function<void(const Emission &)> &then)
{
    EventFields held = fields;
    held.text = heldText(fields.text, eventTextLimit);
    held.url = heldText(fields.url, eventURLLimit);
    held.requestBody = heldText(fields.requestBody, requestBodyLimit);
    const auto keep = [this, arrival = m_arrival, kind, held, then] {
        const Arrival outer = std::exchange(m_arrival, arrival);
        const Emission emitted = emitEvent(kind, held);
        if (then)
            then(emitted);
        m_arrival = outer;
    };
    if (admit(m_arrival.targetId, stream, keep))
        keep();
}

CDPDispatcher::Emission CDPDispatcher::emitEvent(InputEventKind kind, const EventFields &fields)
{
    InputEvent event;
    event.time = m_arrival.time;
    event.kind = kind;
    // While the recorded tab shows an excluded site, every page is dropped.
    if (isExcluded(fields.url) || isExcluded(lastURL()) || isExcludedPage(m_arrival.targetId))
        return {event.id, false};
    event.appName.emplace(QStringLiteral("Chrome"));
    event.text = scrubbedCut(fields.text, eventTextLimit);
    event.url = scrubbedCut(fields.url, eventURLLimit);
    event.method = fields.method;
    event.status = fields.status;
    event.durationMs = fields.durationMs;
    event.requestBody = scrubbedCut(fields.requestBody, requestBodyLimit);

    const auto &deliver = m_arrival.earlier ? m_hooks.onEarlierEvent : m_hooks.onEvent;
    if (deliver)
        deliver(event);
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
    fields.text = text;
    emitWithin(PageBudget::Stream::console, kind, fields);
}

void CDPDispatcher::handleException(const QJsonObject &params)
{
    EventFields fields;
    fields.text = exceptionText(params);
    emitWithin(PageBudget::Stream::errors, InputEventKind::jsError, fields);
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
    fields.text = stringMember(entry, QLatin1StringView("text"));
    fields.url = stringMember(entry, QLatin1StringView("url"));
    emitWithin(PageBudget::Stream::errors, InputEventKind::consoleError, fields);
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
    m_pending.insert(
        *requestId,
        {stringMember(request, QLatin1StringView("method")).value_or(u"GET"_s), *url,
         heldText(stringMember(request, QLatin1StringView("postData")), requestBodyLimit)});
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
    const auto remember = [this, requestId = *requestId, type](const Emission &emitted) {
        // An excluded site's response is not asked for its body at all.
        if (!emitted.delivered)
            return;
        m_emittedType.insert(requestId, {emitted.id, type});
        if (m_emittedType.size() > emittedLimit)
            m_emittedType.clear();
    };
    emitWithin(PageBudget::Stream::requests,
               status >= 400 ? InputEventKind::networkError : InputEventKind::networkRequest,
               fields, remember);
}

void CDPDispatcher::handleLoadingFinished(const QString &targetId, const QJsonObject &params)
{
    const auto requestId = stringMember(params, QLatin1StringView("requestId"));
    if (!requestId || !m_emittedType.contains(*requestId))
        return;
    const EmittedRequest emitted = m_emittedType.take(*requestId);
    if (!isScriptRequest(emitted.resourceType))
        return;
    // The browser keeps no larger body for the bridge; one that grew on its
    // way is not asked for either.
    const QJsonValue received = params.value(QLatin1StringView("encodedDataLength"));
    if (received.isDouble() && received.toDouble() > double(responseBufferLimit))
        return;
    const auto ask = [this, targetId, requestId = *requestId, eventId = emitted.eventId] {
        const int command = send(targetId, QStringLiteral("Network.getResponseBody"),
                                 {{QStringLiteral("requestId"), requestId}});
        m_bodyCommands.insert(command, eventId);
        if (m_bodyCommands.size() > bodyCommandLimit)
            m_bodyCommands.clear();
    };
    if (admit(targetId, PageBudget::Stream::bodies, ask))
        ask();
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
        text = scrubbedCut(body, responseBodyLimit);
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
    emitWithin(PageBudget::Stream::requests, InputEventKind::networkError, fields);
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
    setLastURL(scrubbedCut(*url, pageURLLimit));
    EventFields fields;
    fields.url = url;
    emitWithin(PageBudget::Stream::requests, InputEventKind::navigation, fields);
}

void CDPDispatcher::handleFrameTree(const QString &targetId, const QJsonObject &message)
{
    const auto url = stringMember(message.value(QLatin1StringView("result"))
                                      .toObject()
                                      .value(QLatin1StringView("frameTree"))
                                      .toObject()
                                      .value(QLatin1StringView("frame"))
                                      .toObject(),
                                  QLatin1StringView("url"));
    if (url && !url->isEmpty())
        m_targetURL.insert(targetId, *url);
}

} // namespace tollix
