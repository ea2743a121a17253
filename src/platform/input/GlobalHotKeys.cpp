#include "platform/input/GlobalHotKeys.h"

#include "platform/screen/ScreenError.h"

#include <QSocketNotifier>

#include "platform/input/XModifierMap.h"
#include "platform/x11/XConnection.h"

#include <X11/XKBlib.h>

namespace tollix::platform {

GlobalHotKeys::GlobalHotKeys(QObject *parent) : QObject(parent) {}

GlobalHotKeys::~GlobalHotKeys()
{
    if (m_connection && !m_connection->isBroken()) {
        for (const Grab &grab : std::as_const(m_grabs))
            ungrabAll(grab);
        XSync(m_connection->display(), False);
    }
}

bool GlobalHotKeys::connect()
{
    m_thread.check();
    if (m_connection && !m_connection->isBroken())
        return true;
    delete m_notifier;
    m_notifier = nullptr;
    m_connection.reset();
    try {
        m_connection = x11::XConnection::open();
    } catch (const ScreenError &) {
        return false;
    }
    Display *display = m_connection->display();
    // Held keys then repeat as presses alone, which are easy to skip.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    m_modifiers = std::make_unique<x11::XModifierMap>(x11::XModifierMap::read(display));
    m_notifier = new QSocketNotifier(m_connection->fileDescriptor(), QSocketNotifier::Read, this);
    QObject::connect(m_notifier, &QSocketNotifier::activated, this, &GlobalHotKeys::readEvents);
    return true;
}

int GlobalHotKeys::grab(quint32 id, quint32 keysym, quint32 modifiers)
{
    m_thread.check();
    release(id);
    if (!connect())
        return -1;
    Display *display = m_connection->display();
    const KeyCode keycode = XKeysymToKeycode(display, KeySym(keysym));
    if (keycode == 0)
        return -1;
    const Grab wanted{keycode, m_modifiers->toX(modifiers)};
    for (const Grab &held : std::as_const(m_grabs)) {
        if (held.keycode == wanted.keycode && held.modifiers == wanted.modifiers)
            return alreadyHeldStatus;
    }

    x11::XErrorTrap trap(*m_connection);
    const unsigned int locks[] = {0, LockMask, m_modifiers->numLockMask,
                                  m_modifiers->scrollLockMask};
    for (unsigned int combination = 0; combination < 16; ++combination) {
        unsigned int lockState = 0;
        for (int bit = 0; bit < 4; ++bit) {
            if (combination & (1u << bit))
                lockState |= locks[bit];
        }
        XGrabKey(display, keycode, wanted.modifiers | lockState, m_connection->root(), False,
                 GrabModeAsync, GrabModeAsync);
    }
    if (trap.failed()) {
        const int status = trap.errorCode() ? trap.errorCode() : -1;
        ungrabAll(wanted);
        return status;
    }
    m_grabs.insert(id, wanted);
    readEvents();
    return 0;
}

void GlobalHotKeys::release(quint32 id)
{
    m_thread.check();
    const auto found = m_grabs.constFind(id);
    if (found == m_grabs.constEnd())
        return;
    const Grab grab = *found;
    m_grabs.erase(found);
    if (m_connection && !m_connection->isBroken()) {
        ungrabAll(grab);
        // Waits until the server has applied the ungrab: only then may
        // another client (or this one, under another id) grab the key.
        XSync(m_connection->display(), False);
    }
}

void GlobalHotKeys::ungrabAll(const Grab &grab)
{
    Display *display = m_connection->display();
    const unsigned int locks = m_modifiers->lockMasks();
    // Every subset of the lock bits, the empty one included.
    for (unsigned int lockState = locks;; lockState = (lockState - 1) & locks) {
        XUngrabKey(display, int(grab.keycode), grab.modifiers | lockState, m_connection->root());
        if (lockState == 0)
            break;
    }
}

void GlobalHotKeys::readEvents()
{
    m_thread.check();
    if (!m_connection)
        return;
    // A connection that broke stays readable for ever; the next grab opens
    // a new one.
    if (m_connection->isBroken()) {
        m_notifier->setEnabled(false);
        return;
    }
    Display *display = m_connection->display();
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyRelease) {
            if (event.xkey.keycode == m_keyDown)
                m_keyDown = 0;
            continue;
        }
        if (event.type != KeyPress || event.xkey.keycode == m_keyDown)
            continue;
        const unsigned int state =
            event.xkey.state & ~m_modifiers->lockMasks() &
            (ShiftMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask);
        for (auto it = m_grabs.cbegin(); it != m_grabs.cend(); ++it) {
            if (it->keycode == event.xkey.keycode && it->modifiers == state) {
                m_keyDown = event.xkey.keycode;
                emit pressed(it.key());
                break;
            }
        }
    }
}

} // namespace tollix::platform
