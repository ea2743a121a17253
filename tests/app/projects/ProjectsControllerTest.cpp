// The projects controller on its own, over a small stand-in for the rest of
// the model: the one edit, the active project's fallback, projects.json's
// failed writes and deleting a project.

#include "app/projects/ProjectsController.h"
#include "app/Toast.h"
#include "app/projects/ProjectsHub.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "support/LibraryRecords.h"
#include "support/TemporaryLibrary.h"
#include "support/ToastRecorder.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

// The rest of the model as the projects see it: which project records, and
// a record of what they asked of the sessions and the library's writes.
class FakeProjectsHub final : public ProjectsHub
{
public:
    std::optional<QUuid> recordingProjectID() const override { return recording; }
    std::optional<QString> moveSessions(const QUuid &from, const QUuid &to) override
    {
        moves.append({from, to});
        return moveFailure;
    }
    void scheduleUnsavedRetry() override { ++retriesScheduled; }
    void retryUnsavedWrites() override { ++savesSucceeded; }
    void reportLibraryWriteFailure(const QString &message) override { failures.append(message); }
    QDateTime now() const override { return clock; }

    std::optional<QUuid> recording;
    QDateTime clock = QDateTime(QDate(2024, 3, 1), QTime(9, 30), Qt::UTC);
    std::optional<QString> moveFailure;
    QList<std::pair<QUuid, QUuid>> moves;
    int retriesScheduled = 0;
    // A successful save asks for the rest of the unsaved writes at once.
    int savesSucceeded = 0;
    QStringList failures;
};

class ProjectsControllerTest : public ::testing::Test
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
        ASSERT_TRUE(QDir(library.root()).mkpath(QStringLiteral("projects.json/blocker")));
    }

    test::TemporaryLibrary library;
    LibraryStore store{library.root()};
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    test::ToastRecorder toasts;
    FakeProjectsHub hub;
    ProjectsController controller{hub, store, settings, &toasts};
};

