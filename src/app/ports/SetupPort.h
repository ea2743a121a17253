#pragma once

#include "input/PermissionKind.h"
#include "model/IssueProvider.h"
#include "model/NewProjectChoices.h"
#include "model/Project.h"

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

class AppSettings;
class TrackerClient;

// What the setup window and the new-project window ask of the model: the
// settings, the projects and making one, the permissions, the sources a
// project can record, and the trackers' connections. Main thread.
class SetupPort : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual AppSettings &settings() = 0;
    // A stored AI credential or the chosen agent may have changed.
    virtual void recheckAIProvider() = 0;

    virtual const QList<Project> &projects() const = 0;
    virtual std::optional<Project> activeProject() const = 0;
    virtual std::optional<QUuid> activeProjectID() const = 0;
    // Makes the project active and remembers it.
    virtual void setActiveProjectID(const QUuid &id) = 0;
    // Appends the project, makes it active and stores the project list.
    virtual void addProject(const Project &project) = 0;
    // Changes the project and stores the project list; nothing when it is
    // gone.
    virtual void editProject(const QUuid &id, const std::function<void(Project &)> &change) = 0;
    // A new project with the choices, made active and saved.
    virtual Project createProject(const NewProjectChoices &choices) = 0;
    // Whether the library could not be written (the last save failed).
    virtual bool libraryWriteFailed() const = 0;
    // The folder of the library.
    virtual QString libraryRoot() const = 0;

    // The project's tracker when it is connected, else GitHub when GitHub is.
    virtual std::optional<IssueProvider>
    connectedTracker(const std::optional<Project> &project) const = 0;
    // The displays, windows, applications and the given browser tabs a
    // project can record, by kind.
    virtual QMap<RecordingSourceKind, QList<RecordingSourceOption>>
    loadCaptureSourceChoices(const QList<BrowserTab> &tabs) = 0;

    virtual QMap<PermissionKind, bool> permissionStatus() const = 0;
    // Reads the permissions again; permissionStatusChanged follows a change.
    virtual void refreshPermissions() = 0;

    // Whether the tracker's stored credential reads back.
    virtual bool isTrackerConnected(IssueProvider tracker) const = 0;
    // A client from the stored credential. Throws TrackerError.
    virtual QCoro::Task<std::shared_ptr<TrackerClient>> makeTracker(IssueProvider tracker) = 0;
    // A failure's text with secrets taken out, fit to show.
    virtual QString redactedFailure(const QString &text) const = 0;

signals:
    void projectsChanged();
    void permissionStatusChanged();
};

} // namespace tollix
