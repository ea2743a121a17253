#pragma once

#include "app/problems/FixableProblem.h"
#include "input/RecordingState.h"
#include "model/BugCapture.h"
#include "model/Project.h"
#include "model/Session.h"
#include "model/SettingsTab.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace tollix {

class AppSettings;
class DetailPort;

// What the Bugs window and its columns ask of the model: the library's
// projects, sessions and captures, the shared selection, the recording's
// state and controls, the problems shown as banners and the footer's chips.
// The capture detail the window hosts talks through a port of its own,
// which this one hands on. Main thread.
class BugsPort : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The one settings object: the hot key, the buffer and the analysis
    // provider the columns describe.
    virtual AppSettings &settings() const = 0;
    // The detail's port; it hears of changed captures after this one, so
    // the window replaces a gone capture's detail before that detail does.
    virtual DetailPort &detail() = 0;

    // The library.
    virtual QList<Project> projects() const = 0;
    virtual std::optional<Project> projectWithID(const std::optional<QUuid> &id) const = 0;
    // The project new recordings go to.
    virtual std::optional<Project> activeProject() const = 0;
    virtual void setActiveProjectID(const std::optional<QUuid> &id) = 0;
    virtual std::optional<Project> projectForSession(const Session &session) const = 0;
    virtual std::optional<Session> session(const QUuid &id) const = 0;
    virtual QList<BugCapture> bugs() const = 0;
    virtual std::optional<BugCapture> bug(const QUuid &id) const = 0;
    // The capture with id as bugs() holds it; null when there is none.
    virtual const BugCapture *bugInPlace(const QUuid &id) const = 0;
    // Positions in bugs() of the project's captures the list shows.
    virtual QList<qsizetype> visibleBugPositionsInProject(const QUuid &projectID) const = 0;
    // How many captures the list shows for each project.
    virtual QHash<QUuid, qsizetype> visibleBugCountsByProject() const = 0;
    virtual std::optional<QString> thumbnailPath(const BugCapture &capture) const = 0;

    // What the user does with them.
    virtual void renameProject(const QUuid &id, const QString &name) = 0;
    virtual void deleteProject(const QUuid &id) = 0;
    virtual void openNewProjectWindow() = 0;
    virtual void deleteBug(const QUuid &id) = 0;
    virtual void reanalyze(const QUuid &id) = 0;
    virtual void revealInFinder(const QUuid &id) = 0;
    // Selects the capture, its session and its session's project.
    virtual void selectBug(const BugCapture &capture) = 0;
    // Shows the capture in the Bugs window.
    virtual void revealBug(const BugCapture &capture) = 0;
    virtual void setSettingsTab(SettingsTab tab) = 0;

    // The selection every view of the library shares.
    virtual std::optional<QUuid> selectedProjectID() const = 0;
    virtual void setSelectedProjectID(const std::optional<QUuid> &id) = 0;
    virtual std::optional<QUuid> selectedBugID() const = 0;
    virtual void setSelectedBugID(const std::optional<QUuid> &id) = 0;
    virtual bool cinemaMode() const = 0;

    // The recording.
    virtual RecordingState recordingState() const = 0;
    // The name of what is recorded; none without a recording source.
    virtual std::optional<QString> activeSourceName() const = 0;
    virtual std::optional<QUuid> activeSessionID() const = 0;
    // The project of the running recording; none without one.
    virtual std::optional<QUuid> recordingProjectID() const = 0;
    virtual double bufferedSeconds() const = 0;
    virtual std::optional<QString> lastError() const = 0;
    virtual void markBug() = 0;
    virtual void stopRecording() = 0;

    // The problems and the footer's chips.
    // One per key, in the keys' order.
    virtual QMap<FixableProblem::Key, FixableProblem> problems() const = 0;
    virtual void clearProblem(FixableProblem::Key key) = 0;
    virtual void openProblemPlace(const FixableProblem::Place &place) = 0;
    virtual bool screenRecordingAllowed() const = 0;
    virtual void refreshPermissions() = 0;
    virtual bool browserConnected() const = 0;

signals:
    void projectsChanged();
    void activeProjectIDChanged();
    void sessionsChanged();
    void bugsChanged();
    void selectedProjectIDChanged();
    void selectedBugIDChanged();
    void cinemaModeChanged();
    void recordingStateChanged();
    void activeSourceChanged();
    void activeSessionIDChanged();
    void bufferedSecondsChanged();
    void lastErrorChanged();
    void problemsChanged();
    void permissionStatusChanged();
    void browserConnectedChanged();
    void aiCredentialsChanged();
};

} // namespace tollix
