#pragma once

#include "browser/DomClick.h"
#include "browser/ElementHit.h"
#include "model/InputEvent.h"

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

    // host and port: the endpoint being polled; a page's debugger URL must
    // point there.
    CDPDispatcher(Sockets &sockets, QString host, int port);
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

    // Asks the recorded tab for the element under the screen point. Completes
    // with nothing at once (and returns nothing) when no tab is recorded or
    // the point is unusable; otherwise returns the command id that
    // expireProbe() takes when the answer is overdue.
    std::optional<int> sendProbe(double screenX, double screenY, ProbeCompletion completion);
    void expireProbe(int commandId);

    // Sends one command and returns its id, unique across every socket.
    int send(const QString &targetId, const QString &method, const QJsonObject &params = {});

    int connectionCount() const { return static_cast<int>(m_attached.size()); }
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
    void handleResponseBody(const QUuid &eventId, const QJsonObject &message);

    Sockets &m_sockets;
    QString m_host;
    int m_port;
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
    int m_nextId = 1;

    mutable std::mutex m_lastURLMutex;
    std::optional<QString> m_lastURL;
};

} // namespace tollix
