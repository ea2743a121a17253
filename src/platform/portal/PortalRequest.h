#pragma once

#include <QDBusError>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <chrono>
#include <functional>

namespace tollix::platform {

// One question to a desktop portal (xdg-desktop-portal on the session bus)
// whose answer comes in the Response signal of the
// org.freedesktop.portal.Request object that the call makes. It adds a fresh
// handle_token to the call's options, listens on the Request's predicted path
// before calling (a quick portal answers before its reply arrives), and
// delivers the outcome once, on the event loop, unless it is deleted first.
// Main thread, or the thread of its parent.
class PortalRequest final : public QObject
{
    Q_OBJECT

public:
    // The portal's answers in Request::Response.
    static constexpr uint success = 0;
    static constexpr uint cancelled = 1;

    struct Limits
    {
        // For the call's reply.
        std::chrono::milliseconds reply{10'000};
        // For the Response after the reply. A desktop dialog that is still
        // open then is withdrawn, never sooner: GNOME 43's backend crashes
        // when a dialog it shows is withdrawn, and its next request fails.
        std::chrono::milliseconds answer{10'000};
    };

    struct Outcome
    {
        enum class Kind {
            // The portal answered: response and results hold its answer.
            answered,
            // The call itself failed: error says how (a missing portal, no
            // reply in time).
            callFailed,
            // The reply came, the answer did not.
            timedOut,
        };
        Kind kind = Kind::answered;
        uint response = 2;
        QVariantMap results;
        QDBusError error;

        bool succeeded() const { return kind == Kind::answered && response == success; }
    };

    using Handler = std::function<void(const Outcome &outcome)>;

    // Sends call, whose last argument is its options (a{sv}). When the call
    // goes to a unique bus name, only that connection's answer counts;
    // otherwise any on the Request's path, which holds this connection's
    // name and a fresh token. The request belongs to parent and deletes
    // itself once done has run.
    static PortalRequest *send(QDBusMessage call, Limits limits, Handler done, QObject *parent);

    // A method call on the portal's object.
    static QDBusMessage portalCall(const QString &interface, const QString &method,
                                   const QString &service = desktopService());
    // The object path the portal makes of this connection's unique name and
    // a token: kind is "request" or "session".
    static QString handlePath(const QString &kind, const QString &token);
    // A token unique for this connection and valid as an object path
    // element.
    static QString newToken();

    static QString desktopService();
    static QString desktopPath();

    ~PortalRequest() override;

    // Stops waiting without withdrawing the question (a dialog on screen
    // stays until the person answers it); done never runs. Safe inside done.
    void drop();

    // Where the answer is awaited; empty once done.
    const QString &path() const { return m_path; }

private slots:
    void responded(uint response, const QVariantMap &results, const QDBusMessage &message);

private:
    PortalRequest(Limits limits, Handler done, QObject *parent);

    void call(QDBusMessage call);
    void replied(const QDBusMessage &reply);
    void listenOn(const QString &path);
    void stopListening();
    void timedOut();
    void finish(const Outcome &outcome);

    Limits m_limits;
    Handler m_done;
    QString m_service;
    QString m_answerer;
    QString m_path;
    QTimer m_deadline;
    bool m_finished = false;
};

} // namespace tollix::platform
