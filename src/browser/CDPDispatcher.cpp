#include "browser/CDPDispatcher.h"

#include "browser/CDPMessage.h"
#include "browser/PageScripts.h"
#include "browser/ScrubbedCut.h"
#include "model/AppLog.h"
#include "model/ExcludedSites.h"
#include "model/SensitiveText.h"
#include "model/TextCut.h"

#include <QJsonDocument>
#include <QRandomGenerator>

namespace tollix {

namespace {

constexpr qsizetype selectorLimit = 300;
constexpr qsizetype tagLimit = 40;
constexpr qsizetype elementTextLimit = 120;

// A page's description of an element, cut to its limits, its text scrubbed.
ElementHit elementHit(const QJsonObject &reported)
{
    ElementHit hit;
    if (const auto selector = stringMember(reported, QLatin1StringView("selector")))
        hit.selector = leadingCharacters(*selector, selectorLimit);
    if (const auto tag = stringMember(reported, QLatin1StringView("tag")))
        hit.tag = leadingCharacters(*tag, tagLimit);
    if (const auto text = stringMember(reported, QLatin1StringView("text")))
        hit.text = scrubbedCut(*text, elementTextLimit);
    return hit;
}

// A name for the click binding that no page can know in advance: letters
// only, so that it is a plain identifier.
QString randomBindingName()
{
    QString name = QStringLiteral("__t");
    for (int i = 0; i < 20; ++i)
        name += QChar(u'a' + QRandomGenerator::system()->bounded(26));
    return name;
}

} // namespace

CDPDispatcher::CDPDispatcher(Sockets &sockets, QString host, int port, const platform::Clock &clock)
    : m_sockets(sockets), m_host(std::move(host)), m_port(port), m_clock(clock),
      m_clickBinding(randomBindingName())
{}

CDPDispatcher::~CDPDispatcher()
{
    completeProbes();
}

void CDPDispatcher::completeProbes()
{
    const QHash<int, ProbeCompletion> probes = std::exchange(m_probes, {});
    for (const ProbeCompletion &complete : probes)
        complete(std::nullopt);
}

void CDPDispatcher::setHooks(Hooks hooks)
{
    m_hooks = std::move(hooks);
}

void CDPDispatcher::start()
{
    m_running = true;
}

void CDPDispatcher::stop()
{
    m_running = false;
    for (const QString &targetId : m_budgets.keys())
        forgetPage(targetId);
    for (const QString &targetId : std::as_const(m_attached))
        m_sockets.close(targetId);
    m_attached.clear();
    m_replayEnds.clear();
    m_attachTimes.clear();
    m_newestPastStamps.clear();
    m_replayedUntil.clear();
    m_frameTreeCommands.clear();
    m_pending.clear();
    m_emittedType.clear();
    m_bodyCommands.clear();
    m_targetTitle.clear();
    m_targetURL.clear();
    m_listingOrder.clear();
    m_refusedTargets.clear();
    m_activeTargetId.reset();
    m_recordedTitleKnown = false;
    setLastURL(std::nullopt);
    completeProbes();
    reportConnections();
}

std::optional<QString> CDPDispatcher::lastURL() const
{
    const std::lock_guard lock(m_lastURLMutex);
    return m_lastURL;
}

void CDPDispatcher::setLastURL(const std::optional<QString> &url)
{
    const std::lock_guard lock(m_lastURLMutex);
    m_lastURL = url;
}

void CDPDispatcher::reportConnections()
{
    if (m_hooks.onConnectionChanged)
        m_hooks.onConnectionChanged(connectionCount());
}

void CDPDispatcher::handleListing(const QJsonArray &listing)
{
    if (!m_running)
        return;
    for (const QJsonValue &entry : listing) {
        if (!entry.isObject())
            return;
    }
    QList<QJsonObject> pages;
    QStringList liveIds;
    for (const QJsonValue &entry : listing) {
        const QJsonObject page = entry.toObject();
        if (page.value(QLatin1StringView("type")) != QJsonValue(QStringLiteral("page")))
            continue;
        pages.append(page);
        if (const auto id = stringMember(page, QLatin1StringView("id")))
            liveIds.append(*id);
    }
    const QSet<QString> live(liveIds.begin(), liveIds.end());

    QSet<QString> gone = m_attached;
    gone.subtract(live);
    for (const QString &targetId : std::as_const(gone)) {
        m_sockets.close(targetId);
        m_attached.remove(targetId);
    }
    for (const QString &targetId : m_budgets.keys()) {
        if (!live.contains(targetId))
            forgetPage(targetId);
    }
    m_targetTitle.removeIf([&](const auto &entry) { return !live.contains(entry.key()); });
    m_targetURL.removeIf([&](const auto &entry) { return !live.contains(entry.key()); });
    m_refusedTargets.intersect(live);
    m_listingOrder = liveIds;

    for (const QJsonObject &page : std::as_const(pages)) {
        const std::optional<QString> id = stringMember(page, QLatin1StringView("id"));
        if (!id)
            continue;
        if (const auto title = stringMember(page, QLatin1StringView("title")))
            m_targetTitle.insert(*id, *title);
        if (const auto url = stringMember(page, QLatin1StringView("url")))
            m_targetURL.insert(*id, *url);
        if (m_attached.contains(*id))
            continue;
        const auto debuggerUrl = stringMember(page, QLatin1StringView("webSocketDebuggerUrl"));
        if (!debuggerUrl)
            continue;
        const QUrl url(*debuggerUrl, QUrl::StrictMode);
        if (acceptsDebuggerUrl(*id, url))
            attach(*id, url);
    }
    updateActiveTarget();
    reportConnections();
}

bool CDPDispatcher::acceptsDebuggerUrl(const QString &targetId, const QUrl &url)
{
    // A listing could name any host; the page sockets go only to the
    // browser that was asked.
    if (url.isValid() && url.scheme() == u"ws" && url.host() == m_host && url.port() == m_port)
        return true;
    if (!m_refusedTargets.contains(targetId)) {
        m_refusedTargets.insert(targetId);
        AppLog::integrations().notice(
            QStringLiteral("CDP ignores tab %1: its debugger URL is not ws://%2:%3"),
            logPublic(targetId), logPublic(m_host), m_port);
    }
    return false;
}

void CDPDispatcher::attach(const QString &targetId, const QUrl &url)
{
    m_attached.insert(targetId);
    m_sockets.open(targetId, url);
    m_attachTimes.insert(targetId, m_clock.hostTime());
    const QString clickCapture = PageScripts::clickCapture(m_clickBinding);
    // The page's address as its frames have it, in case the listing is
    // behind.
    m_frameTreeCommands.insert(send(targetId, QStringLiteral("Page.getFrameTree")), targetId);
    send(targetId, QStringLiteral("Runtime.enable"));
    send(targetId, QStringLiteral("Network.enable"),
         {{QStringLiteral("maxResourceBufferSize"), responseBufferLimit},
          {QStringLiteral("maxTotalBufferSize"), responseBuffersLimit}});
    send(targetId, QStringLiteral("Page.enable"));
    // Enabling replays the page's earlier console messages, exceptions and
    // log entries before the answer: until the last answer comes, what
    // arrives is the page's past.
    m_replayEnds.insert(targetId, send(targetId, QStringLiteral("Log.enable")));
    if (const auto newest = m_newestPastStamps.find(targetId); newest != m_newestPastStamps.end())
        m_replayedUntil.insert(targetId, *newest);
    send(targetId, QStringLiteral("Runtime.addBinding"),
         {{QStringLiteral("name"), m_clickBinding}});
    send(targetId, QStringLiteral("Page.addScriptToEvaluateOnNewDocument"),
         {{QStringLiteral("source"), clickCapture}});
    send(targetId, QStringLiteral("Runtime.evaluate"),
         {{QStringLiteral("expression"), clickCapture}});
    AppLog::integrations().info(QStringLiteral("CDP attached to tab %1"), logPublic(targetId));
}

int CDPDispatcher::send(const QString &targetId, const QString &method, const QJsonObject &params)
{
    const int id = m_nextId++;
    const QJsonObject command{
        {QStringLiteral("id"), id},
        {QStringLiteral("method"), method},
        {QStringLiteral("params"), params},
    };
    m_sockets.send(targetId, QJsonDocument(command).toJson(QJsonDocument::Compact));
    return id;
}

void CDPDispatcher::handleSocketFailure(const QString &targetId)
{
    if (!m_attached.remove(targetId))
        return;
    reportConnections();
}

void CDPDispatcher::handleFrame(const QString &targetId, const QByteArray &frame)
{
    const QJsonDocument document = QJsonDocument::fromJson(frame);
    if (document.isObject())
        handleMessage(targetId, document.object());
}

void CDPDispatcher::updateActiveTarget()
{
    const std::optional<QString> title =
        m_hooks.recordedTitle ? m_hooks.recordedTitle() : std::nullopt;
    m_recordedTitleKnown = title && characterCount(trimmedOfBlanksAndTabs(*title)) >= 2;
    QList<std::pair<QString, QString>> titles;
    for (const QString &id : std::as_const(m_listingOrder)) {
        if (const auto found = m_targetTitle.constFind(id); found != m_targetTitle.cend())
            titles.append({id, *found});
    }
    m_activeTargetId = matchTarget(title, titles);
    if (!m_activeTargetId)
        return;
    if (const auto url = m_targetURL.constFind(*m_activeTargetId); url != m_targetURL.cend())
        setLastURL(scrubbedCut(*url, pageURLLimit));
}

std::optional<QString> CDPDispatcher::matchTarget(const std::optional<QString> &windowTitle,
                                                  const QList<std::pair<QString, QString>> &titles)
{
    if (!windowTitle)
        return std::nullopt;
    const QString wanted = trimmedOfBlanksAndTabs(*windowTitle).toLower();
    if (characterCount(wanted) < 2)
        return std::nullopt;
    std::optional<QString> winner;
    qsizetype winnerLength = 0;
    for (const auto &[id, title] : titles) {
        const QString tabTitle = trimmedOfBlanksAndTabs(title).toLower();
        const qsizetype length = characterCount(tabTitle);
        if (length < 2 || !wanted.contains(tabTitle))
            continue;
        if (!winner || length > winnerLength) {
            winner = id;
            winnerLength = length;
        }
    }
    return winner;
}

bool CDPDispatcher::isRecordedTarget(const QString &targetId) const
{
    // Without a usable window title every page counts as the recorded one.
    if (!m_recordedTitleKnown)
        return true;
    return m_activeTargetId == targetId;
}

bool CDPDispatcher::isExcluded(const std::optional<QString> &url) const
{
    if (!url || !m_hooks.excludedSites)
        return false;
    return ExcludedSites::matches(url, m_hooks.excludedSites());
}

bool CDPDispatcher::isExcludedPage(const QString &targetId) const
{
    const auto url = m_targetURL.constFind(targetId);
    return url != m_targetURL.cend() && isExcluded(*url);
}

void CDPDispatcher::handleMessage(const QString &targetId, const QJsonObject &message)
{
    if (message.isEmpty())
        return;
    const QJsonValue id = message.value(QLatin1StringView("id"));
    if (id.isDouble() && id.toDouble() == static_cast<double>(id.toInteger())) {
        handleResponse(static_cast<int>(id.toInteger()), message);
        return;
    }
    const QJsonValue method = message.value(QLatin1StringView("method"));
    if (!method.isString())
        return;
    handleNotification(targetId, method.toString(),
                       message.value(QLatin1StringView("params")).toObject());
}

void CDPDispatcher::handleResponse(int commandId, const QJsonObject &message)
{
    m_replayEnds.removeIf([this, commandId](const auto &entry) {
        if (entry.value() != commandId)
            return false;
        m_replayedUntil.remove(entry.key());
        return true;
    });
    if (const QString targetId = m_frameTreeCommands.take(commandId); !targetId.isEmpty()) {
        handleFrameTree(targetId, message);
        return;
    }
    if (const auto probe = m_probes.constFind(commandId); probe != m_probes.cend()) {
        const ProbeCompletion complete = *probe;
        m_probes.erase(probe);
        const QJsonValue value = message.value(QLatin1StringView("result"))
                                     .toObject()
                                     .value(QLatin1StringView("result"))
                                     .toObject()
                                     .value(QLatin1StringView("value"));
        if (!value.isObject()) {
            complete(std::nullopt);
            return;
        }
        complete(elementHit(value.toObject()));
        return;
    }
    if (const auto body = m_bodyCommands.constFind(commandId); body != m_bodyCommands.cend()) {
        const QUuid eventId = *body;
        m_bodyCommands.erase(body);
        handleResponseBody(eventId, message);
    }
}

std::optional<int> CDPDispatcher::sendProbe(double screenX, double screenY,
                                            ProbeCompletion completion)
{
    const std::optional<QString> probe = PageScripts::elementProbe(screenX, screenY);
    if (!m_running || !probe || !m_activeTargetId || !m_attached.contains(*m_activeTargetId)) {
        completion(std::nullopt);
        return std::nullopt;
    }
    const int id =
        send(*m_activeTargetId, QStringLiteral("Runtime.evaluate"),
             {{QStringLiteral("expression"), *probe}, {QStringLiteral("returnByValue"), true}});
    m_probes.insert(id, std::move(completion));
    return id;
}

void CDPDispatcher::expireProbe(int commandId)
{
    if (const ProbeCompletion complete = m_probes.take(commandId))
        complete(std::nullopt);
}

void CDPDispatcher::handleBinding(const QString &targetId, const QJsonObject &params)
{
    if (params.value(QLatin1StringView("name")).toString() != m_clickBinding)
        return;
    const QJsonValue payload = params.value(QLatin1StringView("payload"));
    if (!payload.isString() || payload.toString().size() > clickReportLimit)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(payload.toString().toUtf8());
    if (!document.isObject())
        return;
    // A click on an excluded site's page goes the way of its other events.
    if (isExcluded(m_targetURL.value(targetId)) || isExcluded(lastURL()))
        return;
    DomClick report;
    report.element = elementHit(document.object());
    report.time = m_arrival.time;
    if (m_hooks.onDomClick)
        m_hooks.onDomClick(report);
}

} // namespace tollix
