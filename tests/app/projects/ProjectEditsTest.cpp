#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/problems/ProblemsController.h"
#include "app/projects/ProjectsController.h"
#include "app/recording/ActiveRecording.h"
#include "model/MutedErrors.h"
#include "platform/defaults/UserDefaults.h"
#include "support/ModelFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

class ProjectEdits : public test::ModelFixture
{
protected:
    void SetUp() override
    {
        first = makeProject(QStringLiteral("First"));
        second = makeProject(QStringLiteral("Second"));
        third = makeProject(QStringLiteral("Third"));
        model().library().setProjects({first, second, third});
    }

    std::optional<Session> sessionOnDisk(const Session &session) const
    {
        QFile file(*store->sessionFolder(session) + "/session.json");
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return Session::fromJson(QJsonDocument::fromJson(file.readAll()).object());
    }

    QStringList projectNames()
    {
        QStringList names;
        for (const Project &project : model().library().projects())
            names.append(project.name);
        return names;
    }

    QStringList savedProjectNames() const
    {
        QStringList names;
        for (const Project &project : store->loadProjects())
            names.append(project.name);
        return names;
    }

    Project first;
    Project second;
    Project third;
};

InputEvent errorEvent(InputEventKind kind)
{
    InputEvent event;
    event.id = QUuid::createUuid();
    event.kind = kind;
    event.text = QStringLiteral("TypeError: x is undefined at line 12:7");
    event.url = QStringLiteral("https://shop.example.com/app.js?v=3");
    return event;
}

} // namespace

TEST_F(ProjectEdits, RenamingTrimsTheNameAndIgnoresABlankOne)
{
    AppModel &m = model();
    m.projectsController().renameProject(second.id, QStringLiteral("  Checkout\n"));
    EXPECT_EQ(projectNames(), (QStringList{"First", "Checkout", "Third"}));
    EXPECT_EQ(savedProjectNames(), (QStringList{"First", "Checkout", "Third"}));

    QFile::remove(store->projectsPath());
    m.projectsController().renameProject(second.id, QStringLiteral(" \n\t"));
    m.projectsController().renameProject(QUuid::createUuid(), QStringLiteral("Ghost"));
    EXPECT_EQ(projectNames(), (QStringList{"First", "Checkout", "Third"}));
    EXPECT_FALSE(QFile::exists(store->projectsPath()));
}

TEST_F(ProjectEdits, DeletingMovesTheSessionsToTheFirstRemainingProject)
{
    AppModel &m = model();
    const QDateTime start(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    const Session ofSecond = writeSession(QStringLiteral("A"), start, second.id);
    const Session ofThird = writeSession(QStringLiteral("B"), start.addDays(1), third.id);
    const Session ofNone = writeSession(QStringLiteral("C"), start.addDays(2));
    m.library().setSessions({ofSecond, ofThird, ofNone});
    const BugCapture capture = writeCapture(ofSecond, 1, BugStatus::analyzed());
    m.library().setWholeBugs({capture});
    m.library().setActiveProjectID(second.id);

    // The first project is the fallback once the deleted one is gone.
    m.projectsController().deleteProject(first.id);
    m.projectsController().deleteProject(second.id);

    EXPECT_EQ(projectNames(), QStringList{"Third"});
    EXPECT_EQ(savedProjectNames(), QStringList{"Third"});
    EXPECT_EQ(m.library().sessions()[0].projectID, third.id);
    EXPECT_EQ(sessionOnDisk(ofSecond)->projectID, third.id);
    EXPECT_EQ(sessionOnDisk(ofNone)->projectID, std::nullopt);
    EXPECT_EQ(m.library().activeProjectID(), third.id);
    EXPECT_EQ(m.bugList().bugsInProject(third.id).size(), 1);
    EXPECT_TRUE(QFile::exists(*store->bugFolderPath(capture, ofSecond) + "/bug.json"));
    EXPECT_FALSE(m.fixableProblems().problems().contains(FixableProblem::Key::library));

    // The last project stays.
    m.projectsController().deleteProject(third.id);
    EXPECT_EQ(projectNames(), QStringList{"Third"});
}

TEST_F(ProjectEdits, TheProjectBeingRecordedIsNotDeleted)
{
    struct Case
    {
        const char *name;
        std::optional<int> recordedProject; // index into the projects; none: no project
        int deleted;
        bool refused;
    };
    const Case cases[] = {
        {"its own project", 1, 1, true},
        {"another project", 1, 2, false},
        {"no project counts as the first", std::nullopt, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        toasts.shown.clear();
        AppModel &m = model();
        const QList<Project> projects = {first, second, third};
        m.library().setProjects(projects);
        const std::optional<QUuid> recorded =
            c.recordedProject ? std::optional<QUuid>(projects[*c.recordedProject].id)
                              : std::nullopt;
        const Session running =
            writeSession(QStringLiteral("R"), QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC),
                         recorded, false);
        m.library().setSessions({running});
        m.activeRecording().setActiveSessionID(running.id);

        m.projectsController().deleteProject(projects[c.deleted].id);

        EXPECT_EQ(m.library().projects().size(), c.refused ? 3 : 2);
        EXPECT_EQ(toasts.shown.size(), c.refused ? 1 : 0);
        if (c.refused) {
            EXPECT_EQ(toasts.shown[0].title, "Can't delete a project that is recording");
            EXPECT_EQ(toasts.shown[0].subtitle, "Stop the recording first");
            EXPECT_EQ(toasts.shown[0].duration, 1.6);
        }
    }
}

TEST_F(ProjectEdits, AnUnwritableSessionRecordIsReported)
{
    AppModel &m = model();
    const Session ofSecond = writeSession(
        QStringLiteral("A"), QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC), second.id);
    m.library().setSessions({ofSecond});
    const QString file = *store->sessionFolder(ofSecond) + "/session.json";
    // A folder where the record belongs: it cannot be replaced.
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file + "/blocked"));

    m.projectsController().deleteProject(second.id);

    EXPECT_EQ(m.library().sessions()[0].projectID, first.id);
    ASSERT_TRUE(m.fixableProblems().problems().contains(FixableProblem::Key::library));
    EXPECT_TRUE(m.fixableProblems()
                    .problems()
                    .value(FixableProblem::Key::library)
                    .message.startsWith(u"Moving the recordings of a deleted project failed: "));
}

