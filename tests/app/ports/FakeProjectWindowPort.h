#pragma once

#include "app/ports/ProjectWindowPort.h"
#include "support/FakeProjectList.h"
#include "support/FindByID.h"

#include <QHash>

namespace tollix::test {

// The settings window's port over plain lists, recording what it is asked
// to do.
class FakeProjectWindowPort final : public ProjectWindowPort
{
public:
    QList<Project> projectList;
    std::optional<QUuid> activeID;
    QList<BugCapture> captureList;
    // By session; a session not listed has no project.
    QHash<QUuid, QString> projectNames;
    QHash<QUuid, QUuid> sessionProjects;
    // By capture.
    QHash<QUuid, QString> thumbnails;
    QHash<QUuid, int> savedForLater;
    QString leader;
    QByteArray geometry;
    QList<QUuid> revealed;
    QList<QUuid> shownInBugs;
    int newProjects = 0;

    Project &addProject(const QString &name, const QString &source = {})
    {
        Project project;
        project.id = QUuid::createUuid();
        project.name = name;
        project.sourceDescription = source;
        projectList.append(project);
        emit projectsChanged();
        return projectList.last();
    }

    const QList<Project> &projects() const override { return projectList; }
    std::optional<Project> activeProject() const override
    {
        return activeOrFirst(projectList, activeID);
    }
    void setActiveProjectID(const QUuid &id) override
    {
        activeID = id;
        emit activeProjectChanged();
    }
    const QList<BugCapture> &captures() const override { return captureList; }
    std::optional<BugCapture> capture(const QUuid &id) const override
    {
        return test::withID(captureList, id);
    }
    QList<BugCapture> visibleCaptures(const QUuid &projectID) const override
    {
        QList<BugCapture> found;
        for (const BugCapture &capture : captureList)
            if (sessionProjects.value(capture.sessionID) == projectID)
                found.append(capture);
        return found;
    }
    std::optional<QString> thumbnailPath(const BugCapture &capture) const override
    {
        if (thumbnails.contains(capture.id))
            return thumbnails.value(capture.id);
        return std::nullopt;
    }
    std::optional<QString> captureProjectName(const BugCapture &capture) const override
    {
        if (projectNames.contains(capture.sessionID))
            return projectNames.value(capture.sessionID);
        return std::nullopt;
    }
    int savedForLaterCount(const QUuid &projectID) const override
    {
        return savedForLater.value(projectID);
    }
    void revealCapture(const BugCapture &capture) override { revealed.append(capture.id); }
    void showInBugsWindow(const BugCapture &capture) override { shownInBugs.append(capture.id); }
    void openNewProject() override { ++newProjects; }
    QString leaderKey() const override { return leader; }
    ToastPosition toastPosition() const override { return ToastPosition::topCenter; }
    QByteArray windowGeometry() const override { return geometry; }
    void setWindowGeometry(const QByteArray &saved) override { geometry = saved; }
};

} // namespace tollix::test
