#pragma once

#include "model/BugCapture.h"
#include "model/CaptureSummary.h"
#include "model/ObservableProperty.h"
#include "model/Project.h"
#include "model/Session.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

class AppSettings;
class LibraryStore;
class ProblemsController;

namespace platform {
class Clock;
class ScheduledCall;
class TimerSource;
} // namespace platform

// The library in memory, as every feature shares it: the recording
// sessions, the captures and the projects with the active one, their
// lookups, their writes, and the writes a full disk held back (kept, tried
// again every unsavedRetrySeconds, with the next write and at quit). A
// failed write becomes the library problem. Main thread.
//
// Lists that change in place (a capture replaced, one removed) signal even
// when the content ends up the same.
class CaptureLibrary : public QObject
{
    Q_OBJECT

public:
    CaptureLibrary(const LibraryStore &store, AppSettings &settings, ProblemsController &problems,
                   platform::TimerSource &timers, const platform::Clock &clock,
                   QObject *parent = nullptr);
    ~CaptureLibrary() override;

    const LibraryStore &store() const { return m_store; }

    // --- Sessions

    // The recording sessions, newest first as loaded.
    TOLLIX_OBSERVABLE(QList<Session>, sessions, setSessions)
    std::optional<Session> session(const QUuid &id) const;
    // Puts a new session first; its file is the recording's to write.
    void addSession(const Session &session);
    // Replaces the session with the same id and writes its session.json; a
    // failed write leaves it in memory for the session's next write.
    void replaceSession(const Session &session);
    // Writes session.json; a failed write is kept for a later try and, with
    // reportFailure, shown as the library problem.
    void writeSessionFile(const Session &session, bool reportFailure);
    // Moves the sessions of project from into project to and writes each;
    // one whose write fails is kept for a later try. Gives the last
    // failure's description.
    std::optional<QString> moveSessions(const QUuid &from, const QUuid &to);

    // --- Captures

    // Every capture of the library as the list keeps it (CaptureSummary):
    // enough for a list, a count or a search.
    TOLLIX_OBSERVABLE(QList<CaptureSummary>, bugs, setBugs)
    // The list made from whole captures.
    void setWholeBugs(const QList<BugCapture> &captures);
    // The whole capture.
    std::optional<BugCapture> bug(const QUuid &id) const;
    // A copy of the capture as bugs() holds it.
    std::optional<CaptureSummary> bugSummary(const QUuid &id) const;
    // The capture with id as bugs() holds it (good until bugsChanged or
    // bugProgressChanged); null when there is none.
    const CaptureSummary *bugInPlace(const QUuid &id) const;
    // The capture's folder; none when its session is unknown.
    std::optional<QString> bugFolderURL(const CaptureSummary &capture) const;
    std::optional<QString> bugFolderURL(const BugCapture &capture) const;
    // The project of the capture's session.
    std::optional<Project> projectOf(const QUuid &sessionID) const;
    // Adds a capture to the list, after those taken at its time or before
    // (the order the library loads in); writing it is the caller's.
    void addBug(const BugCapture &capture);
    // Writes bug.json of capture as given; a failure becomes the library
    // problem.
    void saveBug(const BugCapture &capture);
    // Replaces the capture with the same id and writes it; nothing for an
    // unknown id.
    void updateBug(const BugCapture &capture);
    // Replaces the capture with the same id in memory only.
    void storeBugInPlace(const BugCapture &capture);
    // Shows text as the progress of the capture's running analysis, in
    // memory only: a progress line changes many times a second while a
    // provider streams, and bug.json keeps what was last written. Signals
    // bugProgressChanged alone, and nothing for a text already shown or a
    // capture that is not being analysed; gives whether it changed.
    bool setAnalysisProgress(const QUuid &id, const QString &text);
    // Sets the status; a failure is also recorded in the analysis record.
    void setBugStatus(const QUuid &id, const BugStatus &status);
    // The MCP tools' write of a capture: replaces and saves it; returns why
    // the save failed (also shown as the library problem), or nothing.
    std::optional<QString> updateBugForAgent(const BugCapture &capture);
    // Removes the capture's folder, then the capture from the list, and
    // signals bugDeleted. When the folder cannot be removed the capture
    // stays and the library problem is shown; gives whether it went.
    bool deleteBug(const QUuid &id);

    // --- Projects

    // Every project, as kept in projects.json.
    TOLLIX_OBSERVABLE(QList<Project>, projects, setProjects)
    // The project new recordings and captures belong to.
    const std::optional<QUuid> &activeProjectID() const { return m_activeProjectID; }
    // Sets the field and writes the id's upper-case text (empty for none)
    // to the setting, also when the value is unchanged.
    void setActiveProjectID(const std::optional<QUuid> &value);
    std::optional<Project> projectWithID(const std::optional<QUuid> &id) const;
    // The session's project; a session without one, or whose project was
    // deleted, belongs to the first project.
    std::optional<Project> projectForSession(const Session &session) const;
    // The active project, else the first, else none.
    std::optional<Project> activeProject() const;
    // Changes one project and stores the project list: the one way to edit
    // a project. Gives the project as changed; none when there is no such
    // project, and nothing is stored then.
    std::optional<Project> editProject(const QUuid &id,
                                       const std::function<void(Project &)> &change);
    // Writes projects.json; a failure becomes the library problem and the
    // list is written again later.
    void saveProjects();

    // --- Writes held back

    // Captures whose newest state is only in memory: its write failed.
    const QSet<QUuid> &unsavedBugIDs() const { return m_unsavedBugIDs; }
    static constexpr double unsavedRetrySeconds = 5;
    // A session whose session.json could not be written: tried again later.
    void keepSessionUnsaved(const QUuid &id);
    void scheduleUnsavedRetry();
    // Writes everything that is unsaved again; true when nothing is left.
    bool retryUnsavedWrites();

signals:
    void activeProjectIDChanged();
    // A capture and its folder are gone.
    void bugDeleted(const QUuid &id);
    // Only the progress text of the capture's running analysis changed.
    void bugProgressChanged(const QUuid &id);
    // Comes just before bugsChanged when that change added, replaced or
    // removed this capture alone: every other capture is as it was, so a
    // list of them need look at this one only.
    void oneBugChanged(const QUuid &id);
    // Come just before that oneBugChanged and say where the capture stands
    // in bugs(), so that a list holding positions need not look for it:
    // added at position (those from there on moved one place on), replaced
    // at position (none moved), or removed from position (those after it
    // moved one place back).
    void oneBugAdded(const QUuid &id, qsizetype position);
    void oneBugReplaced(const QUuid &id, qsizetype position);
    void oneBugRemoved(const QUuid &id, qsizetype position);

private:
    // Where bugs() holds the capture; -1 when it holds none.
    qsizetype positionOf(const QUuid &id) const;
    // Writes one capture's bug.json; on failure keeps it unsaved and gives
    // why in error.
    bool writeBug(const BugCapture &capture, QString *error);
    // Writes projects.json again when an earlier write failed; gives
    // whether nothing is left unsaved.
    bool retryUnsavedProjects();

    const LibraryStore &m_store;
    AppSettings &m_settings;
    ProblemsController &m_problems;
    platform::TimerSource &m_timers;
    const platform::Clock &m_clock;
    std::optional<QUuid> m_activeProjectID;
    QSet<QUuid> m_unsavedBugIDs;
    QSet<QUuid> m_unsavedSessionIDs;
    bool m_projectsUnsaved = false;
    // Cancelled with the library.
    std::shared_ptr<platform::ScheduledCall> m_unsavedRetry;
};

} // namespace tollix
