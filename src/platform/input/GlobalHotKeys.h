#pragma once

#include "platform/queue/ThreadAffinity.h"

#include <QHash>
#include <QObject>

#include <memory>

class QSocketNotifier;

namespace tollix::platform {

namespace x11 {
class XConnection;
struct XModifierMap;
} // namespace x11

// System-wide key combinations: passive grabs of the root window, over an X
// connection of its own, for every combination of the lock modifiers (Caps,
// Num and Scroll Lock), so a hot key works whatever lock is on. Lives on the
// thread that made it, whose event loop reads the presses.
class GlobalHotKeys : public QObject
{
    Q_OBJECT

public:
    explicit GlobalHotKeys(QObject *parent = nullptr);
    ~GlobalHotKeys() override;

    // The X error code of a refusal when another client already holds the
    // combination.
    static constexpr int alreadyHeldStatus = 10; // BadAccess

    // Grabs keysym with the KeyModifiers bits under id, replacing what id
    // held. Returns 0 on success; otherwise the X error code of the refusal
    // (alreadyHeldStatus when another client, or another id, holds the
    // combination), or -1 when there is no X display or the keyboard has no
    // key for keysym. A refused id holds nothing.
    int grab(quint32 id, quint32 keysym, quint32 modifiers);
    // Releases what id holds; nothing when it holds nothing.
    void release(quint32 id);

signals:
    // A press of the combination that id holds; key repeats and releases
    // are not reported.
    void pressed(quint32 id);

private:
    struct Grab
    {
        unsigned int keycode = 0;
        unsigned int modifiers = 0;
    };

    bool connect();
    void ungrabAll(const Grab &grab);
    void readEvents();

    ThreadAffinity m_thread{"A set of global hot keys"};
    std::unique_ptr<x11::XConnection> m_connection;
    std::unique_ptr<x11::XModifierMap> m_modifiers;
    QSocketNotifier *m_notifier = nullptr;
    QHash<quint32, Grab> m_grabs;
    // The key code of the grabbed key that is down, so repeats fire nothing.
    unsigned int m_keyDown = 0;
};

} // namespace tollix::platform
