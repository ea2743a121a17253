#include "support/FakeShortcutsPortal.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDateTime>
#include <QTimer>

namespace tollix::test {

// One element of an a(sa{sv}) shortcut list as it travels.
struct FakePortalEntry
{
    QString id;
    QVariantMap properties;
};

} // namespace tollix::test

Q_DECLARE_METATYPE(tollix::test::FakePortalEntry)

namespace tollix::test {

QDBusArgument &operator<<(QDBusArgument &argument, const FakePortalEntry &entry)
{
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, FakePortalEntry &entry)
{
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

QList<FakeShortcutsPortal::Shortcut> shortcutsOf(const QList<FakePortalEntry> &entries)
{
    QList<FakeShortcutsPortal::Shortcut> shortcuts;
    for (const FakePortalEntry &entry : entries)
        shortcuts.append({entry.id,
                          entry.properties.value(QStringLiteral("description")).toString(),
                          entry.properties.value(QStringLiteral("preferred_trigger")).toString()});
    return shortcuts;
}

// The object path element the portal makes of a caller and a token.
QString handlePath(const QString &kind, const QString &sender, const QString &token)
{
    QString element = sender.mid(1);
    element.replace(u'.', u'_');
    return portalPath + u'/' + kind + u'/' + element + u'/' + token;
}

int connections = 0;

} // namespace

// The portal object at /org/freedesktop/portal/desktop.
class FakePortalObject final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)

public:
    explicit FakePortalObject(FakeShortcutsPortal &portal) : m_portal(portal) {}

    uint version() const { return 1; }

public slots:
    QDBusObjectPath CreateSession(const QVariantMap &options)
    {
        setDelayedReply(true);
        return QDBusObjectPath(m_portal.createSession(options, message()));
    }

    QDBusObjectPath BindShortcuts(const QDBusObjectPath &session,
                                  const QList<tollix::test::FakePortalEntry> &shortcuts,
                                  const QString &parentWindow, const QVariantMap &options)
    {
        Q_UNUSED(parentWindow);
        setDelayedReply(true);
        return QDBusObjectPath(
            m_portal.bindShortcuts(session.path(), shortcutsOf(shortcuts), options, message()));
    }

private:
    FakeShortcutsPortal &m_portal;
};

// A session's object, which the client closes.
class FakeSessionObject final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")

public:
    FakeSessionObject(FakeShortcutsPortal &portal, QString path)
        : m_portal(portal), m_path(std::move(path))
    {}

public slots:
    void Close() { m_portal.sessionClosed(m_path); }

private:
    FakeShortcutsPortal &m_portal;
    QString m_path;
};

FakeShortcutsPortal::FakeShortcutsPortal() : FakeShortcutsPortal(Options{}) {}

FakeShortcutsPortal::FakeShortcutsPortal(Options options)
    : m_options(options),
      m_connectionName(QStringLiteral("fake-shortcuts-portal-%1").arg(++connections)),
      m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName))
{
    qDBusRegisterMetaType<FakePortalEntry>();
    qDBusRegisterMetaType<QList<FakePortalEntry>>();
    if (!m_bus.isConnected())
        return;
    if (m_options.offersShortcuts) {
        m_object = std::make_unique<FakePortalObject>(*this);
        if (!m_bus.registerObject(portalPath, m_object.get(),
                                  QDBusConnection::ExportAllSlots |
                                      QDBusConnection::ExportAllProperties))
            return;
    }
    m_running = m_bus.registerService(portalService);
}

FakeShortcutsPortal::~FakeShortcutsPortal()
{
    if (m_bus.isConnected()) {
        m_bus.unregisterService(portalService);
        m_bus.unregisterObject(portalPath, QDBusConnection::UnregisterTree);
    }
    qDeleteAll(m_sessions);
    QDBusConnection::disconnectFromBus(m_connectionName);
}

QStringList FakeShortcutsPortal::busOfItsOwn()
{
    return {
        QStringLiteral("dbus-run-session"),
        QStringLiteral("--config-file=" TOLLIX_TEST_DATA_DIR "/dbus/session-without-services.conf"),
        QStringLiteral("--")};
}

