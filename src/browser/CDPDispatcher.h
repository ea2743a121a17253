#pragma once

#include "browser/DomClick.h"
#include "browser/ElementHit.h"
#include "browser/PageBudget.h"
#include "model/InputEvent.h"
#include "platform/clock/Clock.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <mutex>
#include <optional>

namespace tollix {

// The bridge's conversation with a debugging browser's pages: which pages are
// attached, which one is the recorded tab, and what their protocol messages
// become (timeline events, response bodies, clicked elements, probe
// answers). It does no I/O of its own: the endpoint listing and the page
// sockets' frames are handed in, and frames go out through Sockets, so it
// can be driven with protocol messages alone.
//
// What a page sends is kept within its PageBudget: a page that logs, throws,
// requests or clicks in a loop leaves at most eventsPerPageSecond events a
// second, each under eventJsonLimit bytes of JSON. Nothing of a page on an
// excluded site is kept, and what the browser replays of a page's past when
// the page is attached goes to onEarlierEvent, never to onEvent.
//
// Everything but lastURL() belongs to one thread (the bridge's), and every
// hook is called on it.
class CDPDispatcher
{
public:
    // The page sockets, one per attached page target.
    class Sockets
    {
    public:
        virtual ~Sockets() = default;
        // Connects to the page's debugger URL; frames sent before the
        // connection is up go out once it is, in order.
        virtual void open(const QString &targetId, const QUrl &url) = 0;
        // Closes the socket as going away (1001).
        virtual void close(const QString &targetId) = 0;
        virtual void send(const QString &targetId, const QByteArray &frame) = 0;
    };

    struct Hooks
    {
        // Every browser event that survives the filters.
        std::function<void(const InputEvent &)> onEvent;
        // An event from before the page was attached, which the browser
        // replays then: at the page's own time when it gave one, else just
        // before the attach. Not kept without this hook.
        std::function<void(const InputEvent &)> onEarlierEvent;
        // The number of open page sockets.
        std::function<void(int)> onConnectionChanged;
        // A script response's body, for the event with that id.
        std::function<void(const QUuid &, const QString &)> onResponseBody;
        std::function<void(const DomClick &)> onDomClick;
        // The recorded window's current title, nothing when unknown.
        std::function<std::optional<QString>()> recordedTitle;
        // The user's excluded sites, read at every event.
        std::function<QStringList()> excludedSites;
    };

    using ProbeCompletion = std::function<void(std::optional<ElementHit>)>;

    // Bounds of the request bookkeeping, so that a page that never finishes
    // its requests cannot grow it without limit.
    static constexpr qsizetype pendingLimit = 500;
    static constexpr qsizetype emittedLimit = 300;
    static constexpr qsizetype bodyCommandLimit = 200;

    // Bounds of one event's texts (characters), and of the JSON of one event
    // in bytes: at most six UTF-8 bytes a character (escaped control
    // characters), plus its other fields.
    static constexpr qsizetype eventTextLimit = 600;
    static constexpr qsizetype eventURLLimit = 500;
    static constexpr qsizetype pageURLLimit = 2000;
    static constexpr qsizetype requestBodyLimit = 2000;
    static constexpr qsizetype responseBodyLimit = 3000;
    static constexpr qsizetype eventJsonLimit =
        6 * (eventTextLimit + eventURLLimit + requestBodyLimit + responseBodyLimit) + 1024;
    // The most events one page leaves in a second: each stream's limit, its
    // newest beyond that and the record of what it dropped.
    static constexpr qsizetype eventsPerPageSecond = [] {
        qsizetype sum = 0;
        for (const int limit : PageBudget::perSecond)
            sum += limit + 2;
        return sum;
    }();
    // What the browser keeps of responses for the bridge to ask: a larger
    // body is neither kept there nor asked for.
    static constexpr qint64 responseBufferLimit = 1 << 20;
    static constexpr qint64 responseBuffersLimit = 16 << 20;
    // A click report's JSON longer than this is no click of the capture
    // script's.
    static constexpr qsizetype clickReportLimit = 4096;

    // host and port: the endpoint being polled; a page's debugger URL must
    // point there.
    CDPDispatcher(Sockets &sockets, QString host, int port,
                  const platform::Clock &clock = platform::Clock::system());
    // Completes every open probe with nothing, so no caller waits for ever.
    ~CDPDispatcher();

    CDPDispatcher(const CDPDispatcher &) = delete;
    CDPDispatcher &operator=(const CDPDispatcher &) = delete;

    void setHooks(Hooks hooks);

    bool isRunning() const { return m_running; }
    void start();
    // Closes every socket, forgets every page and request, completes every
    // probe with nothing and reports 0 connections. Command ids go on
    // growing.
    void stop();

    // The endpoint's page listing: an array of objects, else ignored.
    void handleListing(const QJsonArray &listing);
    // One text frame of a page's socket; text that is not a JSON object is
    // dropped.
    void handleFrame(const QString &targetId, const QByteArray &frame);
    void handleMessage(const QString &targetId, const QJsonObject &message);
    // The page's socket is gone (browser quit, tab crashed); a page still
    // listed is attached again at the next listing.
    void handleSocketFailure(const QString &targetId);
    // Keeps what the pages' seconds that are over held back; called at
    // least once a second while running.
    void settleBudgets();

