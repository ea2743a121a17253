#include "capture/WindowPickController.h"

#include "capture/X11PickSurface.h"
#include "platform/screen/WindowServer.h"

#include <QCoreApplication>
#include <QtConcurrent>

namespace tollix {

namespace {

constexpr int minimumWindowSide = 50;

QString trimSpacesAndTabs(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

QList<platform::ScreenDisplay> displaysOfTheServer()
{
    return platform::WindowServer().displays();
}

QList<platform::ScreenWindow> windowsOfTheServer()
{
    try {
        return platform::WindowServer().windows();
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace

std::optional<WindowPickController::WindowCandidate>
WindowPickController::WindowCandidate::from(const platform::ScreenWindow &window, qint64 ownPID)
{
    if (!window.isNormal || window.pid == ownPID || window.frame.width() < minimumWindowSide ||
        window.frame.height() < minimumWindowSide)
        return std::nullopt;
    WindowCandidate candidate;
    candidate.windowID = window.id;
    candidate.frame = window.frame;
    candidate.appName = window.className.isEmpty() ? QStringLiteral("App") : window.className;
    candidate.title = trimSpacesAndTabs(window.title);
    return candidate;
}

WindowPickController::WindowPickController(QObject *parent)
    : WindowPickController(std::make_unique<X11PickSurface>(), displaysOfTheServer,
                           windowsOfTheServer, QCoreApplication::applicationPid(), parent)
{}

WindowPickController::WindowPickController(std::unique_ptr<WindowPickSurface> surface,
                                           DisplayLoader displays, WindowLoader windows,
                                           qint64 ownPID, QObject *parent)
    : QObject(parent), m_surface(std::move(surface)), m_loadDisplays(std::move(displays)),
      m_loadWindows(std::move(windows)), m_ownPID(ownPID)
{
    m_refreshTimer.setInterval(refreshInterval);
    connect(&m_refreshTimer, &QTimer::timeout, this, &WindowPickController::refreshCandidates);
}

WindowPickController::~WindowPickController()
{
    if (isPicking())
        m_surface->close();
    if (m_refresh)
        m_refresh->disconnect(this);
}

void WindowPickController::start(Completion completion)
{
    if (isPicking()) {
        if (completion)
            completion(std::nullopt);
        return;
    }
    m_completion = std::move(completion);
    m_screens = m_loadDisplays();
    if (m_screens.isEmpty()) {
        // Nothing to cover and nothing to pick.
        if (auto done = std::exchange(m_completion, {}))
            done(std::nullopt);
        return;
    }
    m_highlights = QList<PickHighlight>(m_screens.size());
    m_candidates.clear();
    QList<QRect> frames;
    for (const auto &screen : std::as_const(m_screens))
        frames.append(screen.frame);
    WindowPickSurface::Handlers handlers;
    handlers.pointerMoved = [this](const QPoint &pointer) { updateHighlight(pointer); };
    handlers.clicked = [this] { finish(true); };
    handlers.escapePressed = [this] { finish(false); };
    m_surface->show(frames, std::move(handlers));
    m_refreshTimer.start();
    refreshCandidates();
    updateHighlight(m_surface->pointerPosition());
}

void WindowPickController::finish(bool commit)
{
    if (!isPicking())
        return;
    m_refreshTimer.stop();
    if (m_refresh) {
        // Its result, when it comes, belongs to no pick.
        m_refresh->disconnect(this);
        m_refresh.release()->deleteLater();
    }
    m_surface->close();
    m_screens.clear();
    m_highlights.clear();
    const std::optional<Target> result = commit ? m_current : std::nullopt;
    m_current.reset();
    if (auto done = std::exchange(m_completion, {}))
        done(result);
}

void WindowPickController::refreshCandidates()
{
    if (m_refresh || !isPicking())
        return;
    m_refresh = std::make_unique<QFutureWatcher<QList<platform::ScreenWindow>>>();
    connect(m_refresh.get(), &QFutureWatcherBase::finished, this,
            &WindowPickController::candidatesLoaded);
    m_refresh->setFuture(QtConcurrent::run(m_loadWindows));
}

void WindowPickController::candidatesLoaded()
{
    // Deleted later: this runs inside the watcher's own signal.
    auto *watcher = m_refresh.release();
    watcher->deleteLater();
    const QList<platform::ScreenWindow> windows = watcher->result();
    QList<WindowCandidate> candidates;
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (const auto candidate = WindowCandidate::from(*it, m_ownPID))
            candidates.append(*candidate);
    }
    m_candidates = candidates;
    updateHighlight(m_surface->pointerPosition());
}

std::optional<WindowPickController::Target> WindowPickController::target(const QPoint &point) const
{
    for (const WindowCandidate &candidate : m_candidates) {
        if (candidate.frame.contains(point))
            return WindowTarget{candidate.windowID, candidate.frame, candidate.appName,
                                candidate.title};
    }
    for (const auto &screen : m_screens) {
        if (screen.frame.contains(point))
            return DisplayTarget{screen.name, screen.frame, screen.name};
    }
    return std::nullopt;
}

QString WindowPickController::label(const Target &target)
{
    if (const auto *display = std::get_if<DisplayTarget>(&target))
        return QStringLiteral("Record display: ") + display->name;
    const auto &window = std::get<WindowTarget>(target);
    if (window.title.isEmpty())
        return window.appName;
    return window.appName + QStringLiteral(" — ") + window.title;
}

void WindowPickController::updateHighlight(const QPoint &pointer)
{
    if (!isPicking())
        return;
    const auto found = target(pointer);
    if (found == m_current)
        return;
    m_current = found;
    for (qsizetype i = 0; i < m_screens.size(); ++i) {
        const PickHighlight highlight = highlightOn(m_screens[i]);
        if (highlight == m_highlights[i])
            continue;
        m_highlights[i] = highlight;
        m_surface->setHighlight(int(i), highlight);
    }
}

PickHighlight WindowPickController::highlightOn(const platform::ScreenDisplay &screen) const
{
    if (!m_current)
        return {};
    const QRect frame = std::visit([](const auto &target) { return target.frame; }, *m_current);
    const QRect part = frame.intersected(screen.frame);
    if (part.width() <= 1 || part.height() <= 1)
        return {};
    PickHighlight highlight;
    highlight.rect = part.translated(-screen.frame.topLeft());
    highlight.label = label(*m_current);
    highlight.isDisplay = std::holds_alternative<DisplayTarget>(*m_current);
    return highlight;
}

} // namespace tollix
