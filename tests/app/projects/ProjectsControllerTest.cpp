// The projects controller over a library in a temporary folder: a new
// project, deleting one with its sessions moved, and the deletions refused.

#include "app/projects/ProjectsController.h"
#include "app/Toast.h"
#include "app/recording/ActiveRecording.h"
#include "support/AppFakes.h"
#include "support/LibraryAlone.h"
#include "support/LibraryRecords.h"
#include "support/ToastRecorder.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

class ProjectsControllerTest : public ::testing::Test, protected test::LibraryAlone
{
protected:
    QList<Project> threeProjects()
    {
        const QDateTime at = QDateTime::fromSecsSinceEpoch(1'700'000'000);
        return {test::makeProject("First", at), test::makeProject("Second", at),
                test::makeProject("Third", at)};
    }

    // A folder where projects.json should go: no write can replace it.
    void blockProjectsFile()
    {
        ASSERT_TRUE(QDir(folder.root()).mkpath(QStringLiteral("projects.json/blocker")));
    }

    // A session of project, written to the library and kept in it.
    Session addSession(const Project &project)
    {
        const Session session =
            test::writeSession(store, QStringLiteral("Session %1").arg(library.sessions().size()),
                               QDateTime(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC), project.id);
        library.addSession(session);
        return session;
    }
    // The session's project as its session.json holds it.
    std::optional<QUuid> storedProjectID(const Session &session) const
    {
        for (const Session &stored : store.load().sessions) {
            if (stored.id == session.id)
                return stored.projectID;
        }
        return std::nullopt;
    }

    test::ToastRecorder toasts;
    ActiveRecording recording;
    ProjectsController controller{library, problems, recording, settings, clock, &toasts};
};

TEST_F(ProjectsControllerTest, ANewProjectIsDatedActiveAndStoredWithItsChoices)
{
    library.setProjects(threeProjects());
    NewProjectChoices choices;
    choices.name = QStringLiteral(" \t ");
    choices.source = RecordingSourceOption{QStringLiteral("display:screen-0"),
                                           QStringLiteral("Main Screen"), QString()};

    const Project made = controller.createProject(choices);

    EXPECT_EQ(made.name, u"My Project");
    EXPECT_EQ(made.createdAt, clock.now());
    EXPECT_EQ(made.defaultAction, CaptureAction::issue);
    EXPECT_EQ(made.sourceKey, u"display:screen-0");
    EXPECT_EQ(library.activeProjectID(), made.id);
    EXPECT_EQ(settings.activeProjectID(), made.id.toString(QUuid::WithoutBraces).toUpper());
    const QList<Project> stored = store.loadProjects();
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(stored.last(), made);
}

TEST_F(ProjectsControllerTest, DeletingAProjectMovesItsSessionsToTheFirstLeft)
{
    const QList<Project> projects = threeProjects();
    library.setProjects(projects);
    library.setActiveProjectID(projects[0].id);
    const Session moved = addSession(projects[0]);
    const Session kept = addSession(projects[2]);

    controller.deleteProject(projects[0].id);

    EXPECT_EQ(library.projects(), projects.mid(1));
    EXPECT_EQ(library.session(moved.id)->projectID, projects[1].id);
    EXPECT_EQ(library.session(kept.id)->projectID, projects[2].id);
    EXPECT_EQ(storedProjectID(moved), projects[1].id);
    EXPECT_EQ(library.activeProjectID(), projects[1].id);
    EXPECT_EQ(store.loadProjects(), projects.mid(1));
    EXPECT_FALSE(problems.problems().contains(FixableProblem::Key::library));
}

TEST_F(ProjectsControllerTest, ADeletionIsRefusedForTheLastProjectAndTheOneRecording)
{
    const QList<Project> projects = threeProjects();
    struct Case
    {
        const char *name;
        QList<Project> projects;
        QUuid deleted;
        std::optional<QUuid> recording;
        bool toast;
    };
    const Case cases[] = {
        {"the last project", projects.mid(0, 1), projects[0].id, std::nullopt, false},
        {"an unknown project", projects, QUuid::createUuid(), std::nullopt, false},
        {"the recording project", projects, projects[1].id, projects[1].id, true},
    };
    const Session recorded = addSession(projects[1]);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        library.setProjects(c.projects);
        recording.setActiveSessionID(c.recording ? std::optional<QUuid>(recorded.id)
                                                 : std::nullopt);
        toasts.shown.clear();

        controller.deleteProject(c.deleted);

        EXPECT_EQ(library.projects(), c.projects);
        EXPECT_EQ(library.session(recorded.id)->projectID, projects[1].id);
        EXPECT_FALSE(QFile::exists(store.projectsPath()));
        ASSERT_EQ(toasts.shown.size(), c.toast ? 1 : 0);
        if (c.toast) {
            EXPECT_EQ(toasts.shown[0].title, u"Can't delete a project that is recording");
        }
    }
}

TEST_F(ProjectsControllerTest, ASessionThatCouldNotMoveIsReportedAfterTheProjectsAreSaved)
{
    const QList<Project> projects = threeProjects();
    library.setProjects(projects);
    const Session stuck = addSession(projects[2]);
    // A folder where the session's file should go: its move cannot be written.
    const QString sessionFile = *store.sessionFolder(stuck) + QStringLiteral("/session.json");
    ASSERT_TRUE(QFile::remove(sessionFile));
    ASSERT_TRUE(QDir().mkpath(sessionFile + QStringLiteral("/blocker")));

    controller.deleteProject(projects[2].id);

    // The projects' save succeeded (which would clear the library problem),
    // and the sessions' failure still stands after it.
    EXPECT_EQ(store.loadProjects(), projects.mid(0, 2));
    const QString message = problems.problems().value(FixableProblem::Key::library).message;
    EXPECT_TRUE(message.startsWith(u"Moving the recordings of a deleted project failed: "));
    EXPECT_TRUE(message.endsWith(u". Check the disk has space and that the library folder is "
                                 u"writable."));
}

} // namespace
