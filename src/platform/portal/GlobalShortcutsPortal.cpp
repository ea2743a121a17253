#include "platform/portal/GlobalShortcutsPortal.h"

#include "platform/portal/PortalRequest.h"
#include "platform/portal/PortalShortcutEntry.h"

#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace tollix::platform {

namespace {

const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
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

// The "shortcuts" of an answer: each id with its trigger_description, which
// is empty where the desktop gives none.
QMap<QString, QString> triggersOf(const QVariant &shortcuts)
{
    QMap<QString, QString> triggers;
    if (shortcuts.metaType() != QMetaType::fromType<QDBusArgument>())
        return triggers;
    const QDBusArgument argument = shortcuts.value<QDBusArgument>();
    if (argument.currentSignature() != QStringLiteral("a(sa{sv})"))
        return triggers;
    for (const PortalShortcutEntry &entry : qdbus_cast<QList<PortalShortcutEntry>>(argument))
        triggers.insert(entry.id,
                        entry.properties.value(QStringLiteral("trigger_description")).toString());
    return triggers;
}

// The portal documents session_handle as a string; an object path is taken
// too.
QString pathText(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

QString seconds(std::chrono::milliseconds limit)
{
    return QString::number(double(limit.count()) / 1000.0);
}

QString failureText(const QString &step, std::chrono::milliseconds limit,
                    const PortalRequest::Outcome &outcome)
{
    switch (outcome.kind) {
    case PortalRequest::Outcome::Kind::callFailed:
        return step + QStringLiteral(" failed (%1: %2)")
                          .arg(outcome.error.name(), outcome.error.message());
    case PortalRequest::Outcome::Kind::timedOut:
        return step + QStringLiteral(": no answer within ") + seconds(limit) + QStringLiteral(" s");
    case PortalRequest::Outcome::Kind::answered:
        break;
    }
    // 1 is the user cancelled, 2 anything else.
    return step + QStringLiteral(" answered %1").arg(outcome.response);
}

} // namespace

QString GlobalShortcutsPortal::stepName(Step step)
{
    switch (step) {
    case Step::create:
        return QStringLiteral("CreateSession");
    case Step::list:
        return QStringLiteral("ListShortcuts");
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
}

GlobalShortcutsPortal::~GlobalShortcutsPortal() = default;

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
    return PortalRequest::portalCall(shortcutsInterface, method, m_owner);
}

void GlobalShortcutsPortal::check()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        PortalRequest::desktopService(), PortalRequest::desktopPath(),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << shortcutsInterface << QStringLiteral("version");
    // Starting the portal service may take a moment: the limit covers it.
    const QDBusPendingCall pending =
        QDBusConnection::sessionBus().asyncCall(call, int(m_limits.answer.count()));
    auto *watcher = new QDBusPendingCallWatcher(pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (m_state != State::opening)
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
        QDBusConnection::sessionBus().connect(QString(), PortalRequest::desktopPath(),
                                              shortcutsInterface, QStringLiteral("Activated"), this,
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

void GlobalShortcutsPortal::listShortcuts()
{
    QDBusMessage call = portalCall(QStringLiteral("ListShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(m_sessionHandle)) << QVariantMap();
    request(Step::list, call, m_limits.answer);
}

void GlobalShortcutsPortal::bindShortcuts()
{
    QDBusMessage call = portalCall(QStringLiteral("BindShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(m_sessionHandle)) << shortcutList(m_shortcuts)
         << QString() << QVariantMap();
    request(Step::bind, call, m_limits.binding);
}

void GlobalShortcutsPortal::request(Step step, QDBusMessage call, std::chrono::milliseconds limit)
{
    m_request = PortalRequest::send(
        std::move(call), {m_limits.answer, limit},
        [this, step, limit](const PortalRequest::Outcome &outcome) {
            answered(step, limit, outcome);
        },
        this);
}

void GlobalShortcutsPortal::answered(Step step, std::chrono::milliseconds limit,
                                     const PortalRequest::Outcome &outcome)
{
    if (!outcome.succeeded()) {
        // A desktop whose list fails, or that has none, still binds.
        if (step == Step::list)
            bindShortcuts();
        else
            fail(failureText(stepName(step), limit, outcome));
        return;
    }
    switch (step) {
    case Step::create:
        created(outcome.results);
        return;
    case Step::list:
        listed(outcome.results);
        return;
    default:
        opened(triggersOf(outcome.results.value(QStringLiteral("shortcuts"))));
        return;
    }
}

void GlobalShortcutsPortal::created(const QVariantMap &results)
{
    m_sessionHandle = pathText(results.value(QStringLiteral("session_handle")));
    if (m_sessionHandle.isEmpty()) {
        m_sessionHandle =
            PortalRequest::handlePath(QStringLiteral("session"), QString::fromLatin1(sessionToken));
    }
    listShortcuts();
}

void GlobalShortcutsPortal::listed(const QVariantMap &results)
{
    const QMap<QString, QString> triggers = triggersOf(results.value(QStringLiteral("shortcuts")));
    if (holdsEveryShortcut(triggers))
        opened(triggers);
    else
        bindShortcuts();
}

bool GlobalShortcutsPortal::holdsEveryShortcut(const QMap<QString, QString> &listed) const
{
    for (const Shortcut &shortcut : m_shortcuts) {
        if (!listed.contains(shortcut.id))
            return false;
    }
    return true;
}

void GlobalShortcutsPortal::opened(const QMap<QString, QString> &triggers)
{
    m_triggers.clear();
    for (const Shortcut &shortcut : m_shortcuts) {
        const QString trigger = triggers.value(shortcut.id);
        if (!trigger.isEmpty())
            m_triggers.insert(shortcut.id, trigger);
    }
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
    if (m_request)
        m_request->drop();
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
