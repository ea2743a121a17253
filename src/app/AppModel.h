#pragma once

#include "app/AppServices.h"
#include "app/library/CaptureLibrary.h"
#include "app/problems/FixableProblem.h"
#include "app/recording/ActiveRecording.h"
#include "input/RecordingState.h"
#include "model/BugCapture.h"
#include "model/CaptureSource.h"
#include "model/CaptureSummary.h"
#include "model/ObservableProperty.h"
#include "model/Project.h"
#include "model/Session.h"
#include "model/SettingsTab.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <stop_token>

template<class T> class QFutureWatcher;

namespace tollix {

class AppSettings;
class LibraryStore;
struct LibraryContents;
struct Toast;
class Toasts;

// The feature controllers.
class ActiveRecording;
class AgentScanController;
class AnalysisController;
class AnalysisRunController;
class BrowserCaptureController;
class CaptureEventsController;
class BugEditsController;
class BugFilesController;
class BugListController;
class CaptureLibrary;
class FilingController;
class HandoffController;
class HotKeysController;
class LibraryHealthController;
class MarkingController;
class MarkupController;
class NarrationController;
class PermissionsController;
class ProblemsController;
class ProjectsController;
class RecordingController;
class RecoveryController;
class SavedCapturesController;
class TrayStatusController;
class VoiceNoteController;

// The one model of the application: the library in memory (sessions,
// captures, projects), everything the windows, panels and the tray show,
// and the operations that change them. Lives on the main thread, where
// every operation runs; slow work runs elsewhere and comes back there.
//
// Every observable field has a getter, a setter and a change signal; a
// setter that writes an equal value emits nothing. Operations that change a
// list or map in place (replacing one capture, storing a problem) emit even
// when the content ends up the same.
//
// Everything that reaches the screen, the keyboard, the system's
// facilities or an AI service goes through the collaborators of Services,
// which tests replace with fakes.
class AppModel : public QObject
{
    Q_OBJECT

public:
    // The collaborators (AppServices.h).
    using Services = AppServices;

    // With deferLibraryLoad, restores only the active project from the
    // settings; start-up loads the library later. Without it, loads the
    // library now, on this thread.
    AppModel(AppSettings &settings, const LibraryStore &store, Services services,
             bool deferLibraryLoad = true, QObject *parent = nullptr);
    ~AppModel() override;

    AppSettings &settings() const { return m_settings; }
    // The browser's part of recording.
    BrowserCaptureController &browserCapture() const;
    ProblemsController &fixableProblems() const;
    // Unreadable files, a newer library, a damaged settings file.
    LibraryHealthController &libraryHealth() const;
    const LibraryStore &store() const { return m_store; }

    // The feature controllers, made with the model and living as long as it.
    AgentScanController &agentScan() const;
    HandoffController &handoff() const;
    VoiceNoteController &voiceNotes() const;
    NarrationController &narration() const;
    AnalysisController &analysis() const;
    // Filing captures as tracker issues, and the tracker connections.
    FilingController &filing() const;
    MarkupController &markup() const;
    MarkingController &marking() const;
    // The capture and tool-wheel hot keys.
    HotKeysController &hotKeys() const;
    // The mark pulse the tray shows.
    TrayStatusController &trayStatus() const;
    // The rolling recording: starting, stopping, the source and its lists.
    RecordingController &recording() const;
    // A capture's files: voice note, evidence, trim, bundle, GitHub filing.
    BugFilesController &bugFiles() const;
    // The saved-capture panel's state, its choices, dictation and separating.
    SavedCapturesController &savedCaptures() const;
    AnalysisRunController &analysisRuns() const;
    // What an abrupt end left behind, repaired at start-up.
    RecoveryController &recovery() const;
    // The library by project as the bug list and panels read it; showing a
    // capture.
    BugListController &bugList() const;
    // The captures' input events held while views show them.
    CaptureEventsController &captureEvents() const;
    // The editors' writes of a capture, saved after a pause in typing.
    BugEditsController &bugEdits() const;
    // Whether each permission's facility works, as last read.
    PermissionsController &permissions() const;

