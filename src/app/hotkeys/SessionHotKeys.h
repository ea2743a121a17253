#pragma once

#include "app/hotkeys/HotKeyRegistry.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace tollix {

class PortalHotKeys;

// The global hot keys of this desktop session. In a Wayland session an X key
// grab fires only while one of XWayland's windows has focus, so there the
// keys move to the desktop's global shortcuts once its portal has bound them;
// until then, and where no portal binds them, they stay X key grabs. Main
// thread.
class SessionHotKeys final : public QObject, public HotKeyRegistry
{
    Q_OBJECT

public:
    // Without desktop (an X11 session) the keys are only ever grabs. The
    // first registration opens the desktop's session, with every slot
    // registered by then.
    SessionHotKeys(HotKeyRegistry &grabs, PortalHotKeys *desktop, QObject *parent = nullptr);
    ~SessionHotKeys() override;

    bool registerHotKey(const HotKeyCombo &combo, Slot slot,
                        std::function<void()> handler) override;
    void unregister(Slot slot) override;

    // The desktop binds the keys: their presses reach Tollix whichever
    // application has the keyboard.
    bool desktopBindsKeys() const;

signals:
    void desktopBindsKeysChanged();

private:
    void desktopOpened();

    HotKeyRegistry &m_grabs;
    // Null once the desktop turned out not to bind keys.
    QPointer<PortalHotKeys> m_desktop;
    bool m_opening = false;
};

} // namespace tollix
