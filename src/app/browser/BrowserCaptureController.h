#pragma once

#include "app/browser/BrowserStartCommand.h"
#include "app/marking/MarkRequest.h"
#include "browser/DomClick.h"
#include "model/CaptureSource.h"
#include "model/InputEvent.h"
#include "model/ObservableProperty.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QUuid>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace tollix {

class ActiveRecording;
class AppSettings;
class BrowserBridge;
struct EnvironmentInfo;
class InputLog;
class LibraryStore;
class MarkupOverlays;
class ProblemsController;

namespace platform {
class Clock;
class ScheduledCall;
class TimerSource;
} // namespace platform

// The browser's part of a recording: starts and stops the bridge with the
// recording, puts what the pages report into the input-event log (console
// messages, errors, requests with their bodies, navigations and the element
// under each click), keeps the model's connection state, asks for a mark
// by itself after a browser error when the user wants it, and checks a
// while after the start that a browser that runs is also connected.
//
// Lives on the main thread with the model that owns it. The bridge's hooks
// run on the bridge's thread: they touch only the thread-safe event log and
// reach everything else through queued calls, and none of them outlives
// this controller's interest (they end silently once it is gone).
class BrowserCaptureController : public QObject
{
    Q_OBJECT

public:
    // A debugging browser answers, with its page count.
    TOLLIX_OBSERVABLE(bool, browserConnected, setBrowserConnected, false)
    TOLLIX_OBSERVABLE(qint64, cdpTabs, setCdpTabs, 0)
    // Host seconds of the last mark a browser error made by itself.
    TOLLIX_OBSERVABLE(double, lastAutoMarkHost, setLastAutoMarkHost, 0)

    struct Services
    {
        BrowserBridge *bridge = nullptr;
        InputLog *input = nullptr;
        const platform::Clock *clock = nullptr;
        platform::TimerSource *timers = nullptr;
        MarkupOverlays *markup = nullptr;
    };

    // Browser names in the lower-cased window class of a clicked
    // application that make its click one a page may have reported.
    static const QStringList &clickedBrowserNames();
    // A page click and a recorded click belong together when their times
    // differ by less than this (seconds).
    static constexpr double clickMatchWindow = 0.6;
    // A page click often arrives before the system click: searched for again
    // after this long (seconds), at most clickSearches times in all.
    static constexpr double clickSearchPause = 0.12;
    static constexpr int clickSearches = 5;
    // Searches waiting at once: a few for each of the clicks a person makes
    // in the time a search goes on.
    static constexpr qsizetype pendingClickSearchLimit = 16;

    // The browser's profile folder lies in the store's root.
    BrowserCaptureController(const ActiveRecording &activeRecording, ProblemsController &problems,
                             const AppSettings &settings, const LibraryStore &store,
                             Services services, QObject *parent = nullptr);
    ~BrowserCaptureController() override;

    // Whether recording source follows the browser: a display always, a
    // window or application only when it is a Chromium-family browser's.
    static bool followsBrowserFor(const CaptureSource &source);

    // With a recording that just started: points the bridge at the recorded
    // window's title and, when the bridge is on and the source can show a
    // browser, starts it on the port setting.
    void startRecording(const CaptureSource &source);
    // With the recording's stop.
    void stopRecording();

    // The browser check a while after a recording started: the browser
    // problem is reported only when the recording of sessionID still runs,
    // should follow a browser, none is connected and a Chromium-family
    // browser runs; otherwise it is cleared.
    void checkConnection(const QUuid &sessionID);

    // The browser and the recorded page's address, into a saved capture's
    // environment, when the bridge is on and knows them.
    void addPageEntries(EnvironmentInfo &environment) const;

    // The profile folder the browser is started with for the bridge, in
    // Tollix's data folder: recent browsers ignore remote debugging on the
    // user's usual profile.
    QString browserProfileFolder() const;
    // The command that opens the browser installed here with the port
    // setting and that profile folder, as the browser problem shows it;
    // none without a Chromium-family browser or without a bridge.
    QFuture<std::optional<BrowserStartCommand>> startCommand() const;
    // Whether a debugging browser answers on the port setting now, recording
    // or not; false without a bridge. Finishes off the main thread.
    QFuture<bool> debuggingEndpointAnswers() const;

    // What the bridge's hooks do, on the main thread (tests call them
    // directly): the count of connected tabs; an error event that may mark
    // a bug; a page click to attach to the recorded click.
    void handleConnectionChanged(int count);
    void autoMarkBrowserError(const InputEvent &event);
    void attachDomClick(const DomClick &click);

    // A note was placed on the screen at point (root coordinates): the
    // page element under it, when the recorded page names one, becomes the
    // note's selector.
    void nameNoteElement(const QPointF &point, const QUuid &noteID);

signals:
    // A browser error asks for a bug to be marked.
    void markRequested(const MarkRequest &request);

private:
    struct Link;

    void installHooks(const CaptureSource &source);
    void reportNotConnected(std::function<bool()> stillWanted);
    void searchRecordedClick(const DomClick &click, int searchesMade);
    std::optional<QUuid> recordedClickNear(double time) const;

    const ActiveRecording &m_activeRecording;
    ProblemsController &m_problems;
    const AppSettings &m_settings;
    const LibraryStore &m_store;
    Services m_services;
    std::shared_ptr<Link> m_link;
    std::deque<std::shared_ptr<platform::ScheduledCall>> m_clickSearches;
};

} // namespace tollix
