// The library in memory over a temporary library folder: writes that fail
// wait and are tried again, a capture of no known session fails at once,
// and a deleted capture leaves the list and its folder together.

#include "support/LibraryAlone.h"
#include "support/LibraryRecords.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tollix;
using Key = FixableProblem::Key;

namespace {

class CaptureLibraryTest : public ::testing::Test, protected test::LibraryAlone
{
protected:
    CaptureLibraryTest()
    {
        const Session session = test::writeSession(
            store, QStringLiteral("Checkout"), QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
        library.setSessions({session});
        library.setWholeBugs({test::makeCapture(session, 1, BugStatus::savedForLater())});
    }

    const Session &session() const { return library.sessions().first(); }
    BugCapture capture() const { return library.bugs().first().whole(); }
    QString bugFilePath() const
    {
        return *store.bugFile(capture(), session(), QStringLiteral("bug.json"));
    }
    // A folder where a file should go: no write can replace it.
    static void block(const QString &path)
    {
        ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/blocker")));
    }
    static void unblock(const QString &path) { ASSERT_TRUE(QDir(path).removeRecursively()); }
    bool onDisk() const { return test::readCapture(store, capture(), session()).has_value(); }
    void passRetryTime() { timers.advance(CaptureLibrary::unsavedRetrySeconds + 0.5); }
};

TEST_F(CaptureLibraryTest, AFailedWriteWaitsAndIsWrittenOnceThereIsRoom)
{
    block(bugFilePath());
    BugCapture changed = capture();
    changed.comment = QStringLiteral("Typed while the disk was full");
    library.updateBug(changed);
    EXPECT_TRUE(library.unsavedBugIDs().contains(changed.id));
    EXPECT_TRUE(problems.problems().contains(Key::library));

    // Still no room: it keeps waiting, and so does the problem.
    passRetryTime();
    EXPECT_TRUE(library.unsavedBugIDs().contains(changed.id));
    EXPECT_TRUE(problems.problems().contains(Key::library));

    unblock(bugFilePath());
    passRetryTime();
    EXPECT_TRUE(library.unsavedBugIDs().isEmpty());
    EXPECT_TRUE(onDisk());
    EXPECT_EQ(test::readCapture(store, capture(), session())->comment, changed.comment);
    EXPECT_FALSE(problems.problems().contains(Key::library));
}

TEST_F(CaptureLibraryTest, TheProblemStaysWhileAnythingIsLeftUnsaved)
{
    // A capture gone meanwhile has nothing left to write; the projects'
    // write still waits.
    block(bugFilePath());
    library.saveBug(capture());
    ASSERT_TRUE(library.unsavedBugIDs().contains(capture().id));
    block(store.projectsPath());
    library.setProjects({Project{}});
    library.saveProjects();
    library.setWholeBugs({});

    EXPECT_FALSE(library.retryUnsavedWrites());
    EXPECT_TRUE(library.unsavedBugIDs().isEmpty());
    EXPECT_TRUE(problems.problems().contains(Key::library));

    unblock(store.projectsPath());
    passRetryTime();
    EXPECT_TRUE(QFileInfo(store.projectsPath()).isFile());
    EXPECT_FALSE(problems.problems().contains(Key::library));
}

TEST_F(CaptureLibraryTest, ACaptureOfNoKnownSessionFailsWithoutWaiting)
{
    library.setSessions({});
    library.saveBug(capture());
    EXPECT_TRUE(problems.problems()
                    .value(Key::library)
                    .message.contains(u"its recording session is not in the library"));
    EXPECT_TRUE(library.unsavedBugIDs().isEmpty());
}

TEST_F(CaptureLibraryTest, ADeletedCaptureGoesWithItsFolderOrStaysWithIt)
{
    library.saveBug(capture());
    const QString folder = *library.bugFolderURL(capture());
    ASSERT_TRUE(QFileInfo(folder).isDir());
    QSignalSpy deleted(&library, &CaptureLibrary::bugDeleted);

    const QUuid id = capture().id;
    ASSERT_TRUE(library.deleteBug(id));
    EXPECT_TRUE(library.bugs().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder));
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted.first().first().value<QUuid>(), id);

    EXPECT_FALSE(library.deleteBug(id));
    EXPECT_EQ(deleted.size(), 1);
}

