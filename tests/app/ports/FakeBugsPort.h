#pragma once

#include "app/ports/BugsPort.h"
#include "app/ports/DetailPort.h"
#include "support/FindByID.h"

#include <QHash>

#include <cstdlib>

namespace tollix::test {

// The Bugs window's port over plain lists, for the tests of its rules: it
// answers what it holds and records what it is asked to do. It keeps no
// rules of the library's own (a session's project is the one it names) and
// does nothing it is asked to do.
class FakeBugsPort final : public BugsPort
{
public:
    explicit FakeBugsPort(AppSettings &settings) : m_settings(settings) {}

    QList<Project> projectList;
    QList<Session> sessions;
    QList<BugCapture> captures;
    std::optional<QUuid> activeProjectID;
    std::optional<QUuid> selectedProject;
    std::optional<QUuid> selectedBug;
    bool cinema = false;
    RecordingState recording = RecordingState::idle;
    std::optional<QString> sourceName;
    std::optional<QUuid> sessionID;
    double buffered = 0;
    std::optional<QString> error;
    QMap<FixableProblem::Key, FixableProblem> problemMap;
    bool screenAllowed = true;
    bool browser = false;

    AppSettings &settings() const override { return m_settings; }
    // No test of the window's rules opens a detail.
    DetailPort &detail() override { std::abort(); }

    QList<Project> projects() const override { return projectList; }
    std::optional<Project> projectWithID(const std::optional<QUuid> &id) const override
    {
        for (const Project &project : projectList) {
            if (id && project.id == *id)
                return project;
        }
        return std::nullopt;
    }
    std::optional<Project> activeProject() const override
    {
        if (const auto project = projectWithID(activeProjectID))
            return project;
        return projectList.isEmpty() ? std::nullopt : std::optional(projectList.first());
    }
    void setActiveProjectID(const std::optional<QUuid> &id) override { activeProjectID = id; }
    std::optional<Project> projectForSession(const Session &session) const override
    {
        return projectWithID(session.projectID);
    }
    std::optional<Session> session(const QUuid &id) const override
    {
        return test::withID(sessions, id);
    }
    QList<BugCapture> bugs() const override { return captures; }
    std::optional<BugCapture> bug(const QUuid &id) const override
    {
        if (const BugCapture *capture = bugInPlace(id))
            return *capture;
        return std::nullopt;
    }
    const BugCapture *bugInPlace(const QUuid &id) const override
    {
        for (const BugCapture &capture : captures) {
            if (capture.id == id)
                return &capture;
        }
        return nullptr;
    }
    QList<qsizetype> visibleBugPositionsInProject(const QUuid &) const override { return {}; }
    QHash<QUuid, qsizetype> visibleBugCountsByProject() const override { return {}; }
    std::optional<QString> thumbnailPath(const BugCapture &) const override { return std::nullopt; }

    void renameProject(const QUuid &, const QString &) override {}
    void deleteProject(const QUuid &) override {}
    void openNewProjectWindow() override {}
    void deleteBug(const QUuid &) override {}
    void reanalyze(const QUuid &) override {}
    void revealInFinder(const QUuid &) override {}
    void selectBug(const BugCapture &) override {}
    void revealBug(const BugCapture &) override {}
    void setSettingsTab(SettingsTab) override {}

    std::optional<QUuid> selectedProjectID() const override { return selectedProject; }
    void setSelectedProjectID(const std::optional<QUuid> &id) override { selectedProject = id; }
    std::optional<QUuid> selectedBugID() const override { return selectedBug; }
    void setSelectedBugID(const std::optional<QUuid> &id) override { selectedBug = id; }
    bool cinemaMode() const override { return cinema; }

    RecordingState recordingState() const override { return recording; }
    std::optional<QString> activeSourceName() const override { return sourceName; }
    std::optional<QUuid> activeSessionID() const override { return sessionID; }
    std::optional<QUuid> recordingProjectID() const override
    {
        if (const auto running = sessionID ? session(*sessionID) : std::nullopt)
            return running->projectID;
        return std::nullopt;
    }
    double bufferedSeconds() const override { return buffered; }
    std::optional<QString> lastError() const override { return error; }
    void markBug() override {}
    void stopRecording() override {}

    QMap<FixableProblem::Key, FixableProblem> problems() const override { return problemMap; }
    void clearProblem(FixableProblem::Key) override {}
    void openProblemPlace(const FixableProblem::Place &) override {}
    bool screenRecordingAllowed() const override { return screenAllowed; }
    void refreshPermissions() override {}
    bool browserConnected() const override { return browser; }

private:
    AppSettings &m_settings;
};

} // namespace tollix::test
