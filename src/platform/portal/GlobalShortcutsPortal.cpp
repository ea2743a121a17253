#include "platform/portal/GlobalShortcutsPortal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace tollix::platform {

// One element of the portal's a(sa{sv}) shortcut lists.
struct PortalShortcutEntry
{
    QString id;
    QVariantMap properties;
};

} // namespace tollix::platform

Q_DECLARE_METATYPE(tollix::platform::PortalShortcutEntry)

namespace tollix::platform {

QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcutEntry &entry)
{
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcutEntry &entry)
{
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");

QVariant shortcutList(const QList<GlobalShortcutsPortal::Shortcut> &shortcuts)
{
    QList<PortalShortcutEntry> entries;
    for (const GlobalShortcutsPortal::Shortcut &shortcut : shortcuts) {
        PortalShortcutEntry entry{shortcut.id, {}};
        entry.properties.insert(QStringLiteral("description"), shortcut.description);
        if (!shortcut.preferredTrigger.isEmpty())
            entry.properties.insert(QStringLiteral("preferred_trigger"), shortcut.preferredTrigger);
        entries.append(entry);
    }
    return QVariant::fromValue(entries);
}

// The portal documents session_handle as a string; an object path is taken
// too.
QString pathText(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

// The caller's unique bus name as the portal puts it into object paths:
// ":1.42" becomes "1_42".
QString senderElement()
{
    QString sender = QDBusConnection::sessionBus().baseService().mid(1);
    sender.replace(u'.', u'_');
    return sender;
}

QString seconds(std::chrono::milliseconds limit)
{
    return QString::number(double(limit.count()) / 1000.0);
}

} // namespace

QString GlobalShortcutsPortal::stepName(Step step)
{
    switch (step) {
    case Step::create:
        return QStringLiteral("CreateSession");
    case Step::bind:
        return QStringLiteral("BindShortcuts");
    default:
        return QStringLiteral("The version check");
    }
}

GlobalShortcutsPortal::GlobalShortcutsPortal(QObject *parent)
    : GlobalShortcutsPortal(Limits{}, parent)
{}

GlobalShortcutsPortal::GlobalShortcutsPortal(Limits limits, QObject *parent)
    : QObject(parent), m_limits(limits)
{
    qDBusRegisterMetaType<PortalShortcutEntry>();
    qDBusRegisterMetaType<QList<PortalShortcutEntry>>();
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        fail(stepName(m_step) + QStringLiteral(": no answer within ") +
             seconds(m_step == Step::bind ? m_limits.binding : m_limits.answer) +
             QStringLiteral(" s"));
    });
}

GlobalShortcutsPortal::~GlobalShortcutsPortal()
{
    stopListening();
}

void GlobalShortcutsPortal::open(const QList<Shortcut> &shortcuts)
{
    if (m_state != State::idle)
        return;
    m_shortcuts = shortcuts;
    setState(State::opening);
    check();
}

QDBusMessage GlobalShortcutsPortal::portalCall(const QString &method) const
{
    return QDBusMessage::createMethodCall(m_owner.isEmpty() ? portalService : m_owner, portalPath,
                                          shortcutsInterface, method);
}

void GlobalShortcutsPortal::check()
{
    m_step = Step::check;
    QDBusMessage call = QDBusMessage::createMethodCall(
        portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    call << shortcutsInterface << QStringLiteral("version");
    // Starting the portal service may take a moment: the limit covers it.
    const QDBusPendingCall pending =
        QDBusConnection::sessionBus().asyncCall(call, int(m_limits.answer.count()));
    auto *watcher = new QDBusPendingCallWatcher(pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (m_state != State::opening || m_step != Step::check)
            return;
        const QDBusMessage reply = watcher->reply();
        if (reply.type() != QDBusMessage::ReplyMessage) {
            fail(QStringLiteral("No portal offers global shortcuts (%1: %2)")
                     .arg(reply.errorName(), reply.errorMessage()));
            return;
        }
        const uint version = reply.arguments().value(0).value<QDBusVariant>().variant().toUInt();
        if (version < 1) {
            fail(QStringLiteral("The portal's global shortcuts have version %1").arg(version));
            return;
        }
        // Everything after this goes to the portal that answered, and only
        // its signals count. They are matched by sender in the slots: a
        // subscription naming the sender makes Qt ask the bus for its owner,
        // waiting on this thread.
        m_owner = reply.service();
        QDBusConnection::sessionBus().connect(QString(), portalPath, shortcutsInterface,
                                              QStringLiteral("Activated"), this,
                                              SLOT(shortcutActivated(QDBusMessage)));
        createSession();
    });
}

void GlobalShortcutsPortal::createSession()
{
    QDBusMessage call = portalCall(QStringLiteral("CreateSession"));
    QVariantMap options;
    options.insert(QStringLiteral("session_handle_token"), QString::fromLatin1(sessionToken));
    options.insert(QStringLiteral("shortcuts"), shortcutList(m_shortcuts));
    call << options;
    request(Step::create, call, m_limits.answer);
}

