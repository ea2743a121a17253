#pragma once

#include "support/FakePortalBus.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace tollix::test {

// A stand-in for the desktop's portal service offering
// org.freedesktop.portal.GlobalShortcuts version 1 as published: it owns
// org.freedesktop.portal.Desktop on a session-bus connection of its own,
// answers CreateSession, ListShortcuts and BindShortcuts with the request's
// object path and then a Response signal on it, records the shortcuts each
// call carried, lists the shortcuts it holds (those bound last), and sends
// Activated to the session's owner. Owning the portal's name, it needs
// a bus of the test's own (see IsolatedRun and
// tests/data/dbus/session-without-services.conf).
//
//     FakeShortcutsPortal portal;
//     ASSERT_TRUE(portal.isRunning());
//     ... the client opens its session ...
//     portal.activate(QStringLiteral("capture"));
class FakeShortcutsPortal final : public QObject
{
    Q_OBJECT

public:
    // How a method call is answered.
    enum class Answer {
        // The request's path, then Response 0 with the results.
        normally,
        // Response 0 first, then the reply: a client listening only once it
        // has the reply misses it.
        responseFirst,
        // No reply and no Response ever.
        never,
        // The reply, but no Response ever.
        noResponse,
        // Response 1: the user cancelled the desktop's dialog.
        cancelled,
        // Response 2: the desktop failed.
        failed,
        // An error instead of the reply: the portal has no such method.
        refused,
    };

    struct Shortcut
    {
        QString id;
        QString description;
        QString preferredTrigger;

        bool operator==(const Shortcut &) const = default;
    };

    struct Options
    {
        // False for a portal service without global shortcuts (GNOME 43):
        // the name is there, the interface is not.
        bool offersShortcuts = true;
        Answer createSession = Answer::normally;
        Answer bindShortcuts = Answer::normally;
        Answer listShortcuts = Answer::normally;
        // What the desktop holds from an earlier start, listed until a
        // binding replaces it; each one's preferredTrigger stands for the
        // keys the desktop binds.
        QList<Shortcut> held = {};
    };

    FakeShortcutsPortal();
    explicit FakeShortcutsPortal(Options options);
    ~FakeShortcutsPortal() override;

    // Whether it owns the portal's name.
    bool isRunning() const { return m_running; }

    // The launcher of an isolated run on a session bus of its own on which
    // no service starts: no real portal answers there.
    static QStringList busOfItsOwn();

    // What it was given, in the order of the calls.
    struct Calls
    {
        // The options of each CreateSession, "shortcuts" left as it came.
        QList<QVariantMap> createOptions;
        // The shortcuts of each CreateSession's options, and of each
        // BindShortcuts.
        QList<QList<Shortcut>> created;
        QList<QList<Shortcut>> bound;
        // The session each BindShortcuts named.
        QStringList boundSessions;
        // The session each ListShortcuts named.
        QStringList listedSessions;
        // The sessions closed through their Session object.
        QStringList closedSessions;
    };
    const Calls &calls() const { return m_calls; }

    // The session the last CreateSession made, and its owner's bus name.
    QString sessionHandle() const { return m_sessionHandle; }
    QString sessionOwner() const { return m_sessionOwner; }

    // Sends Activated for the shortcut to the owner of the last session, as
    // a press of its keys; with another session handle, as a press meant
    // for another session of the same connection.
    void activate(const QString &id, const QString &session = {});

    // Used by the portal object on the bus.
    QString createSession(const QVariantMap &options, const QDBusMessage &call);
    QString bindShortcuts(const QString &session, const QList<Shortcut> &shortcuts,
                          const QVariantMap &options, const QDBusMessage &call);
    QString listShortcuts(const QString &session, const QVariantMap &options,
                          const QDBusMessage &call);
    void sessionClosed(const QString &session);

private:
    // Answers call (already marked for a delayed reply) with its request's
    // path, sending the Response as answer says.
    void answer(Answer answer, const QDBusMessage &call, const QString &requestPath,
                const QVariantMap &results);

    Options m_options;
    std::unique_ptr<QObject> m_object;
    QList<QObject *> m_sessions;
    FakePortalBus m_bus;
    QList<Shortcut> m_held;
    bool m_running = false;
    Calls m_calls;
    QString m_sessionHandle;
    QString m_sessionOwner;
};

} // namespace tollix::test
