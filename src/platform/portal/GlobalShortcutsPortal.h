#pragma once

#include <QDBusMessage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "platform/portal/PortalRequest.h"

#include <chrono>

namespace tollix::platform {

// The desktop's global shortcuts portal (org.freedesktop.portal.GlobalShortcuts
// on the session bus): one session that holds the application's shortcuts,
// bound by the desktop, and their presses. Every call is asynchronous and has
// a time limit; nothing waits on the calling thread. Main thread.
class GlobalShortcutsPortal final : public QObject
{
    Q_OBJECT

public:
    struct Shortcut
    {
        // The application's own name for it, the same at every start.
        QString id;
        // What it does, as the desktop's settings list it.
        QString description;
        // The keys asked for at first, in the desktop's trigger syntax
        // ("CTRL+ALT+B"); empty to leave the choice to the desktop.
        QString preferredTrigger;

        bool operator==(const Shortcut &) const = default;
    };

    struct Limits
    {
        // For each answer of the portal.
        std::chrono::milliseconds answer{10'000};
        // For binding, which may wait for the user in the desktop's dialog.
        std::chrono::milliseconds binding{180'000};
    };

    enum class State {
        // open() was not called.
        idle,
        // Asking whether the portal offers global shortcuts, then creating
        // and binding the session.
        opening,
        // The desktop holds the shortcuts; their presses arrive.
        open,
        // No portal offers global shortcuts, or one refused or did not
        // answer in time: see failure().
        unavailable,
    };

    // The last element of the session's object path, the same at every
    // start: desktops keep the user's own keys for a session under it.
    static constexpr const char *sessionToken = "tollix";

    explicit GlobalShortcutsPortal(QObject *parent = nullptr);
    explicit GlobalShortcutsPortal(Limits limits, QObject *parent = nullptr);
    ~GlobalShortcutsPortal() override;

    // Asks whether the portal offers global shortcuts (version 1 or later),
    // creates the session with the shortcuts and binds them; state() follows.
    // The shortcuts go into both calls: some desktops take them only when the
    // session is created, others only when it is bound. Binding is left out
    // when the session lists every shortcut already: KDE opens its settings
    // dialog at every binding, which the user would see at every start. Only
    // the first call does anything.
    void open(const QList<Shortcut> &shortcuts);

    State state() const { return m_state; }
    // Why the state is unavailable, in words.
    const QString &failure() const { return m_failure; }
    // The session's object path once created.
    const QString &sessionHandle() const { return m_sessionHandle; }
    // The keys that press each shortcut, in the desktop's words ("Ctrl+Alt+B"),
    // by id, once open; a shortcut the desktop says nothing of is left out.
    const QMap<QString, QString> &triggers() const { return m_triggers; }

signals:
    void stateChanged(State state);
    // A shortcut of this session was pressed.
    void activated(const QString &id);

private slots:
    void shortcutActivated(const QDBusMessage &message);

private:
    enum class Step { none, check, create, list, bind };

    void check();
    void createSession();
    void listShortcuts();
    void bindShortcuts();
    // Sends call (its options last) as the step's request; the reply must
    // come within the answer limit, the answer within limit after it.
    void request(Step step, QDBusMessage call, std::chrono::milliseconds limit);
    void answered(Step step, std::chrono::milliseconds limit,
                  const PortalRequest::Outcome &outcome);
    void created(const QVariantMap &results);
    void listed(const QVariantMap &results);
    // Whether the listed shortcuts hold every one asked for.
    bool holdsEveryShortcut(const QMap<QString, QString> &listed) const;
    void opened(const QMap<QString, QString> &triggers);
    void fail(const QString &reason);
    void setState(State state);
    static QString stepName(Step step);
    QDBusMessage portalCall(const QString &method) const;

    Limits m_limits;
    // The portal's unique bus name, known once it answered.
    QString m_owner;
    QList<Shortcut> m_shortcuts;
    State m_state = State::idle;
    QString m_failure;
    QString m_sessionHandle;
    QMap<QString, QString> m_triggers;
    QPointer<PortalRequest> m_request;
};

} // namespace tollix::platform
