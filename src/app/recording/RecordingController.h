#pragma once

#include "capture/AvailableContent.h"
#include "model/CaptureSource.h"
#include "model/NewProjectChoices.h"
#include "model/ObservableProperty.h"
#include "model/Project.h"
#include "model/Session.h"
#include "platform/clock/TimedCalls.h"

#include <QFuture>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

class ActiveRecording;
class AppSettings;
class BrowserCaptureController;
class BugListController;
class CaptureEngines;
class CaptureLibrary;
class HotKeyRegistry;
class InputLog;
class LibraryHealthController;
class LibraryStore;
class MarkingController;
class MarkupController;
class NarrationController;
class PermissionProbe;
class PermissionsController;
class ProblemsController;
class RecordingEngine;
class SegmentStore;
class ToastSink;
class VoiceNoteController;
struct Toast;

namespace platform {
class Clock;
class ScheduledCall;
class TimerSource;
} // namespace platform

// The rolling screen recording: choosing what to record (the screen's
// lists, a project's remembered source, pointing at a window), starting
// and stopping it with the input log beside it, its running times, and the
// fake recording that shows the recording's interface without recording.
// The recording's state, session and source are kept in ActiveRecording,
// which every feature reads and only this controller writes. Main thread.
class RecordingController : public QObject
{
    Q_OBJECT

public:
    // Any of them may be null: that part is not there (nothing can be
    // recorded without capture).
    struct Services
    {
        CaptureEngines *capture = nullptr;
        InputLog *input = nullptr;
        PermissionProbe *permissions = nullptr;
        HotKeyRegistry *hotKeys = nullptr;
        ToastSink *toasts = nullptr;
    };

    // The features that run beside a recording, started and put away with
    // it, and those it reads.
    struct Features
    {
        LibraryHealthController &libraryHealth;
        PermissionsController &permissions;
        // Shows a new recording's session.
        BugListController &bugList;
        VoiceNoteController &voiceNotes;
        BrowserCaptureController &browserCapture;
        MarkupController &markup;
        NarrationController &narration;
        // Counts the captures still being saved.
        MarkingController &marking;
    };

    RecordingController(CaptureLibrary &library, ActiveRecording &activeRecording,
                        ProblemsController &problems, Features features, AppSettings &settings,
                        Services services, platform::TimerSource &timers,
                        const platform::Clock &clock, QObject *parent = nullptr);
    ~RecordingController() override;

    // The longest a stop waits for captures still being saved; captures
    // still saving then are marked failed.
    static constexpr double pendingCaptureWaitLimit = 90.0;

    // Host-clock seconds at which the running recording started.
    TOLLIX_OBSERVABLE(std::optional<double>, recordingStartHost, setRecordingStartHost)
    TOLLIX_OBSERVABLE(double, bufferedSeconds, setBufferedSeconds, 0)
    TOLLIX_OBSERVABLE(double, recordedElapsedSeconds, setRecordedElapsedSeconds, 0)
    // The last recording error, shown to the user.
    TOLLIX_OBSERVABLE(std::optional<QString>, lastError, setLastError)
    TOLLIX_OBSERVABLE(bool, inputLoggingActive, setInputLoggingActive, false)
    TOLLIX_OBSERVABLE(bool, inputTapInstalled, setInputTapInstalled, false)

public:
    // Starts a rolling recording of source. Refused while the last one is
    // still being saved; every failure is shown and leaves the recording
    // idle. Without cached lists it reads them off the main thread first.
    // While the library loads, it waits for the library.
    void startRecording(const CaptureSource &source);
    // Whether the library is being loaded at start-up. Once it is in, the
    // starts that waited for it run, in the order they were asked for.
    void setLibraryLoading(bool loading);
    // Records the active project's remembered source; asks for a source
    // when there is none or it is not on screen now. Nothing unless idle.
    // The lists are read off the main thread; a second request while they
    // are read is dropped.
    void startRecordingWithProjectSource();
    // Lets the user point at a window or display, then records it. Refused
    // while the last recording is busy; one pick at a time.
    QCoro::Task<void> startRecordingByPointing();
    // Whether the picker is on screen.
    bool isPickingSource() const { return m_windowPick; }
    // Takes down the running recording, waits (bounded) for the captures
    // being saved, clears the buffer and closes the session. Nothing unless
    // a recording runs.
    QCoro::Task<void> stopRecording();
    // The quit's share: stops a running recording, then waits until the
    // recording is idle with nothing being saved, or until deadline (host
    // seconds), also when the stop itself is still waiting.
    QCoro::Task<void> stopForQuit(double deadline);
    // The recording's interface without recording anything. Only when idle
    // with nothing being saved.
    void startFakeRecording();
    void stopFakeRecording();