    // Asks the recorded tab for the element under the screen point. Completes
    // with nothing at once (and returns nothing) when no tab is recorded or
    // the point is unusable; otherwise returns the command id that
    // expireProbe() takes when the answer is overdue.
    std::optional<int> sendProbe(double screenX, double screenY, ProbeCompletion completion);
    void expireProbe(int commandId);

    // Sends one command and returns its id, unique across every socket.
    int send(const QString &targetId, const QString &method, const QJsonObject &params = {});

    int connectionCount() const { return static_cast<int>(m_attached.size()); }
    // The page-side function the click capture reports to: a fresh name for
    // every dispatcher, which a page cannot guess.
    const QString &clickBinding() const { return m_clickBinding; }
    // The recorded tab's URL, scrubbed; safe from any thread.
    std::optional<QString> lastURL() const;

    // The tab among titles (target id and title, in listing order) whose
    // title is the longest one contained in the window title, ignoring case
    // and surrounding blanks; titles under 2 characters never match, and of
    // equally long ones the first listed wins.
    static std::optional<QString> matchTarget(const std::optional<QString> &windowTitle,
                                              const QList<std::pair<QString, QString>> &titles);

private:
    struct PendingRequest
    {
        QString method;
        QString url;
        std::optional<QString> postData;
    };
    struct EmittedRequest
    {
        QUuid eventId;
        QString resourceType;
    };
    struct EventFields
    {
        std::optional<QString> text;
        std::optional<QString> url;
        std::optional<QString> method;
        std::optional<qint64> status;
        std::optional<qint64> durationMs;
        std::optional<QString> requestBody;
    };
    struct Emission
    {
        QUuid id;
        bool delivered = false;
    };
    // The notification being handled: its page and its time.
    struct Arrival
    {
        QString targetId;
        double time = 0;
        // Replayed from before the page was attached.
        bool earlier = false;
    };

    bool acceptsDebuggerUrl(const QString &targetId, const QUrl &url);
    void attach(const QString &targetId, const QUrl &url);
    void reportConnections();
    void completeProbes();
    void updateActiveTarget();
    bool isRecordedTarget(const QString &targetId) const;
    bool isExcluded(const std::optional<QString> &url) const;
    void setLastURL(const std::optional<QString> &url);

    void handleResponse(int commandId, const QJsonObject &message);
    void handleNotification(const QString &targetId, const QString &method,
                            const QJsonObject &params);
    void dispatchNotification(const Arrival &arrival, const QString &method,
                              const QJsonObject &params);
    bool admit(const QString &targetId, PageBudget::Stream stream, PageBudget::Keep keep);
    void keepOverflows(const QString &targetId, const QList<PageBudget::Overflow> &overflows);
    void forgetPage(const QString &targetId);
    // The host time of a protocol timestamp (milliseconds since the epoch).
    std::optional<double> hostTimeOf(const QJsonValue &timestamp) const;
    bool isExcludedPage(const QString &targetId) const;
    // The event of the notification being handled, as its stream's budget
    // lets it through: at once, later or not at all; then runs with the
    // emission whenever it is made.
    void emitWithin(PageBudget::Stream stream, InputEventKind kind, const EventFields &fields,
                    const std::function<void(const Emission &)> &then = {});
    Emission emitEvent(InputEventKind kind, const EventFields &fields);

    void handleBinding(const QString &targetId, const QJsonObject &params);
    void handleConsoleCall(const QJsonObject &params);
    void handleException(const QJsonObject &params);
    void handleLogEntry(const QJsonObject &params);
    void handleRequest(const QJsonObject &params);
    void handleResponseReceived(const QJsonObject &params);
    void handleLoadingFinished(const QString &targetId, const QJsonObject &params);
    void handleLoadingFailed(const QJsonObject &params);
    void handleNavigation(const QString &targetId, const QJsonObject &params, bool recorded);
    void handleFrameTree(const QString &targetId, const QJsonObject &message);
    void handleResponseBody(const QUuid &eventId, const QJsonObject &message);

    Sockets &m_sockets;
    QString m_host;
    int m_port;
    const platform::Clock &m_clock;
    const QString m_clickBinding;
    Hooks m_hooks;
    bool m_running = false;
    QSet<QString> m_attached;
    // Live page ids in the order of the latest listing.
    QStringList m_listingOrder;
    QHash<QString, QString> m_targetTitle;
    QHash<QString, QString> m_targetURL;
    // Pages whose refused debugger URL was already logged.
    QSet<QString> m_refusedTargets;
    std::optional<QString> m_activeTargetId;
    bool m_recordedTitleKnown = false;
    QHash<QString, PendingRequest> m_pending;
    QHash<QString, EmittedRequest> m_emittedType;
    QHash<int, QUuid> m_bodyCommands;
    QHash<int, ProbeCompletion> m_probes;
    // Pages still replaying their past: the command whose answer ends it.
    QHash<QString, int> m_replayEnds;
    QHash<QString, double> m_attachTimes;
    // The page's own time (epoch milliseconds) of the newest console
    // message, exception or log entry it sent; and, while a page attached
    // again replays its past, that time as it was at the attach: what the
    // replay holds up to it was had before.
    QHash<QString, double> m_newestPastStamps;
    QHash<QString, double> m_replayedUntil;
    QHash<int, QString> m_frameTreeCommands;
    QHash<QString, PageBudget> m_budgets;
    Arrival m_arrival;
    int m_nextId = 1;

    mutable std::mutex m_lastURLMutex;
    std::optional<QString> m_lastURL;
};

} // namespace tollix
