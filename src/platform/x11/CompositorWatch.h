#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace tollix::platform {

namespace x11 {
class XConnection;
}

// Whether a compositing manager runs on the X display's default screen (a
// client owns the selection _NET_WM_CM_S<screen>), and when that changes:
// translucent windows show black where they are transparent without one.
// Reads the display on a connection of its own, in the event loop of the
// thread that made it.
class CompositorWatch final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)

public:
    // Watches the display that DISPLAY names. Without one, or when it
    // cannot be reached, it watches nothing and says inactive.
    explicit CompositorWatch(QObject *parent = nullptr);
    ~CompositorWatch() override;

    // The application's: it watches the display on the X platform; on any
    // other (the off-screen one of tests) it watches nothing and says
    // active, as those platforms blend translucent windows themselves.
    // Made on first use, on the main thread.
    static CompositorWatch &shared();

    bool isWatching() const { return m_connection != nullptr; }
    bool isActive() const { return m_active; }
    // For a watch of no display: what it says from now on. A watch of a
    // display follows the display instead.
    void setActive(bool active);

signals:
    void activeChanged(bool active);

private:
    struct Unwatched
    {
        bool active;
    };
    CompositorWatch(Unwatched unwatched, QObject *parent);
    void readEvents();

    std::unique_ptr<x11::XConnection> m_connection;
    QSocketNotifier *m_notifier = nullptr;
    unsigned long m_selection = 0;
    bool m_active = false;
};

} // namespace tollix::platform
