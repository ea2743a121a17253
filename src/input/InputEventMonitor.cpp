#include "input/InputEventMonitor.h"

#include "model/AppLog.h"
#include "model/SensitiveText.h"

#include <chrono>

namespace tollix {

InputEventMonitor::InputEventMonitor(std::shared_ptr<InputDesktop> desktop, platform::Clock &clock)
    : m_desktop(std::move(desktop)), m_clock(clock)
{}

InputEventMonitor::~InputEventMonitor()
{
    stop(false);
}

void InputEventMonitor::setFrameRectProvider(std::function<std::optional<QRectF>()> provider)
{
    std::lock_guard lock(m_frameRectLock);
    m_frameRectProvider = std::move(provider);
}

void InputEventMonitor::setRetentionFloorProvider(std::function<std::optional<double>()> provider)
{
    std::lock_guard lock(m_frameRectLock);
    m_retentionFloorProvider = std::move(provider);
}

bool InputEventMonitor::tapInstalled() const
{
    std::lock_guard lock(m_tapLock);
    return m_tap && m_tap->isInstalled();
}

InputEventMonitor::Options InputEventMonitor::options() const
{
    std::lock_guard lock(m_optionsLock);
    return m_options;
}

void InputEventMonitor::start(const Options &options)
{
    m_startThread.check();
    if (m_isRunning)
        return;
    {
        std::lock_guard lock(m_optionsLock);
        m_options = options;
    }
    m_isRunning = true;
    m_ring->clear();

    endTypingRun();
    m_typingFocus = {};
    m_typingLastHost = 0;
    m_scrollEventID.reset();
    m_scrollLastHost = 0;
    m_mouseDownLocation.reset();
    m_mouseDownEventID.reset();

    refreshFocus(false);
    const auto frameRect = readFrameRect();
    {
        std::lock_guard lock(m_frameRectLock);
        m_cachedFrameRect = frameRect;
    }
    scheduleFocusPoll(++m_pollGeneration);
    if (options.logMouse || options.keystrokeMode != KeystrokeLoggingMode::off)
        startTap();
    AppLog::input().info(QStringLiteral("Input monitor started (mouse: %1, keys: %2)"),
                         options.logMouse, toText(options.keystrokeMode));
}

void InputEventMonitor::stop(bool clearEvents)
{
    m_startThread.check();
    if (!m_isRunning)
        return;
    m_isRunning = false;
    stopTap();
    // A poll of an older generation neither runs nor schedules another.
    ++m_pollGeneration;
    if (clearEvents)
        m_ring->clear();
    AppLog::input().info(QStringLiteral("Input monitor stopped"));
}

void InputEventMonitor::recordBugMark(double hostTime)
{
    InputEvent event;
    event.kind = InputEventKind::bugMark;
    event.time = hostTime;
    appendFocusFields(event, currentFocus());
    m_ring->append(event);
}

void InputEventMonitor::startTap()
{
    const Options options = this->options();
    platform::InputTapHandlers handlers;
    // The tap's thread ends before the monitor goes (stopTap joins it).
    handlers.buttonDown = [this](const platform::PointerPress &press) {
        if (!m_isPaused)
            handleButtonDown(press);
    };
    handlers.leftButtonUp = [this](QPointF location) {
        if (!m_isPaused)
            handleLeftButtonUp(location);
    };
    handlers.scroll = [this](QPointF location) {
        if (!m_isPaused)
            handleScroll(location);
    };
    handlers.keyDown = [this](const platform::KeyStroke &key) {
        if (!m_isPaused)
            handleKeyDown(key);
    };
    handlers.failed = [] {
        AppLog::input().error(
            QStringLiteral("Could not create event tap (X display or XInput 2 missing?)"));
    };
    platform::InputTap::Selection selection;
    selection.mouse = options.logMouse;
    selection.keys = options.keystrokeMode != KeystrokeLoggingMode::off;

    std::unique_ptr<platform::InputTap> previous;
    {
        std::lock_guard lock(m_tapLock);
        previous = std::move(m_tap);
    }
    previous.reset();
    // The new tap's thread takes over the classification state.
    m_tapThread.unbind();
    auto tap = m_desktop->startTap(selection, std::move(handlers));
    std::lock_guard lock(m_tapLock);
    m_tap = std::move(tap);
}

void InputEventMonitor::stopTap()
{
    std::unique_ptr<platform::InputTap> tap;
    {
        std::lock_guard lock(m_tapLock);
        tap = std::move(m_tap);
    }
    // Joins the tap's thread outside the lock: its handlers may read the
    // tap state.
    tap.reset();
}

void InputEventMonitor::scheduleFocusPoll(quint64 generation)
{
    const auto interval = std::chrono::milliseconds(qint64(focusPollInterval * 1000));
    m_focusPollQueue.asyncAfter(interval, [this, generation] { pollFocus(generation); });
}

void InputEventMonitor::pollFocus(quint64 generation)
{
    m_focusPollQueue.assertCurrent();
    if (generation != m_pollGeneration)
        return;
    refreshFocus(options().logWindowFocus);
    const auto frameRect = readFrameRect();
    {
        std::lock_guard lock(m_frameRectLock);
        m_cachedFrameRect = frameRect;
    }
    pruneRing();
    scheduleFocusPoll(generation);
}

std::optional<QRectF> InputEventMonitor::readFrameRect()
{
    std::function<std::optional<QRectF>()> provider;
    {
        std::lock_guard lock(m_frameRectLock);
        provider = m_frameRectProvider;
    }
    return provider ? provider() : std::nullopt;
}

void InputEventMonitor::refreshFocus(bool emitEvents)
{
    const auto front = m_desktop->frontmostApplication();
    if (!front)
        return;
    bool sameProcess = false;
    bool sameTitle = false;
    {
        std::lock_guard lock(m_stateLock);
        sameProcess = m_currentPID && front->pid && *m_currentPID == *front->pid;
        sameTitle = front->windowTitle == m_currentWindowTitle;
        m_currentAppName = front->name;
        m_currentBundleID = front->bundleID;
        m_currentPID = front->pid;
        m_currentWindowTitle = front->windowTitle;
    }
    if (sameProcess && sameTitle)
        return;
    // The next keystroke opens a new typing run.
    m_typingLastHost = 0;
    if (!emitEvents || !m_isRunning)
        return;
    InputEvent event;
    event.kind = sameProcess ? InputEventKind::windowFocus : InputEventKind::appFocus;
    event.time = m_clock.hostTime();
    event.appName = front->name;
    event.bundleID = front->bundleID;
    event.windowTitle = front->windowTitle;
    if (front->focusedElement) {
        ElementInfo element = *front->focusedElement;
        if (element.title && !element.title->isEmpty())
            element.title = SensitiveText::scrub(*element.title);
        event.element = element;
    }
    m_ring->append(event);
}

void InputEventMonitor::pruneRing()
{
    double cutoff = m_clock.hostTime() - options().retentionSeconds;
    std::function<std::optional<double>()> floorProvider;
    {
        std::lock_guard lock(m_frameRectLock);
        floorProvider = m_retentionFloorProvider;
    }
    if (floorProvider) {
        if (const auto floor = floorProvider(); floor && *floor < cutoff)
            cutoff = *floor;
    }
    m_ring->prune(cutoff);
}

InputEventMonitor::Focus InputEventMonitor::currentFocus() const
{
    std::lock_guard lock(m_stateLock);
    return Focus{m_currentAppName, m_currentBundleID, m_currentWindowTitle};
}

void InputEventMonitor::appendFocusFields(InputEvent &event, const Focus &focus) const
{
    event.appName = focus.appName;
    event.bundleID = focus.bundleID;
    event.windowTitle = focus.windowTitle;
}

} // namespace tollix