QList<Project> threeProjects()
{
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    return {test::makeProject("First", at), test::makeProject("Second", at),
            test::makeProject("Third", at)};
}

TEST_F(CaptureLibraryTest, AProjectEditIsStoredOnceAndAnUnknownProjectStoresNothing)
{
    const QList<Project> projects = threeProjects();
    library.setProjects(projects);
    QSignalSpy changed(&library, &CaptureLibrary::projectsChanged);

    const auto edited = library.editProject(
        projects[1].id, [](Project &project) { project.name = QStringLiteral("Checkout"); });

    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->name, u"Checkout");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(store.loadProjects(), library.projects());
    EXPECT_EQ(library.projects()[1].name, u"Checkout");

    const QList<Project> before = library.projects();
    ASSERT_TRUE(QFile::remove(store.projectsPath()));
    bool called = false;
    EXPECT_FALSE(library.editProject(QUuid::createUuid(), [&called](Project &) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(QFile::exists(store.projectsPath()));
    EXPECT_EQ(library.projects(), before);
}

TEST_F(CaptureLibraryTest, TheActiveProjectFallsBackToTheFirst)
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
        library.setProjects(c.projects);
        library.setActiveProjectID(c.active);
        const auto active = library.activeProject();
        EXPECT_EQ(active ? std::optional<QUuid>(active->id) : std::nullopt, c.expected);
        // The setting keeps what was chosen, not the fallback.
        EXPECT_EQ(settings.activeProjectID(),
                  c.active ? c.active->toString(QUuid::WithoutBraces).toUpper() : QString());
    }
}

TEST_F(CaptureLibraryTest, AFailedProjectsWriteIsTheLibraryProblemAndIsWrittenLater)
{
    library.setProjects(threeProjects());
    block(store.projectsPath());

    library.saveProjects();

    const QString message = problems.problems().value(Key::library).message;
    EXPECT_TRUE(message.startsWith(u"Saving your projects failed: "));
    EXPECT_TRUE(message.endsWith(u". Your edits may not be saved. Check the disk has "
                                 u"space and that the library folder is writable."));
    EXPECT_FALSE(library.retryUnsavedWrites());

    unblock(store.projectsPath());
    passRetryTime();
    EXPECT_EQ(store.loadProjects(), library.projects());
    EXPECT_FALSE(problems.problems().contains(Key::library));
    // Nothing is left to write: a later retry writes nothing.
    ASSERT_TRUE(QFile::remove(store.projectsPath()));
    EXPECT_TRUE(library.retryUnsavedWrites());
    EXPECT_FALSE(QFile::exists(store.projectsPath()));
}

} // namespace

// A capture added late with an earlier time (a split item takes its
// parent's) stands where the next start will load it.
TEST_F(CaptureLibraryTest, AnAddedCaptureStandsWhereTheNextStartLoadsIt)
{
    store.saveBug(capture(), session());
    const Session later =
        test::writeSession(store, QStringLiteral("Later"), session().startedAt.addSecs(25));
    library.setSessions({session(), later});
    const BugCapture third = test::makeCapture(session(), 3, BugStatus::analyzed());
    const BugCapture ofLater = test::makeCapture(later, 1, BugStatus::analyzed());
    BugCapture split = test::makeCapture(session(), 4, BugStatus::analyzed());
    split.createdAt = capture().createdAt;
    for (const BugCapture &added : {third, ofLater, split}) {
        library.addBug(added);
        store.saveBug(added, added.sessionID == later.id ? later : session());
    }

    QList<QUuid> inMemory;
    for (const CaptureSummary &stored : library.bugs())
        inMemory.append(stored.id);
    QList<QUuid> loaded;
    for (const CaptureSummary &stored : LibraryStore(store.root()).load().captures)
        loaded.append(stored.id);
    EXPECT_EQ(inMemory, (QList<QUuid>{capture().id, split.id, third.id, ofLater.id}));
    EXPECT_EQ(loaded, inMemory);
}

