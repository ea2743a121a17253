#pragma once

#include <QHash>
#include <QList>
#include <QRect>
#include <QString>

#include <memory>

class QSocketNotifier;

namespace tollix::test {

// Watches the display's top-level windows from their creation on, on a
// connection of its own, and notes every frame a window shows at: when it
// is mapped, and each time it changes while mapped. Nothing a window shows
// escapes it, however briefly. It reads as events arrive while the test's
// event loop runs, and at every question.
class WindowMapWatch
{
public:
    WindowMapWatch();
    ~WindowMapWatch();

    WindowMapWatch(const WindowMapWatch &) = delete;
    WindowMapWatch &operator=(const WindowMapWatch &) = delete;

    bool isValid() const { return m_display != nullptr; }

    struct Sighting
    {
        quint64 window = 0;
        QRect frame;
        // Past the window manager.
        bool overrideRedirect = false;
        // Its title when it was mapped.
        QString title;
        // The frames of the utility windows (floating panels) of the same
        // application class that showed at that moment.
        QList<QRect> floatingBeside;
    };

    bool isMapped(quint64 window);
    // How often the window was mapped.
    int maps(quint64 window);
    // The frames the window showed at since the last call.
    QList<Sighting> takeSightings(quint64 window);
    // The same for every window with that title, in the order shown.
    QList<Sighting> takeSightingsTitled(const QString &title);

private:
    template<typename Match> QList<Sighting> take(Match match);

    struct Known
    {
        QRect frame;
        bool overrideRedirect = false;
        bool mapped = false;
        int maps = 0;
        QString title;
        QString className;
        bool utility = false;
    };

    void read();
    void sight(quint64 window, Known &known);
    void describe(quint64 window, Known &known);

    void *m_display = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QHash<quint64, Known> m_windows;
    // Not yet taken, in order.
    QList<Sighting> m_sightings;
};

} // namespace tollix::test
