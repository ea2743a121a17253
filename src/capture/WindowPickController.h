#pragma once

#include "capture/WindowPickSurface.h"
#include "platform/screen/ScreenDisplay.h"
#include "platform/screen/ScreenWindow.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace tollix {

// Lets the user choose what to record by pointing at it: overlays on every
// screen frame the window under the pointer (or, where there is none, the
// display), a click chooses it and Escape ends the pick with nothing. One
// pick at a time; lives on the main thread.
class WindowPickController : public QObject
{
    Q_OBJECT

public:
    struct WindowTarget
    {
        quint64 windowID = 0;
        QRect frame;
        QString appName;
        QString title;

        bool operator==(const WindowTarget &) const = default;
    };
    struct DisplayTarget
    {
        // The monitor's name, which is also its id.
        QString displayID;
        QRect frame;
        QString name;

        bool operator==(const DisplayTarget &) const = default;
    };
    using Target = std::variant<WindowTarget, DisplayTarget>;

    // A window that can be picked.
    struct WindowCandidate
    {
        quint64 windowID = 0;
        QRect frame;
        QString appName;
        QString title;

        bool operator==(const WindowCandidate &) const = default;

        // An ordinary window of another process, at least 50 x 50; its
        // class stands for the application ("App" without one), its title
        // is trimmed of spaces and tabs.
        static std::optional<WindowCandidate> from(const platform::ScreenWindow &window,
                                                   qint64 ownPID);
    };

    using Completion = std::function<void(const std::optional<Target> &target)>;
    // The screens, read at the start of a pick.
    using DisplayLoader = std::function<QList<platform::ScreenDisplay>()>;
    // The client windows, bottom-most first; run on the thread pool.
    using WindowLoader = std::function<QList<platform::ScreenWindow>()>;

    static constexpr std::chrono::milliseconds refreshInterval{500};

    // Picks on the X server. Throws platform::ScreenError without one.
    explicit WindowPickController(QObject *parent = nullptr);
    WindowPickController(std::unique_ptr<WindowPickSurface> surface, DisplayLoader displays,
                         WindowLoader windows, qint64 ownPID, QObject *parent = nullptr);
    ~WindowPickController() override;

    // Starts a pick. The completion is called once, on the main thread,
    // after the overlays are gone: with the target under the pointer when
    // the user clicks (none when there was none), with none on Escape.
    // While a pick runs, a new completion is answered at once with none.
    void start(Completion completion);
    bool isPicking() const { return !m_screens.isEmpty(); }

    const std::optional<Target> &current() const { return m_current; }
    // Front-most first.
    const QList<WindowCandidate> &windowCandidates() const { return m_candidates; }
    // The front-most candidate containing point, else the display there.
    std::optional<Target> target(const QPoint &point) const;

    static QString label(const Target &target);

private:
    void finish(bool commit);
    void refreshCandidates();
    void candidatesLoaded();
    void updateHighlight(const QPoint &pointer);
    PickHighlight highlightOn(const platform::ScreenDisplay &screen) const;

    std::unique_ptr<WindowPickSurface> m_surface;
    DisplayLoader m_loadDisplays;
    WindowLoader m_loadWindows;
    qint64 m_ownPID = 0;

    QList<platform::ScreenDisplay> m_screens;
    QList<PickHighlight> m_highlights;
    QTimer m_refreshTimer;
    std::unique_ptr<QFutureWatcher<QList<platform::ScreenWindow>>> m_refresh;
    std::optional<Target> m_current;
    QList<WindowCandidate> m_candidates;
    Completion m_completion;
};

} // namespace tollix