TEST_F(ProjectEdits, MutingAnErrorStoresItsKeyAndOffersUndo)
{
    struct Case
    {
        const char *name;
        InputEventKind kind;
        MutedErrorScope scope;
        bool projects;
        // The key's start, or none when nothing is muted; the toast's subtitle.
        std::optional<QString> keyStart;
        QString subtitle;
    };
    const Case cases[] = {
        {"exact console error", InputEventKind::consoleError, MutedErrorScope::exactError, true,
         QStringLiteral("sig:consoleError|"), QStringLiteral("This exact error")},
        {"script of a script error", InputEventKind::jsError, MutedErrorScope::scriptOrRequest,
         true, QStringLiteral("src:https://shop.example.com/app.js"),
         QStringLiteral("This script or request")},
        {"project of a network error", InputEventKind::networkError, MutedErrorScope::project, true,
         QStringLiteral("prj:"), QStringLiteral("All errors in this project")},
        {"project without projects",
         InputEventKind::jsError,
         MutedErrorScope::project,
         false,
         std::nullopt,
         {}},
        {"a click", InputEventKind::click, MutedErrorScope::exactError, true, std::nullopt, {}},
        {"a console log",
         InputEventKind::consoleLog,
         MutedErrorScope::exactError,
         true,
         std::nullopt,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        toasts.shown.clear();
        settings.changeMutedErrors([](MutedErrors &muted) { muted.keys.clear(); });
        AppModel &m = model();
        m.library().setProjects(c.projects ? QList<Project>{first, second} : QList<Project>{});
        m.library().setActiveProjectID(second.id);
        const InputEvent event = errorEvent(c.kind);

        m.projectsController().muteErrors(event, c.scope);
        m.projectsController().muteErrors(event, c.scope);

        if (!c.keyStart) {
            EXPECT_TRUE(settings.mutedErrors().keys.isEmpty());
            EXPECT_TRUE(toasts.shown.isEmpty());
            continue;
        }
        ASSERT_EQ(settings.mutedErrors().keys.size(), 1);
        const QString key = *settings.mutedErrors().keys.begin();
        EXPECT_TRUE(key.startsWith(*c.keyStart)) << key.toStdString();
        if (c.scope == MutedErrorScope::project) {
            EXPECT_EQ(key, "prj:" + second.id.toString(QUuid::WithoutBraces).toUpper());
        }
        EXPECT_TRUE(settings.mutedErrors().isMuted(MutedErrors::signature(event), second.id));
        // Stored for the next start too.
        EXPECT_EQ(AppSettings(defaults).mutedErrors(), settings.mutedErrors());
        ASSERT_EQ(toasts.shown.size(), 2);
        const Toast toast = toasts.shown.last();
        EXPECT_EQ(toast.title, "Won't suggest that again");
        EXPECT_EQ(toast.subtitle, c.subtitle);
        EXPECT_EQ(toast.symbol, "bell.slash");
        EXPECT_EQ(toast.actionTitle, "Undo");
        EXPECT_EQ(toast.duration, 5);

        toast.action();
        EXPECT_TRUE(settings.mutedErrors().keys.isEmpty());
        EXPECT_TRUE(AppSettings(defaults).mutedErrors().keys.isEmpty());
        // Unmuting a key that is not muted keeps the set as it is.
        m.projectsController().persistMutedErrors(key);
        EXPECT_TRUE(settings.mutedErrors().keys.isEmpty());
    }
}

// Every project edit goes through one operation: it changes the one
// project, stores the list and says so; an unknown project stores nothing.
TEST_F(ProjectEdits, EditProjectChangesOneProjectAndStoresTheList)
{
    QSignalSpy changed(&model().library(), &CaptureLibrary::projectsChanged);
    const std::optional<Project> edited = model().library().editProject(
        second.id, [](Project &project) { project.name = "Renamed"; });
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->name, "Renamed");
    EXPECT_EQ(projectNames(), QStringList({"First", "Renamed", "Third"}));
    EXPECT_EQ(savedProjectNames(), QStringList({"First", "Renamed", "Third"}));
    EXPECT_EQ(changed.size(), 1);

    QFile::remove(store->projectsPath());
    EXPECT_FALSE(model().library().editProject(QUuid::createUuid(),
                                               [](Project &project) { project.name = "Nobody"; }));
    EXPECT_EQ(projectNames(), QStringList({"First", "Renamed", "Third"}));
    EXPECT_TRUE(store->loadProjects().isEmpty()) << "nothing was stored for an unknown project";
    EXPECT_EQ(changed.size(), 1);
}
