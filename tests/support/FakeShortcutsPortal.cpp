#include "support/FakeShortcutsPortal.h"

#include "platform/portal/PortalShortcutEntry.h"

#include <QDBusArgument>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDateTime>
#include <QTimer>

namespace tollix::test {

using platform::PortalShortcutEntry;

namespace {

QList<FakeShortcutsPortal::Shortcut> shortcutsOf(const QList<PortalShortcutEntry> &entries)
{
    QList<FakeShortcutsPortal::Shortcut> shortcuts;
    for (const PortalShortcutEntry &entry : entries)
        shortcuts.append({entry.id,
                          entry.properties.value(QStringLiteral("description")).toString(),
                          entry.properties.value(QStringLiteral("preferred_trigger")).toString()});
    return shortcuts;
}

// As the desktop lists shortcuts it holds, each with the keys it binds.
QVariant heldList(const QList<FakeShortcutsPortal::Shortcut> &shortcuts)
{
    QList<PortalShortcutEntry> entries;
    for (const FakeShortcutsPortal::Shortcut &shortcut : shortcuts)
        entries.append({shortcut.id,
                        {{QStringLiteral("description"), shortcut.description},
                         {QStringLiteral("trigger_description"), shortcut.preferredTrigger}}});
    return QVariant::fromValue(entries);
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
                                  const QList<tollix::platform::PortalShortcutEntry> &shortcuts,
                                  const QString &parentWindow, const QVariantMap &options)
    {
        Q_UNUSED(parentWindow);
        setDelayedReply(true);
        return QDBusObjectPath(
            m_portal.bindShortcuts(session.path(), shortcutsOf(shortcuts), options, message()));
    }

    QDBusObjectPath ListShortcuts(const QDBusObjectPath &session, const QVariantMap &options)
    {
        setDelayedReply(true);
        return QDBusObjectPath(m_portal.listShortcuts(session.path(), options, message()));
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
    : m_options(options), m_bus(QStringLiteral("fake-shortcuts-portal-%1").arg(++connections)),
      m_held(options.held)
{
    qDBusRegisterMetaType<PortalShortcutEntry>();
    qDBusRegisterMetaType<QList<PortalShortcutEntry>>();
    if (m_options.offersShortcuts)
        m_object = std::make_unique<FakePortalObject>(*this);
    m_running = m_bus.publish(m_object.get());
}

FakeShortcutsPortal::~FakeShortcutsPortal()
{
    qDeleteAll(m_sessions);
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
        qdbus_cast<QList<PortalShortcutEntry>>(options.value(QStringLiteral("shortcuts")))));
    const QString requestPath = FakePortalBus::requestPath(
        call, options, QStringLiteral("create%1").arg(m_calls.created.size()));
    const QString sessionPath = FakePortalBus::handlePath(
        QStringLiteral("session"), call.service(),
        options.value(QStringLiteral("session_handle_token"), QStringLiteral("session"))
            .toString());
    if (m_options.createSession == Answer::normally ||
        m_options.createSession == Answer::responseFirst) {
        auto *session = new FakeSessionObject(*this, sessionPath);
        m_sessions.append(session);
        m_bus.connection().registerObject(sessionPath, session, QDBusConnection::ExportAllSlots);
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
    const QString requestPath = FakePortalBus::requestPath(
        call, options, QStringLiteral("bind%1").arg(m_calls.bound.size()));
    if (m_options.bindShortcuts == Answer::normally ||
        m_options.bindShortcuts == Answer::responseFirst)
        m_held = shortcuts;
    answer(m_options.bindShortcuts, call, requestPath,
           {{QStringLiteral("shortcuts"), heldList(shortcuts)}});
    return requestPath;
}

QString FakeShortcutsPortal::listShortcuts(const QString &session, const QVariantMap &options,
                                           const QDBusMessage &call)
{
    m_calls.listedSessions.append(session);
    const QString requestPath = FakePortalBus::requestPath(
        call, options, QStringLiteral("list%1").arg(m_calls.listedSessions.size()));
    answer(m_options.listShortcuts, call, requestPath,
           {{QStringLiteral("shortcuts"), heldList(m_held)}});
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
    case Answer::refused:
        m_bus.connection().send(call.createErrorReply(
            QDBusError::UnknownMethod, QStringLiteral("No such method on this portal")));
        return;
    case Answer::responseFirst:
        m_bus.respond(call.service(), requestPath, 0, results);
        m_bus.connection().send(reply);
        return;
    case Answer::noResponse:
        m_bus.connection().send(reply);
        return;
    case Answer::normally:
    case Answer::cancelled:
    case Answer::failed:
        m_bus.connection().send(reply);
        // Like the portal, the answer comes later than the reply.
        QTimer::singleShot(0, this, [this, call, requestPath, answer, results] {
            const uint response = answer == Answer::normally    ? 0
                                  : answer == Answer::cancelled ? 1
                                                                : 2;
            m_bus.respond(call.service(), requestPath, response,
                          response == 0 ? results : QVariantMap());
        });
        return;
    }
}

void FakeShortcutsPortal::activate(const QString &id, const QString &session)
{
    QDBusMessage signal = QDBusMessage::createTargetedSignal(
        m_sessionOwner, QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("Activated"));
    signal << QVariant::fromValue(QDBusObjectPath(session.isEmpty() ? m_sessionHandle : session))
           << id << qulonglong(QDateTime::currentMSecsSinceEpoch()) << QVariantMap();
    m_bus.connection().send(signal);
}

} // namespace tollix::test

#include "FakeShortcutsPortal.moc"