    // The projects' edits, deleting one and their muted errors.
    ProjectsController &projectsController() const;

    // The library in memory: sessions, captures, projects and their writes.
    CaptureLibrary &library() const;
    // What is being recorded now.
    ActiveRecording &activeRecording() const;

    // The capture player fills its window.
    TOLLIX_OBSERVABLE(bool, cinemaMode, setCinemaMode, false)
    // Captures the review bar has already shown.
    TOLLIX_OBSERVABLE(QSet<QUuid>, notchSeenBugIDs, setNotchSeenBugIDs)
    TOLLIX_OBSERVABLE(SettingsTab, settingsTab, setSettingsTab, SettingsTab::recording)
    TOLLIX_OBSERVABLE(bool, libraryLoaded, setLibraryLoaded, false)
    TOLLIX_OBSERVABLE(bool, hasStartedUp, setHasStartedUp, false)

    // --- Start-up (AppModel_startUp.cpp)

    // Loads the library in the background, then repairs what an abrupt end
    // left behind, reads the permissions, registers the hot keys, checks the
    // analysis agent and queues interrupted analyses again. Only the first
    // call does anything.
    void startUp();
    // Puts a loaded library into the model.
    void applyLoadedLibrary(const QList<Session> &sessions, const QList<CaptureSummary> &captures,
                            const QList<Project> &projects);
    // The repairs and checks that follow a loaded library.
    void finishStartUp();
    // Whether the start-up load is running.
    bool isLoadingLibrary() const { return m_libraryLoad != nullptr; }

    // --- Problems (the list and its rules: fixableProblems())

    // The fix of a problem: a system place checks the permissions again; a
    // project place makes its project active (when it exists) and opens the
    // project window at the section.
    void openProblemPlace(const FixableProblem::Place &place);
    // Where a capture's analysis is set up: the analysis section of its
    // session's project.
    FixableProblem::Place analysisSettingsPlace(const BugCapture &capture) const;

    // --- Menu bar (AppModel_menuBar.cpp)

    // Brings the Bugs window to the front (bugsWindowRequested).
    void openBugsWindow();
    // Asks the shell for the new-project window (newProjectWindowRequested).
    void openNewProjectWindow();

    Q_SIGNAL void sourcePickerRequested();
    Q_SIGNAL void bugsWindowRequested();
    Q_SIGNAL void newProjectWindowRequested();

    // --- Quitting (AppModel_quit.cpp)

    // How long a quit waits, from its start, for the recording to stop and
    // the captures being saved; then it goes on without them.
    static constexpr double quitWaitLimit = 90.0;

    // Before the application ends: cancels the running analysis (its capture
    // stays resumable), stops a running recording, waits (bounded) until
    // nothing is being saved, then writes the deferred saves.
    QCoro::Task<void> prepareForQuit();
    // Writes at once every capture whose save after an edit is still
    // waiting, and whatever a full disk held back.
    void flushPendingSaves();

private:
    void showToast(const Toast &toast);
    Toasts toasts() const;
    void playSound(const QString &name);
    double hostTime() const;
    QDateTime now() const;

    void loadLibraryInBackground();
    void loadLibraryNow();
    // Takes a deleted capture out of the review bar's seen captures; the
    // features forget it themselves.
    void forgetDeletedBug(const QUuid &id);

    AppSettings &m_settings;
    const LibraryStore &m_store;
    Services m_services;
    // The feature controllers, in the order they are made (AppModel.cpp)
    // and let go in the reverse.
    struct Features;
    std::unique_ptr<Features> m_features;

    QFutureWatcher<LibraryContents> *m_libraryLoad = nullptr;
    std::stop_source m_libraryLoadStop;
};

} // namespace tollix