// A change of one capture says where it stands, so that a list holding
// positions in the library's captures can follow it without a search.
TEST_F(CaptureLibraryTest, AChangeOfOneCaptureSaysWhereItStands)
{
    store.saveBug(capture(), session());
    const BugCapture second = test::makeCapture(session(), 2, BugStatus::analyzed());
    BugCapture split = test::makeCapture(session(), 3, BugStatus::analyzed());
    split.createdAt = capture().createdAt;
    const BugCapture unknown = test::makeCapture(session(), 4, BugStatus::analyzed());
    store.saveBug(split, session());
    QList<QString> told;
    const auto tell = [&](const char *what) {
        return [this, &told, what](const QUuid &id, qsizetype position) {
            told.append(QStringLiteral("%1 #%2 at %3")
                            .arg(QLatin1String(what))
                            .arg(library.bug(id) ? library.bug(id)->number : -1)
                            .arg(position));
        };
    };
    QObject::connect(&library, &CaptureLibrary::oneBugAdded, tell("added"));
    QObject::connect(&library, &CaptureLibrary::oneBugReplaced, tell("replaced"));
    QObject::connect(&library, &CaptureLibrary::oneBugRemoved, tell("removed"));
    QObject::connect(&library, &CaptureLibrary::oneBugChanged,
                     [&] { told.append(QStringLiteral("changed")); });

    const struct
    {
        const char *name;
        std::function<void()> change;
        QList<QString> told;
    } cases[] = {
        {"added after the others", [&] { library.addBug(second); }, {"added #2 at 1", "changed"}},
        {"added at its parent's time",
         [&] { library.addBug(split); },
         {"added #3 at 1", "changed"}},
        {"replaced",
         [&] { library.setBugStatus(second.id, BugStatus::queued()); },
         {"replaced #2 at 2", "changed"}},
        {"an unknown capture stored", [&] { library.storeBugInPlace(unknown); }, {"changed"}},
        // Told once the capture has gone from the list.
        {"removed",
         [&] { ASSERT_TRUE(library.deleteBug(split.id)); },
         {"removed #-1 at 1", "changed"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        c.change();
        EXPECT_EQ(told, c.told);
    }
}

// The list keeps each capture's details aside; whoever asks for the capture
// gets it whole, a copy from the list written back loses nothing, and what
// a caller cleared on a whole capture stays cleared, in memory and on disk.
TEST_F(CaptureLibraryTest, AListedCaptureHoldsWhatARowReadsAndIsAlwaysWrittenWhole)
{
    BugCapture detailed = test::makeCapture(session(), 2, BugStatus::analyzed());
    BugReport report;
    report.title = QStringLiteral("Cart total doubles on Pay");
    report.summary = QStringLiteral("Clicking Pay doubles the cart total.");
    report.reproductionSteps = {QStringLiteral("Add two items"), QStringLiteral("Click Pay")};
    detailed.report = report;
    Annotation note;
    note.id = QUuid::createUuid();
    note.time = 4.5;
    note.note = QStringLiteral("Total is wrong");
    note.createdAt = QDateTime(QDate(2026, 3, 2), QTime(9, 1), Qt::UTC);
    detailed.annotations = {note};
    detailed.environment.setValue(QStringLiteral("Debian GNU/Linux 12"), QStringLiteral("os"));
    library.addBug(detailed);
    library.saveBug(detailed);
    const auto onDiskNow = [&] { return test::readCapture(store, detailed, session()); };

    const CaptureSummary *listed = library.bugInPlace(detailed.id);
    ASSERT_NE(listed, nullptr);
    EXPECT_FALSE(listed->rest.isEmpty());
    EXPECT_EQ(listed->report->title, report.title);
    EXPECT_EQ(listed->annotationCount(), 1);
    EXPECT_EQ(library.bug(detailed.id), detailed);

    BugCapture noted = *library.bug(detailed.id);
    noted.comment = QStringLiteral("Seen again on staging");
    library.updateBug(noted);
    EXPECT_EQ(library.bugInPlace(detailed.id)->comment, noted.comment);
    EXPECT_EQ(library.bug(detailed.id), noted);
    EXPECT_EQ(onDiskNow(), noted);

    BugCapture cleared = *library.bug(detailed.id);
    cleared.annotations.clear();
    cleared.report->summary.clear();
    library.updateBug(cleared);
    EXPECT_EQ(library.bug(detailed.id), cleared);
    EXPECT_EQ(onDiskNow(), cleared);
    EXPECT_EQ(library.bugInPlace(detailed.id)->annotationCount(), 0);

    for (const CaptureSummary &loaded : LibraryStore(store.root()).load().captures) {
        if (loaded.id == detailed.id) {
            EXPECT_EQ(loaded.whole(), cleared);
        }
    }
}
