#include "app/hotkeys/SessionHotKeys.h"

#include "app/hotkeys/PortalHotKeys.h"

#include <QTimer>

namespace tollix {

SessionHotKeys::SessionHotKeys(HotKeyRegistry &grabs, PortalHotKeys *desktop, QObject *parent)
    : QObject(parent), m_grabs(grabs), m_desktop(desktop)
{
    if (!m_desktop)
        return;
    connect(m_desktop, &PortalHotKeys::opened, this, &SessionHotKeys::desktopOpened);
    connect(m_desktop, &PortalHotKeys::unavailable, this, [this] { m_desktop = nullptr; });
}

SessionHotKeys::~SessionHotKeys() = default;

bool SessionHotKeys::registerHotKey(const HotKeyCombo &combo, Slot slot,
                                    std::function<void()> handler)
{
    if (!combo.canBeGlobal()) {
        // Neither a grab nor the desktop's binding takes such a key from the
        // program that has the keyboard.
        unregister(slot);
        return false;
    }
    if (m_desktop && m_desktop->holds(slot))
        return m_desktop->registerHotKey(combo, slot, std::move(handler));
    if (m_desktop) {
        // The desktop takes the slot when its session is made: a grab holds
        // the key meanwhile. The session is made a main-loop turn later, so
        // that it holds every slot registered together (the capture key and
        // the tool wheel's at start-up); a desktop binds a session's keys
        // only once.
        m_desktop->registerHotKey(combo, slot, handler);
        if (!m_opening) {
            m_opening = true;
            QTimer::singleShot(0, this, [this] {
                if (m_desktop)
                    m_desktop->open();
            });
        }
    }
    return m_grabs.registerHotKey(combo, slot, std::move(handler));
}

void SessionHotKeys::unregister(Slot slot)
{
    m_grabs.unregister(slot);
    if (m_desktop)
        m_desktop->unregister(slot);
}

bool SessionHotKeys::desktopBindsKeys() const
{
    return m_desktop && m_desktop->isOpen();
}

void SessionHotKeys::desktopOpened()
{
    // Both would fire while an X window has focus.
    for (Slot slot : HotKeyManager::allSlots()) {
        if (m_desktop->holds(slot))
            m_grabs.unregister(slot);
    }
    emit desktopBindsKeysChanged();
}

} // namespace tollix
