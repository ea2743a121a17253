#include "app/browser/BrowserCaptureController.h"

#include "app/browser/BrowserBridge.h"
#include "app/markup/MarkupOverlays.h"
#include "app/problems/FixableProblem.h"
#include "app/problems/ProblemsController.h"
#include "app/recording/ActiveRecording.h"
#include "app/recording/RecordingEngines.h"
#include "capture/AvailableContent.h"
#include "capture/CaptureSources.h"
#include "model/AppLog.h"
#include "model/EnvironmentInfo.h"
#include "platform/clock/Clock.h"
#include "platform/clock/TimerSource.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"

#include <QDir>

#include <mutex>

namespace tollix {

// What the bridge's hooks hold of this controller: cut when it goes, under
// the lock, so a hook on the bridge's thread never reaches a controller, an
// event log or settings that are gone.
struct BrowserCaptureController::Link
{
    std::mutex lock;
    BrowserCaptureController *controller = nullptr;
    InputLog *input = nullptr;
    const AppSettings *settings = nullptr;
};

namespace {

bool isClick(InputEventKind kind)
{
    return kind == InputEventKind::click || kind == InputEventKind::rightClick ||
           kind == InputEventKind::doubleClick;
}

} // namespace

const QStringList &BrowserCaptureController::clickedBrowserNames()
{
    static const QStringList names = {
        QStringLiteral("chrome"), QStringLiteral("chromium"), QStringLiteral("brave"),
        QStringLiteral("edge"),   QStringLiteral("vivaldi"),  QStringLiteral("opera"),
    };
    return names;
}

BrowserCaptureController::BrowserCaptureController(const ActiveRecording &activeRecording,
                                                   ProblemsController &problems,
                                                   const AppSettings &settings,
                                                   const LibraryStore &store, Services services,
                                                   QObject *parent)
    : QObject(parent), m_activeRecording(activeRecording), m_problems(problems),
      m_settings(settings), m_store(store), m_services(services), m_link(std::make_shared<Link>())
{
    m_link->controller = this;
    m_link->input = m_services.input;
    m_link->settings = &m_settings;
}

BrowserCaptureController::~BrowserCaptureController()
{
    {
        const std::lock_guard lock(m_link->lock);
        m_link->controller = nullptr;
        m_link->input = nullptr;
        m_link->settings = nullptr;
    }
    if (m_services.bridge) {
        m_services.bridge->setHooks({});
        m_services.bridge->stop();
    }
}

bool BrowserCaptureController::followsBrowserFor(const CaptureSource &source)
{
    const std::optional<QString> bundle = CaptureSources::bundleIdentifier(source);
    return !bundle || CaptureSources::chromiumBundleIDs().contains(bundle->toLower());
}

void BrowserCaptureController::startRecording(const CaptureSource &source)
{
    if (!m_services.bridge)
        return;
    installHooks(source);
    const AppSettings &settings = m_settings;
    if (settings.browserBridgeEnabled() && followsBrowserFor(source))
        m_services.bridge->start(int(settings.browserDebuggingPort()));
}

void BrowserCaptureController::stopRecording()
{
    m_clickSearches.clear();
    if (m_services.bridge)
        m_services.bridge->stop();
}

void BrowserCaptureController::installHooks(const CaptureSource &source)
{
    CDPDispatcher::Hooks hooks;
    const std::shared_ptr<Link> link = m_link;
    hooks.onEvent = [link](const InputEvent &event) {
        const std::lock_guard lock(link->lock);
        if (!link->controller)
            return;
        if (link->input)
            link->input->append(event);
        if (isBrowserError(event.kind)) {
            BrowserCaptureController *controller = link->controller;
            QMetaObject::invokeMethod(
                controller, [controller, event] { controller->autoMarkBrowserError(event); },
                Qt::QueuedConnection);
        }
    };
    // What a page had before the bridge attached joins the log at its own
    // time; it is no news and marks nothing.
    hooks.onEarlierEvent = [link](const InputEvent &event) {
        const std::lock_guard lock(link->lock);
        if (link->controller && link->input)
            link->input->append(event);
    };
    hooks.onResponseBody = [link](const QUuid &id, const QString &body) {
        const std::lock_guard lock(link->lock);
        // An event that already left the log keeps nothing.
        if (link->controller && link->input)
            link->input->edit(id, [&body](InputEvent &event) { event.responseBody = body; });
    };
    hooks.onDomClick = [link](const DomClick &click) {
        const std::lock_guard lock(link->lock);
        if (BrowserCaptureController *controller = link->controller) {
            QMetaObject::invokeMethod(
                controller, [controller, click] { controller->attachDomClick(click); },
                Qt::QueuedConnection);
        }
    };
    hooks.onConnectionChanged = [link](int count) {
        const std::lock_guard lock(link->lock);
        if (BrowserCaptureController *controller = link->controller) {
            QMetaObject::invokeMethod(
                controller, [controller, count] { controller->handleConnectionChanged(count); },
                Qt::QueuedConnection);
        }
    };
    // Asked on the bridge's thread: works on its own copy of the source and
    // never on the model.
    hooks.recordedTitle = [source] { return AvailableContent::currentWindowTitle(source); };
    hooks.excludedSites = [link] {
        const std::lock_guard lock(link->lock);
        return link->settings ? link->settings->excludedSitesSnapshot() : QStringList();
    };
    m_services.bridge->setHooks(std::move(hooks));
}

void BrowserCaptureController::handleConnectionChanged(int count)
{
    setCdpTabs(count);
    setBrowserConnected(count > 0);
    if (count > 0)
        m_problems.clearProblem(FixableProblem::Key::browser);
}

void BrowserCaptureController::autoMarkBrowserError(const InputEvent &event)
{
    if (!m_settings.autoMarkOnBrowserError())
        return;
    if (m_activeRecording.recordingState() != RecordingState::recording)
        return;
    const double now = m_services.clock->hostTime();
    // Counted from the last mark, not the last error: a steady stream of
    // errors still marks once per cooldown.
    if (!(now - m_lastAutoMarkHost > m_settings.autoMarkCooldownSeconds()))
        return;
    setLastAutoMarkHost(now);
    const QString summary = event.summary();
    AppLog::app().info(QStringLiteral("Auto-marking bug: browser reported %1"), summary);
    MarkRequest request;
    request.browserError = true;
    request.errorSummary = summary;
    emit markRequested(request);
}

void BrowserCaptureController::attachDomClick(const DomClick &click)
{
    searchRecordedClick(click, 0);
}

void BrowserCaptureController::searchRecordedClick(const DomClick &click, int searchesMade)
{
    if (!m_services.input)
        return;
    const std::optional<QUuid> found = recordedClickNear(click.time);
    if (!found) {
        if (searchesMade + 1 >= clickSearches)
            return;
        // The system click may still be on its way from the input tap. The
        // searches wait equally long, so the oldest are over first; past
        // the bound, the oldest that still waits gives way.
        while (!m_clickSearches.empty() && !m_clickSearches.front()->isPending())
            m_clickSearches.pop_front();
        if (qsizetype(m_clickSearches.size()) >= pendingClickSearchLimit)
            m_clickSearches.pop_front();
        QPointer<BrowserCaptureController> self(this);
        m_clickSearches.push_back(
            m_services.timers->schedule(clickSearchPause, [self, click, searchesMade] {
                if (self)
                    self->searchRecordedClick(click, searchesMade + 1);
            }));
        return;
    }
    const ElementHit element = click.element;
    m_services.input->edit(*found, [&element](InputEvent &event) {
        event.domSelector = element.selector;
        event.domTag = element.tag;
        if (element.text && !element.text->isEmpty())
            event.domText = element.text;
    });
}

std::optional<QUuid> BrowserCaptureController::recordedClickNear(double time) const
{
    const QList<InputEvent> events =
        m_services.input->eventsBetween(time - clickMatchWindow, time + clickMatchWindow);
    for (auto event = events.crbegin(); event != events.crend(); ++event) {
        if (!isClick(event->kind) || event->domSelector ||
            !(std::abs(event->time - time) < clickMatchWindow) || !event->bundleID)
            continue;
        const QString bundle = event->bundleID->toLower();
        for (const QString &name : clickedBrowserNames()) {
            if (bundle.contains(name))
                return event->id;
        }
    }
    return std::nullopt;
}

void BrowserCaptureController::nameNoteElement(const QPointF &point, const QUuid &noteID)
{
    if (!m_services.bridge || !m_services.markup)
        return;
    QPointer<BrowserCaptureController> self(this);
    m_services.bridge->resolveElement(point.x(), point.y())
        .then(this, [self, noteID](const std::optional<ElementHit> &hit) {
            if (self && hit && hit->selector && !hit->selector->isEmpty())
                self->m_services.markup->setNoteSelector(noteID, *hit->selector);
        });
}

void BrowserCaptureController::checkConnection(const QUuid &sessionID)
{
    const auto stillWanted = [this, sessionID] {
        const std::optional<CaptureSource> &source = m_activeRecording.activeSource();
        return m_activeRecording.recordingState() == RecordingState::recording &&
               m_activeRecording.activeSessionID() == sessionID &&
               m_settings.browserBridgeEnabled() && source && followsBrowserFor(*source) &&
               !m_browserConnected;
    };
    if (!stillWanted() || !m_services.bridge) {
        m_problems.clearProblem(FixableProblem::Key::browser);
        return;
    }
    QPointer<BrowserCaptureController> self(this);
    m_services.bridge->chromiumBrowserRunning().then(this, [self, stillWanted](bool running) {
        if (!self)
            return;
        // The answer comes later: the recording or the connection may have
        // changed meanwhile.
        if (running && stillWanted())
            self->reportNotConnected(stillWanted);
        else
            self->m_problems.clearProblem(FixableProblem::Key::browser);
    });
}

void BrowserCaptureController::reportNotConnected(std::function<bool()> stillWanted)
{
    QPointer<BrowserCaptureController> self(this);
    m_services.bridge->installedBrowser().then(
        this, [self, stillWanted](const std::optional<DebuggingBrowser> &browser) {
            if (!self || !stillWanted())
                return;
            const int port = int(self->m_settings.browserDebuggingPort());
            self->m_problems.reportProblem(
                FixableProblem::browserNotConnected(browser, port, self->browserProfileFolder()),
                true, 10);
        });
}

QString BrowserCaptureController::browserProfileFolder() const
{
    return QDir(m_store.root()).filePath(QStringLiteral("browser-profile"));
}

QFuture<std::optional<BrowserStartCommand>> BrowserCaptureController::startCommand() const
{
    if (!m_services.bridge)
        return QtFuture::makeReadyFuture(std::optional<BrowserStartCommand>());
    const int port = int(m_settings.browserDebuggingPort());
    return m_services.bridge->installedBrowser().then(
        [port, profile = browserProfileFolder()](
            const std::optional<DebuggingBrowser> &browser) -> std::optional<BrowserStartCommand> {
            if (!browser)
                return std::nullopt;
            return BrowserStartCommand{browser->name, browser->command(port, profile)};
        });
}

QFuture<bool> BrowserCaptureController::debuggingEndpointAnswers() const
{
    if (!m_services.bridge)
        return QtFuture::makeReadyFuture(false);
    return m_services.bridge->debuggingEndpointAnswers(int(m_settings.browserDebuggingPort()));
}

void BrowserCaptureController::addPageEntries(EnvironmentInfo &environment) const
{
    if (!m_services.bridge || !m_settings.browserBridgeEnabled())
        return;
    if (const std::optional<QString> version = m_services.bridge->browserVersion())
        environment.setValue(version, QStringLiteral("browser"));
    if (const std::optional<QString> url = m_services.bridge->lastURL())
        environment.setValue(url, QStringLiteral("page_url"));
}

} // namespace tollix
