#pragma once

#include "model/CaptureSummary.h"
#include "model/ObservableProperty.h"
#include "model/Session.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace tollix {

class ActiveRecording;
class AppWindows;
class CaptureLibrary;
class LibraryStore;

// The library as the bug list, the project sidebar and the panels read it:
// sessions and captures by project, the captures a user sees (without those
// whose analysis found nothing to report), where a capture's thumbnail lies,
// and the Bugs window's selection and showing a capture. Main thread.
//
// The position reads take the captures where the library holds them rather
// than copying the records: a library may hold thousands. A position or
// pointer stays good until the captures next change (bugsChanged, or
// bugProgressChanged for a progress text); a view
// that keeps them longer keeps its own copy of the captures, which shares
// the storage.
class BugListController : public QObject
{
    Q_OBJECT

public:
    // Without windows, a capture is always shown in the Bugs window. A
    // deleted capture leaves the selection.
    BugListController(const CaptureLibrary &library, const ActiveRecording &activeRecording,
                      const LibraryStore &store, AppWindows *windows, QObject *parent = nullptr);

    // The project's sessions in library order; the first project also holds
    // the sessions of no project or of a deleted one.
    QList<Session> sessionsInProject(const QUuid &projectID) const;
    // The ids of the project's sessions, as above.
    QSet<QUuid> sessionIDsInProject(const QUuid &projectID) const;
    // The project whose lists hold each session's captures, as above; empty
    // without projects.
    QHash<QUuid, QUuid> projectOfEachSession() const;
    QList<CaptureSummary> bugsInProject(const QUuid &projectID) const;
    // Whether lists show the capture: not one whose analysis found nothing
    // to report.
    static bool isVisible(const CaptureSummary &capture);
    QList<CaptureSummary> visibleBugs() const;
    QList<CaptureSummary> visibleBugsInProject(const QUuid &projectID) const;
    // The positions in the library's captures of the project's visible ones,
    // in library order.
    QList<qsizetype> visibleBugPositionsInProject(const QUuid &projectID) const;
    // The number of visible captures of each project that has any, counted
    // in one pass.
    QHash<QUuid, qsizetype> visibleBugCountsByProject() const;
    QList<CaptureSummary> savedForLaterBugsInProject(const std::optional<QUuid> &projectID) const;

    // The project the running recording belongs to: its session's project,
    // else the first project when the session names none or a gone one.
    // None while nothing records or the session is unknown.
    std::optional<QUuid> recordingProjectID() const;
    // The capture's thumbnail file; none when its session is unknown or it
    // has no thumbnail.
    std::optional<QString> thumbnailPath(const CaptureSummary &capture) const;
    // Free bytes for the user on the library's volume; none when unreadable.
    std::optional<qint64> availableDiskSpace() const;

    // Selects the capture, its session and its session's project in the
    // Bugs window.
    template<class Capture> void selectBug(const Capture &capture)
    {
        selectBug(capture.sessionID, capture.id);
    }
    void selectBug(const QUuid &sessionID, const QUuid &id);

    // The Bugs window's selection.
    TOLLIX_OBSERVABLE(std::optional<QUuid>, selectedSessionID, setSelectedSessionID)
    TOLLIX_OBSERVABLE(std::optional<QUuid>, selectedProjectID, setSelectedProjectID)
    TOLLIX_OBSERVABLE(std::optional<QUuid>, selectedBugID, setSelectedBugID)

signals:
    // Showing a capture asks for the Bugs window when no Latest panel shows it.
    void bugsWindowRequested();

public:
    // Shows the capture in the Latest panel, or else in the Bugs window.
    void revealBug(const CaptureSummary &capture);

private:
    void forgetDeletedBug(const QUuid &id);

    const CaptureLibrary &m_library;
    const ActiveRecording &m_activeRecording;
    const LibraryStore &m_store;
    AppWindows *m_windows;
};

} // namespace tollix
