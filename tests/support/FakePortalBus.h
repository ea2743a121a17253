#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace tollix::test {

// The session-bus side of a stand-in desktop portal: a connection of its
// own that owns org.freedesktop.portal.Desktop, the object paths the portal
// makes for its callers, and the Response signals of its Request objects.
// Written from the portal's published conventions, apart from the client's.
class FakePortalBus
{
public:
    // connectionName must be unique among the process's bus connections.
    explicit FakePortalBus(const QString &connectionName);
    ~FakePortalBus();
    FakePortalBus(const FakePortalBus &) = delete;
    FakePortalBus &operator=(const FakePortalBus &) = delete;

    QDBusConnection &connection() { return m_bus; }

    // Exports portal's slots and properties at the portal's object path
    // (nothing when it is null: the name without the interface) and takes
    // the portal's name; false when the bus refuses.
    bool publish(QObject *portal);

    // The object path of a caller's request or session ("request",
    // "session") with the token the caller chose.
    static QString handlePath(const QString &kind, const QString &caller, const QString &token);
    // The path of the Request object that call makes, from the handle_token
    // in options, or fallback when the caller gave none.
    static QString requestPath(const QDBusMessage &call, const QVariantMap &options,
                               const QString &fallback = {});

    // Sends the Response of the request at path to its caller.
    void respond(const QString &caller, const QString &path, uint response,
                 const QVariantMap &results);

private:
    QString m_connectionName;
    QDBusConnection m_bus;
};

} // namespace tollix::test