QString FakeShortcutsPortal::createSession(const QVariantMap &options, const QDBusMessage &call)
{
    m_calls.createOptions.append(options);
    m_calls.created.append(shortcutsOf(
        qdbus_cast<QList<FakePortalEntry>>(options.value(QStringLiteral("shortcuts")))));
    const QString token = options
                              .value(QStringLiteral("handle_token"),
                                     QStringLiteral("create%1").arg(m_calls.created.size()))
                              .toString();
    const QString requestPath = handlePath(QStringLiteral("request"), call.service(), token);
    const QString sessionPath =
        handlePath(QStringLiteral("session"), call.service(),
                   options.value(QStringLiteral("session_handle_token"), QStringLiteral("session"))
                       .toString());
    if (m_options.createSession == Answer::normally ||
        m_options.createSession == Answer::responseFirst) {
        auto *session = new FakeSessionObject(*this, sessionPath);
        m_sessions.append(session);
        m_bus.registerObject(sessionPath, session, QDBusConnection::ExportAllSlots);
        m_sessionHandle = sessionPath;
        m_sessionOwner = call.service();
    }
    // The portal documents the handle as a string.
    answer(m_options.createSession, call, requestPath,
           {{QStringLiteral("session_handle"), sessionPath}});
    return requestPath;
}

QString FakeShortcutsPortal::bindShortcuts(const QString &session, const QList<Shortcut> &shortcuts,
                                           const QVariantMap &options, const QDBusMessage &call)
{
    m_calls.bound.append(shortcuts);
    m_calls.boundSessions.append(session);
    const QString token = options
                              .value(QStringLiteral("handle_token"),
                                     QStringLiteral("bind%1").arg(m_calls.bound.size()))
                              .toString();
    const QString requestPath = handlePath(QStringLiteral("request"), call.service(), token);
    QList<FakePortalEntry> bound;
    for (const Shortcut &shortcut : shortcuts)
        bound.append({shortcut.id,
                      {{QStringLiteral("description"), shortcut.description},
                       {QStringLiteral("trigger_description"), shortcut.preferredTrigger}}});
    answer(m_options.bindShortcuts, call, requestPath,
           {{QStringLiteral("shortcuts"), QVariant::fromValue(bound)}});
    return requestPath;
}

void FakeShortcutsPortal::sessionClosed(const QString &session)
{
    m_calls.closedSessions.append(session);
}

void FakeShortcutsPortal::answer(Answer answer, const QDBusMessage &call,
                                 const QString &requestPath, const QVariantMap &results)
{
    const QDBusMessage reply = call.createReply(QVariant::fromValue(QDBusObjectPath(requestPath)));
    switch (answer) {
    case Answer::never:
        return;
    case Answer::responseFirst:
        sendResponse(call, requestPath, 0, results);
        m_bus.send(reply);
        return;
    case Answer::noResponse:
        m_bus.send(reply);
        return;
    case Answer::normally:
    case Answer::cancelled:
        m_bus.send(reply);
        // Like the portal, the answer comes later than the reply.
        QTimer::singleShot(0, this, [this, call, requestPath, answer, results] {
            sendResponse(call, requestPath, answer == Answer::cancelled ? 1 : 0,
                         answer == Answer::cancelled ? QVariantMap() : results);
        });
        return;
    }
}

void FakeShortcutsPortal::sendResponse(const QDBusMessage &call, const QString &requestPath,
                                       uint response, const QVariantMap &results)
{
    QDBusMessage signal = QDBusMessage::createTargetedSignal(
        call.service(), requestPath, QStringLiteral("org.freedesktop.portal.Request"),
        QStringLiteral("Response"));
    signal << response << results;
    m_bus.send(signal);
}

void FakeShortcutsPortal::activate(const QString &id, const QString &session)
{
    QDBusMessage signal = QDBusMessage::createTargetedSignal(
        m_sessionOwner, portalPath, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
        QStringLiteral("Activated"));
    signal << QVariant::fromValue(QDBusObjectPath(session.isEmpty() ? m_sessionHandle : session))
           << id << qulonglong(QDateTime::currentMSecsSinceEpoch()) << QVariantMap();
    m_bus.send(signal);
}

} // namespace tollix::test

#include "FakeShortcutsPortal.moc"