void GlobalShortcutsPortal::bindShortcuts()
{
    QDBusMessage call = portalCall(QStringLiteral("BindShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(m_sessionHandle)) << shortcutList(m_shortcuts)
         << QString() << QVariantMap();
    request(Step::bind, call, m_limits.binding);
}

QString GlobalShortcutsPortal::requestPath(const QString &token) const
{
    return portalPath + QStringLiteral("/request/") + senderElement() + u'/' + token;
}

void GlobalShortcutsPortal::request(Step step, QDBusMessage call, std::chrono::milliseconds limit)
{
    const QString token = QStringLiteral("tollix%1").arg(++m_tokens);
    QList<QVariant> arguments = call.arguments();
    QVariantMap options = arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);
    call.setArguments(arguments);

    m_step = step;
    // The answer may come before the call's reply: listen first.
    listenOn(requestPath(token));
    const QDBusPendingCall pending =
        QDBusConnection::sessionBus().asyncCall(call, int(m_limits.answer.count()));
    auto *watcher = new QDBusPendingCallWatcher(pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, step, token, limit] {
        watcher->deleteLater();
        if (m_state != State::opening || m_step != step || !m_requestPath.endsWith(token))
            return;
        const QDBusMessage reply = watcher->reply();
        if (reply.type() != QDBusMessage::ReplyMessage) {
            fail(stepName(step) +
                 QStringLiteral(" failed (%1: %2)").arg(reply.errorName(), reply.errorMessage()));
            return;
        }
        // Portals older than the request-path convention name another path.
        const QString handle = reply.arguments().value(0).value<QDBusObjectPath>().path();
        if (!handle.isEmpty() && handle != m_requestPath) {
            stopListening();
            listenOn(handle);
        }
        m_deadline.start(limit);
    });
}

void GlobalShortcutsPortal::listenOn(const QString &requestPath)
{
    m_requestPath = requestPath;
    QDBusConnection::sessionBus().connect(QString(), m_requestPath, requestInterface,
                                          QStringLiteral("Response"), this,
                                          SLOT(requestAnswered(uint, QVariantMap, QDBusMessage)));
}

void GlobalShortcutsPortal::stopListening()
{
    if (m_requestPath.isEmpty())
        return;
    QDBusConnection::sessionBus().disconnect(
        QString(), m_requestPath, requestInterface, QStringLiteral("Response"), this,
        SLOT(requestAnswered(uint, QVariantMap, QDBusMessage)));
    m_requestPath.clear();
}

void GlobalShortcutsPortal::requestAnswered(uint response, const QVariantMap &results,
                                            const QDBusMessage &message)
{
    if (m_state != State::opening || message.service() != m_owner ||
        message.path() != m_requestPath)
        return;
    stopListening();
    m_deadline.stop();
    answered(response, results);
}

void GlobalShortcutsPortal::answered(uint response, const QVariantMap &results)
{
    // 0 is success, 1 the user cancelled, 2 anything else.
    if (response != 0) {
        fail(stepName(m_step) + QStringLiteral(" answered %1").arg(response));
        return;
    }
    if (m_step == Step::create) {
        m_sessionHandle = pathText(results.value(QStringLiteral("session_handle")));
        if (m_sessionHandle.isEmpty()) {
            m_sessionHandle = portalPath + QStringLiteral("/session/") + senderElement() + u'/' +
                              QString::fromLatin1(sessionToken);
        }
        bindShortcuts();
        return;
    }
    m_step = Step::none;
    setState(State::open);
}

// Read from the message: Qt 6.4 never called a slot that takes the signal's
// arguments typed (an object path first).
void GlobalShortcutsPortal::shortcutActivated(const QDBusMessage &message)
{
    if (message.service() != m_owner || !message.signature().startsWith(QStringLiteral("os")))
        return;
    const QString session = message.arguments().value(0).value<QDBusObjectPath>().path();
    const QString id = message.arguments().value(1).toString();
    // The portal sends presses of other sessions of this connection here
    // too.
    if (m_state == State::open && session == m_sessionHandle)
        emit activated(id);
}

void GlobalShortcutsPortal::fail(const QString &reason)
{
    stopListening();
    m_deadline.stop();
    m_step = Step::none;
    if (!m_sessionHandle.isEmpty()) {
        // A session that was made but not bound holds nothing for anyone.
        QDBusMessage close = QDBusMessage::createMethodCall(
            m_owner, m_sessionHandle, sessionInterface, QStringLiteral("Close"));
        QDBusConnection::sessionBus().send(close);
        m_sessionHandle.clear();
    }
    m_failure = reason;
    setState(State::unavailable);
}

void GlobalShortcutsPortal::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

} // namespace tollix::platform