    // Keeps the elapsed and buffered times current; once a second.
    void bufferTick();
    // The screen stream ended by itself while recording: says why and stops.
    void handleStreamStopped(const std::optional<QString> &reason);
    // The checks run a little after a start, for that session's recording.
    void checkInputCapture(const QUuid &sessionID);
    void checkBrowserConnection(const QUuid &sessionID);

    // What one listing of the recordable content gave: the lists, or why
    // they could not be read.
    struct ContentListing
    {
        std::optional<AvailableContent> content;
        QString error;
    };
    // Reads what can be recorded on a worker thread, so a slow X server
    // never holds up the windows; back on the main thread it caches the
    // lists as loadAvailableContent does and calls done, unless context is
    // gone by then.
    void listAvailableContent(QObject *context, std::function<void(const ContentListing &)> done);
    // Loads and caches what can be recorded, then re-reads the permissions.
    // Throws when it cannot be read; the cache keeps its value then.
    AvailableContent loadAvailableContent();
    // What a new project can record, by kind (SourceChoices). Never fails:
    // what cannot be read leaves its list empty, except the displays, which
    // then come from the screens Qt knows.
    QMap<RecordingSourceKind, QList<RecordingSourceOption>>
    loadCaptureSourceChoices(const QList<BrowserTab> &tabs = {});
    // Whether the screen can be recorded at all; true when nothing can tell.
    bool screenRecordingPermitted() const;
    // What the user is told when the screen cannot be recorded.
    QString screenRecordingMissingText() const;

    // The active project; without one, a new "My Project", made active and saved.
    Project recordingProject(const QString &sourceDescription);
    // How far back input events must be kept: 5 s before the oldest segment.
    static std::optional<double> retentionFloor(const SegmentStore &store);
    // The recording's name for the user: a display's or application's name,
    // a window's title.
    static QString displayName(const CaptureSource &source);
    // Where the desktop asks what to share (a Wayland session), every
    // start records its screen share: the source the model keeps for it,
    // and how it is named.
    bool desktopChoosesSource() const;
    static CaptureSource screenShareSource();
    static QString screenShareLabel();

signals:
    // The user is to choose what to record.
    void sourcePickerRequested();

private:
    // stopRecording, its waits ending at deadline when one is given, else
    // pendingCaptureWaitLimit after the voice note is done.
    QCoro::Task<void> stopRecordingBy(std::optional<double> deadline);
    // Deletes the buffer's segments, and once stopped finished, what the
    // stop filed after.
    void clearSegments(RecordingEngine &recorder, const QFuture<void> &stopped);
    void failStart(const QString &description, bool permissionDenied);
    // Where every recording ends, stopped, fake or failed: idle, nothing left.
    void resetRecordingToIdle();
    void scheduleBufferTick();
    void scheduleStartChecks(const QUuid &sessionID);
    // Puts the new session first in the library, as the recording's and the
    // one the bug list shows.
    void addSession(const Session &session);
    // Closes the recording's session with the stop's time.
    void closeActiveSession();
    // The browser lets go of the recording, shown disconnected.
    void stopBrowserCapture();
    // Puts away the frozen picture, the drawing overlay and talk to capture.
    void putAwayRecordingTools();
    void showStillFinishingToast();
    void showToast(const Toast &toast);
    double hostTime() const;

    CaptureLibrary &m_library;
    ActiveRecording &m_activeRecording;
    ProblemsController &m_problems;
    Features m_features;
    const LibraryStore &m_store;
    AppSettings &m_settings;
    Services m_services;
    platform::TimerSource &m_timers;
    const platform::Clock &m_clock;
    std::shared_ptr<platform::ScheduledCall> m_bufferTimer;
    platform::TimedCalls m_delays{m_timers};
    bool m_windowPick = false;
    // A recording start is waiting for the screen's lists; other start
    // requests meanwhile are dropped, so a double press starts one recording.
    bool m_startListing = false;
    bool m_libraryLoading = false;
    // The sources of the starts asked for while the library loads.
    QList<CaptureSource> m_startsAfterLoad;
};

} // namespace tollix
