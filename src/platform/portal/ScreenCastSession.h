#pragma once

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace tollix::platform {

// What to ask the desktop's ScreenCast portal for.
struct ScreenCastRequest
{
    enum SourceType : quint32 { monitor = 1, window = 2 };

    // The kinds of source the person may choose from; kinds the portal does
    // not offer are left out.
    quint32 sourceTypes = monitor | window;
    // The token of an earlier grant: the desktop then starts the same source
    // again without asking. Empty, or when the desktop cannot restore it
    // (the monitor or window is gone, the grant was withdrawn): the
    // desktop's dialog asks.
    QString restoreToken;
    // The pointer as stream metadata when the portal offers it, otherwise
    // drawn into the frames.
    bool cursorAsMetadata = true;

    // How long the portal may take to answer each step, and how long the
    // person may take to choose in the desktop's dialog.
    std::chrono::milliseconds stepLimit{10'000};
    std::chrono::milliseconds choiceLimit{std::chrono::minutes(5)};
};

// What the session bus's ScreenCast portal offers.
struct ScreenCastOffer
{
    // Why there is no portal, in words for the user; empty when there is.
    QString error;
    quint32 version = 0;
    // ScreenCastRequest::SourceType bits.
    quint32 sourceTypes = 0;
    // ScreenCastSession::CursorMode bits.
    quint32 cursorModes = 0;

    bool isAvailable() const { return error.isEmpty(); }
};

// A screen cast that the desktop granted through its ScreenCast portal
// (org.freedesktop.portal.ScreenCast): one PipeWire stream of the monitor or
// window that the person chose, and the PipeWire connection to read it on.
// Lives on the thread that opened it.
class ScreenCastSession : public QObject
{
    Q_OBJECT
public:
    enum CursorMode : quint32 { hidden = 1, embedded = 2, metadata = 4 };

    // session is set on success; otherwise error says why in words for the
    // user, and cancelled tells that the person declined in the dialog.
    using OpenHandler = std::function<void(std::unique_ptr<ScreenCastSession> session,
                                           QString error, bool cancelled)>;
    using OfferHandler = std::function<void(const ScreenCastOffer &offer)>;

    // Creates a portal session, selects its sources (kept until revoked,
    // restored from the request's token when given), starts it (the
    // desktop's dialog may ask the person) and opens its PipeWire remote.
    // Every step is asynchronous and limited in time. done runs once, on
    // the calling thread's event loop, unless context (which must live on
    // the calling thread) is destroyed first: then done never runs, and
    // whatever the portal grants is closed as soon as it answers (a dialog
    // on screen stays until the person answers it or the limit passes).
    static void open(const ScreenCastRequest &request, OpenHandler done, QObject *context);
    // Whether the session bus offers the ScreenCast portal, and what it
    // offers; asynchronous like open(), limited to limit.
    static void queryOffer(OfferHandler done, QObject *context,
                           std::chrono::milliseconds limit = std::chrono::seconds(10));

    // Closes the portal session without waiting for the portal.
    ~ScreenCastSession() override;

    // The PipeWire connection that carries the stream. Owned by the session
    // and open while it lives: callers keep a dup() of it.
    int pipeWireFd() const;
    // The stream's PipeWire node on that connection.
    quint32 nodeId() const;
    // The source's size and, for a monitor, its position in the desktop's
    // layout, in the desktop's logical coordinates; empty and the origin
    // when the portal does not say.
    QSize size() const;
    QPoint position() const;
    // A ScreenCastRequest::SourceType, or 0 when the portal does not say.
    quint32 sourceType() const;
    // The token that restores this grant next time; each grant hands out a
    // new one and a token works only once. Empty when the desktop keeps no
    // grant.
    QString restoreToken() const;
    // Whether the pointer comes as stream metadata rather than in the
    // frames (or not at all, when the portal offers neither).
    bool cursorAsMetadata() const;

signals:
    // The portal or the desktop ended the session (the person stopped the
    // share, the monitor went away, the portal quit).
    void closed();

private slots:
    void portalClosed();

private:
    friend class ScreenCastOpening;

    ScreenCastSession() = default;
    void watchClosing(const QString &sessionHandle);

    QString m_handle;
    QDBusUnixFileDescriptor m_pipeWire;
    quint32 m_nodeId = 0;
    QSize m_size;
    QPoint m_position;
    quint32 m_sourceType = 0;
    QString m_restoreToken;
    bool m_cursorAsMetadata = false;
    bool m_closed = false;
};

} // namespace tollix::platform
