#pragma once

#include "app/hotkeys/HotKeyRegistry.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tollix {

namespace platform {
class GlobalShortcutsPortal;
}

// The global hot keys as shortcuts of the desktop's global shortcuts portal:
// each slot is a shortcut named after it, in one session whose keys the
// desktop binds. A slot's combination only says which keys to ask for at
// first; the user may pick others in the desktop's settings, and those stay
// from one start to the next. Main thread.
class PortalHotKeys final : public QObject, public HotKeyRegistry
{
    Q_OBJECT

public:
    explicit PortalHotKeys(platform::GlobalShortcutsPortal &portal, QObject *parent = nullptr);
    ~PortalHotKeys() override;

    // Keeps the slot's combination and handler. True once the session holds
    // the slot: the desktop owns its keys then, so a new combination changes
    // nothing there. False before the session is open, and for a slot the
    // session was made without (a desktop binds a session's shortcuts once).
    bool registerHotKey(const HotKeyCombo &combo, Slot slot,
                        std::function<void()> handler) override;
    // Forgets the handler: the desktop keeps the shortcut, whose presses then
    // do nothing.
    void unregister(Slot slot) override;

    // Opens the desktop's session with the slots registered so far; opened()
    // or unavailable() follows. Only the first call does anything.
    void open();
    bool isOpen() const;
    // Whether the open session holds the slot.
    bool holds(Slot slot) const;

    // The shortcut's id for a slot ("capture", "toolWheel", "microphone"),
    // and the slot of an id.
    static QString shortcutId(Slot slot);
    static std::optional<Slot> slotOfShortcut(const QString &id);
    // What the slot's key does, as the desktop's settings list it.
    static QString description(Slot slot);
    // The combination in the desktop's trigger syntax: the modifiers CTRL,
    // ALT, SHIFT and LOGO (Super), then the key's keysym name, joined by
    // "+" ("CTRL+ALT+B", "SHIFT+F6", "CTRL+space"); empty for a key without
    // a name.
    static QString trigger(const HotKeyCombo &combo);

signals:
    void opened();
    // No portal binds the keys (see the log for why).
    void unavailable();

private:
    void stateChanged();
    void activated(const QString &id);
    // The desktop's keys for the session's shortcuts, for the log.
    QString boundKeys() const;

    struct Registration
    {
        HotKeyCombo combo;
        std::function<void()> handler;
    };

    platform::GlobalShortcutsPortal &m_portal;
    QHash<Slot, Registration> m_slots;
    // The slots the session was made with.
    QList<Slot> m_sessionSlots;
};

} // namespace tollix
