#pragma once

#include "input/EventRing.h"
#include "input/InputDesktop.h"
#include "model/KeystrokeLoggingMode.h"
#include "platform/clock/Clock.h"
#include "platform/queue/SerialQueue.h"
#include "platform/queue/ThreadAffinity.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace tollix {

// Keeps the timeline of what the user does while a recording runs: clicks,
// drags, scrolls, key presses, typed text, shortcuts, changes of the
// application and window in front, and bug marks, in one event ring. Fed by
// a listen-only input tap on a thread of its own, a focus poll every 0.5 s
// on the queue "com.tollix.focuspoll" (which also prunes the ring) and the
// bug-mark operation; clicks are described afterwards on the accessibility
// queue. One per process; start, stop and recordBugMark on the main thread.
class InputEventMonitor
{
public:
    struct Options
    {
        // Button downs, left-button ups and the wheel.
        bool logMouse = true;
        KeystrokeLoggingMode keystrokeMode = KeystrokeLoggingMode::text;
        // Each new click is described through the accessibility bus.
        bool accessibilityEnrichment = true;
        // The focus poll records appFocus and windowFocus events, with the
        // focused element where the desktop names it.
        bool logWindowFocus = true;
        double retentionSeconds = 400.0;
        // When set, typing is recorded only while this application is in front.
        std::optional<QString> typingBundleID;
    };

    // Thresholds of the event classification, in seconds and points.
    static constexpr double doubleClickWindow = 0.6;
    static constexpr double dragDistance = 8.0;
    static constexpr double scrollGap = 1.0;
    static constexpr double typingGap = 2.5;
    static constexpr double deleteWindow = 3.0;
    static constexpr double focusPollInterval = 0.5;

    explicit InputEventMonitor(std::shared_ptr<InputDesktop> desktop = InputDesktop::system(),
                               platform::Clock &clock = platform::Clock::system());
    ~InputEventMonitor();

    InputEventMonitor(const InputEventMonitor &) = delete;
    InputEventMonitor &operator=(const InputEventMonitor &) = delete;

    // Created with the monitor, never replaced.
    EventRing &ring() const { return *m_ring; }

    // The recorded frame in root coordinates; read at start and on every poll.
    void setFrameRectProvider(std::function<std::optional<QRectF>()> provider);
    // A host time before which events may still be needed; pruning keeps
    // them back to it.
    void setRetentionFloorProvider(std::function<std::optional<double>()> provider);
    // While paused, the tap ignores every event.
    void setPaused(bool paused) { m_isPaused = paused; }
    bool isPaused() const { return m_isPaused; }

    bool isRunning() const { return m_isRunning; }
    // Whether the input tap reads events.
    bool tapInstalled() const;
    Options options() const;

    // Empties the ring and starts the focus poll and, unless neither mouse
    // nor keys are recorded, the input tap. Nothing when already running.
    void start(const Options &options);
    // Stops the tap and the poll; empties the ring only when clearEvents.
    // Nothing when not running.
    void stop(bool clearEvents);
    // Appends a bugMark event at hostTime with the focus last seen; running
    // or not.
    void recordBugMark(double hostTime);

    // The classification of the tap's events, on the tap's thread (or, with
    // no tap running, on any one thread).
    void handleButtonDown(const platform::PointerPress &press);
    void handleLeftButtonUp(QPointF location);
    void handleScroll(QPointF location);
    void handleKeyDown(const platform::KeyStroke &key);

private:
    struct Focus
    {
        std::optional<QString> appName;
        std::optional<QString> bundleID;
        std::optional<QString> windowTitle;

        bool operator==(const Focus &) const = default;
    };

    void startTap();
    void stopTap();
    void scheduleFocusPoll(quint64 generation);
    void pollFocus(quint64 generation);
    void refreshFocus(bool emitEvents);
    void pruneRing();
    std::optional<QRectF> readFrameRect();

    Focus currentFocus() const;
    void appendFocusFields(InputEvent &event, const Focus &focus) const;
    std::optional<QPointF> framePosition(QPointF location) const;
    void fillWindowFields(InputEvent &event, QPointF location, bool withBundle);
    void describeClickLater(QPointF location, const QUuid &eventID);
    std::optional<QUuid> extendLastClick(int clickState, double now);
    void recordKeyEvent(InputEventKind kind, const platform::KeyStroke &key, const Focus &focus,
                        double now);
    bool deleteFromTypingRun(double now);
    void typeCharacters(const QString &characters, const Focus &focus, double now);
    void endTypingRun();

    const std::shared_ptr<InputDesktop> m_desktop;
    platform::Clock &m_clock;
    const std::shared_ptr<EventRing> m_ring = std::make_shared<EventRing>();
    // Expires with the monitor; late accessibility answers check it.
    const std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);

    mutable std::mutex m_frameRectLock;
    std::function<std::optional<QRectF>()> m_frameRectProvider;
    std::optional<QRectF> m_cachedFrameRect;
    std::function<std::optional<double>()> m_retentionFloorProvider;

    std::atomic<bool> m_isPaused{false};
    std::atomic<bool> m_isRunning{false};
    mutable std::mutex m_optionsLock;
    Options m_options;

    mutable std::mutex m_tapLock;
    std::unique_ptr<platform::InputTap> m_tap;

    mutable std::mutex m_stateLock;
    std::optional<QString> m_currentAppName;
    std::optional<QString> m_currentBundleID;
    std::optional<qint32> m_currentPID;
    std::optional<QString> m_currentWindowTitle;

    // start and stop come from one thread (the main thread, in the app).
    platform::ThreadAffinity m_startThread{"The input monitor"};

    // Classification state, the tap thread's own.
    platform::ThreadAffinity m_tapThread{"The input monitor's classification"};
    std::optional<QUuid> m_typingEventID;
    std::atomic<double> m_typingLastHost{0};
    qint64 m_typingCharCount = 0;
    Focus m_typingFocus;
    std::optional<QUuid> m_scrollEventID;
    double m_scrollLastHost = 0;
    std::optional<QPointF> m_mouseDownLocation;
    std::optional<QUuid> m_mouseDownEventID;

    std::atomic<quint64> m_pollGeneration{0};
    // Last, so it is destroyed first: a poll tick may still be running.
    platform::SerialQueue m_focusPollQueue{QStringLiteral("com.tollix.focuspoll")};
};

} // namespace tollix