TEST_F(ProjectsControllerTest, AnEditIsStoredOnceAndAnUnknownProjectStoresNothing)
{
    const QList<Project> projects = threeProjects();
    controller.setProjects(projects);
    QSignalSpy changed(&controller, &ProjectsController::projectsChanged);

    const auto edited = controller.editProject(
        projects[1].id, [](Project &project) { project.name = QStringLiteral("Checkout"); });

    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->name, u"Checkout");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(hub.savesSucceeded, 1);
    EXPECT_EQ(store.loadProjects(), controller.projects());
    EXPECT_EQ(controller.projects()[1].name, u"Checkout");

    const QList<Project> before = controller.projects();
    bool called = false;
    EXPECT_FALSE(
        controller.editProject(QUuid::createUuid(), [&called](Project &) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(hub.savesSucceeded, 1);
    EXPECT_EQ(controller.projects(), before);
}

TEST_F(ProjectsControllerTest, ANewProjectIsDatedActiveAndStoredWithItsChoices)
{
    controller.setProjects(threeProjects());
    NewProjectChoices choices;
    choices.name = QStringLiteral(" \t ");
    choices.source = RecordingSourceOption{QStringLiteral("display:screen-0"),
                                           QStringLiteral("Main Screen"), QString()};

    const Project made = controller.createProject(choices);

    EXPECT_EQ(made.name, u"My Project");
    EXPECT_EQ(made.createdAt, hub.clock);
    EXPECT_EQ(made.defaultAction, CaptureAction::issue);
    EXPECT_EQ(made.sourceKey, u"display:screen-0");
    EXPECT_EQ(controller.activeProjectID(), made.id);
    EXPECT_EQ(settings.activeProjectID(), made.id.toString(QUuid::WithoutBraces).toUpper());
    const QList<Project> stored = store.loadProjects();
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(stored.last(), made);
}

TEST_F(ProjectsControllerTest, TheActiveProjectFallsBackToTheFirst)
{
    const QList<Project> projects = threeProjects();
    struct Case
    {
        const char *name;
        QList<Project> projects;
        std::optional<QUuid> active;
        std::optional<QUuid> expected;
    };
    const Case cases[] = {
        {"the active one", projects, projects[2].id, projects[2].id},
        {"none chosen", projects, std::nullopt, projects[0].id},
        {"a deleted one", projects, QUuid::createUuid(), projects[0].id},
        {"no projects at all", {}, projects[2].id, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        controller.setProjects(c.projects);
        controller.setActiveProjectID(c.active);
        const auto active = controller.activeProject();
        EXPECT_EQ(active ? std::optional<QUuid>(active->id) : std::nullopt, c.expected);
        // The setting keeps what was chosen, not the fallback.
        EXPECT_EQ(settings.activeProjectID(),
                  c.active ? c.active->toString(QUuid::WithoutBraces).toUpper() : QString());
    }
}

TEST_F(ProjectsControllerTest, AFailedWriteIsTheLibraryProblemAndIsWrittenLater)
{
    controller.setProjects(threeProjects());
    blockProjectsFile();

    controller.saveProjects();

    ASSERT_EQ(hub.failures.size(), 1);
    EXPECT_TRUE(hub.failures[0].startsWith(u"Saving your projects failed: "));
    EXPECT_TRUE(hub.failures[0].endsWith(u". Your edits may not be saved. Check the disk has "
                                         u"space and that the library folder is writable."));
    EXPECT_EQ(hub.retriesScheduled, 1);
    EXPECT_EQ(hub.savesSucceeded, 0);
    EXPECT_FALSE(controller.retryUnsavedSave());

    ASSERT_TRUE(QDir(library.path(QStringLiteral("projects.json"))).removeRecursively());
    EXPECT_TRUE(controller.retryUnsavedSave());
    EXPECT_EQ(store.loadProjects(), controller.projects());
    // Nothing is left to write: a later retry writes nothing.
    ASSERT_TRUE(QFile::remove(library.path(QStringLiteral("projects.json"))));
    EXPECT_TRUE(controller.retryUnsavedSave());
    EXPECT_FALSE(QFile::exists(library.path(QStringLiteral("projects.json"))));
}

TEST_F(ProjectsControllerTest, DeletingAProjectMovesItsSessionsToTheFirstLeft)
{
    const QList<Project> projects = threeProjects();
    controller.setProjects(projects);
    controller.setActiveProjectID(projects[0].id);

    controller.deleteProject(projects[0].id);

    EXPECT_EQ(controller.projects(), projects.mid(1));
    ASSERT_EQ(hub.moves.size(), 1);
    EXPECT_EQ(hub.moves[0], std::make_pair(projects[0].id, projects[1].id));
    EXPECT_EQ(controller.activeProjectID(), projects[1].id);
    EXPECT_EQ(store.loadProjects(), projects.mid(1));
    EXPECT_TRUE(hub.failures.isEmpty());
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
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        controller.setProjects(c.projects);
        hub.recording = c.recording;
        toasts.shown.clear();

        controller.deleteProject(c.deleted);

        EXPECT_EQ(controller.projects(), c.projects);
        EXPECT_TRUE(hub.moves.isEmpty());
        EXPECT_EQ(hub.savesSucceeded, 0);
        ASSERT_EQ(toasts.shown.size(), c.toast ? 1 : 0);
        if (c.toast) {
            EXPECT_EQ(toasts.shown[0].title, u"Can't delete a project that is recording");
        }
    }
}

TEST_F(ProjectsControllerTest, ASessionThatCouldNotMoveIsReportedAfterTheProjectsAreSaved)
{
    const QList<Project> projects = threeProjects();
    controller.setProjects(projects);
    hub.moveFailure = QStringLiteral("disk full");

    controller.deleteProject(projects[2].id);

    // The projects' save succeeded (which clears the library problem), and
    // the sessions' failure still stands after it.
    EXPECT_EQ(hub.savesSucceeded, 1);
    ASSERT_EQ(hub.failures.size(), 1);
    EXPECT_EQ(hub.failures[0],
              u"Moving the recordings of a deleted project failed: disk full. Check the disk "
              u"has space and that the library folder is writable.");
}

} // namespace
