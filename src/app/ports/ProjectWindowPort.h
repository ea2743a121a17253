#pragma once

#include "model/BugCapture.h"
#include "model/Project.h"
#include "model/ToastPosition.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QUuid>

#include <optional>

namespace tollix {

// What the settings window reads and does of the model: the projects and
// the active one, the captures its search finds and what choosing one does,
// the few settings its frame shows. Main thread.
class ProjectWindowPort : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual const QList<Project> &projects() const = 0;
    // The active project, else the first; none without projects.
    virtual std::optional<Project> activeProject() const = 0;
    // Makes the project active and remembers it.
    virtual void setActiveProjectID(const QUuid &id) = 0;

    virtual const QList<BugCapture> &captures() const = 0;
    virtual std::optional<BugCapture> capture(const QUuid &id) const = 0;
    // The project's captures the user has not deleted or hidden.
    virtual QList<BugCapture> visibleCaptures(const QUuid &projectID) const = 0;
    // The capture's thumbnail file; none without its session or file name.
    virtual std::optional<QString> thumbnailPath(const BugCapture &capture) const = 0;
    // The name of the project the capture was recorded for; none when its
    // session or every project is gone.
    virtual std::optional<QString> captureProjectName(const BugCapture &capture) const = 0;
    // How many of the project's visible captures wait, saved for later.
    virtual int savedForLaterCount(const QUuid &projectID) const = 0;
    // A capture saved for later comes up from the tray's panel.
    virtual void revealCapture(const BugCapture &capture) = 0;
    // Any other capture is selected in the Bugs window, which comes up.
    virtual void showInBugsWindow(const BugCapture &capture) = 0;

    virtual void openNewProject() = 0;
    virtual QString leaderKey() const = 0;
    virtual ToastPosition toastPosition() const = 0;

    // The window's frame as it was last left, in Qt's saved-geometry form.
    virtual QByteArray windowGeometry() const = 0;
    virtual void setWindowGeometry(const QByteArray &geometry) = 0;

signals:
    void projectsChanged();
    void activeProjectChanged();
    void capturesChanged();
    // Sessions came or went: which project a capture belongs to may differ.
    void sessionsChanged();
    void leaderKeyChanged();
};

} // namespace tollix
