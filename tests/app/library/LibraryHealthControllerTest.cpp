// The library's health on its own, over a small stand-in for the rest of the
// model: writes that fail wait and are tried again, start-up's findings show
// as one problem, and the recording's write problem comes and goes.

#include "app/library/LibraryHealthController.h"
#include "app/library/LibraryHealthHub.h"
#include "app/problems/ProblemsController.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "support/AppFakes.h"
#include "support/FindByID.h"
#include "support/LibraryRecords.h"
#include "support/TemporaryLibrary.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tollix;
using Key = FixableProblem::Key;

namespace {

class FakeLibraryHealthHub final : public LibraryHealthHub
{
public:
    std::optional<BugCapture> bug(const QUuid &id) const override
    {
        return test::withID(captures, id);
    }
    std::optional<Session> session(const QUuid &id) const override
    {
        return test::withID(sessions, id);
    }
    bool hasStartedUp() const override { return startedUp; }
    bool retryUnsavedProjects() override
    {
        ++projectRetries;
        return projectsSaved;
    }

    QList<BugCapture> captures;
    QList<Session> sessions;
    bool startedUp = false;
    bool projectsSaved = true;
    int projectRetries = 0;
};

class LibraryHealthControllerTest : public ::testing::Test
{
protected:
    LibraryHealthControllerTest()
    {
        hub.sessions.append(test::writeSession(store, QStringLiteral("Checkout"),
                                               QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)));
        hub.captures.append(test::makeCapture(hub.sessions.first(), 1, BugStatus::savedForLater()));
    }

    const BugCapture &capture() const { return hub.captures.first(); }
    QString bugFilePath() const
    {
        return *store.bugFile(capture(), hub.sessions.first(), QStringLiteral("bug.json"));
    }
    // A folder where bug.json should go: no write can replace it.
    void blockBugFile() { ASSERT_TRUE(QDir().mkpath(bugFilePath() + QStringLiteral("/blocker"))); }
    void unblockBugFile() { ASSERT_TRUE(QDir(bugFilePath()).removeRecursively()); }
    bool onDisk() const
    {
        return test::readCapture(store, capture(), hub.sessions.first()).has_value();
    }
    void passRetryTime() { timers.advance(LibraryHealthController::unsavedRetrySeconds + 0.5); }

    test::TemporaryLibrary library;
    LibraryStore store{library.root()};
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    ProblemsController problems{settings, nullptr, nullptr, [](const FixableProblem::Place &) {}};
    test::ManualTimers timers;
    FakeLibraryHealthHub hub;
    LibraryHealthController health{hub, store, problems, timers};
};

TEST_F(LibraryHealthControllerTest, AFailedWriteWaitsAndIsWrittenOnceThereIsRoom)
{
    blockBugFile();
    QString error;
    EXPECT_FALSE(health.writeBug(capture(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(health.unsavedBugIDs().contains(capture().id));
    problems.reportLibraryWriteFailure(error);

    // Still no room: it keeps waiting, and so does the problem.
    passRetryTime();
    EXPECT_TRUE(health.unsavedBugIDs().contains(capture().id));
    EXPECT_TRUE(problems.problems().contains(Key::library));

    unblockBugFile();
    passRetryTime();
    EXPECT_TRUE(health.unsavedBugIDs().isEmpty());
    EXPECT_TRUE(onDisk());
    EXPECT_FALSE(problems.problems().contains(Key::library));
}

TEST_F(LibraryHealthControllerTest, TheProblemStaysWhileAnythingIsLeftUnsaved)
{
    // A capture gone meanwhile has nothing left to write.
    blockBugFile();
    QString error;
    ASSERT_FALSE(health.writeBug(capture(), &error));
    hub.captures.clear();
    problems.reportLibraryWriteFailure(error);
    hub.projectsSaved = false;

    EXPECT_FALSE(health.retryUnsavedWrites());
    EXPECT_TRUE(health.unsavedBugIDs().isEmpty());
    EXPECT_TRUE(problems.problems().contains(Key::library));

    hub.projectsSaved = true;
    const int retriesBefore = hub.projectRetries;
    passRetryTime();
    EXPECT_EQ(hub.projectRetries, retriesBefore + 1);
    EXPECT_FALSE(problems.problems().contains(Key::library));
    // Nothing left: no further retry runs.
    passRetryTime();
    EXPECT_EQ(hub.projectRetries, retriesBefore + 1);
}

TEST_F(LibraryHealthControllerTest, ACaptureOfNoKnownSessionFailsWithoutWaiting)
{
    hub.sessions.clear();
    QString error;
    EXPECT_FALSE(health.writeBug(capture(), &error));
    EXPECT_EQ(error, u"its recording session is not in the library");
    EXPECT_TRUE(health.unsavedBugIDs().isEmpty());
    passRetryTime();
    EXPECT_EQ(hub.projectRetries, 0);
}

TEST_F(LibraryHealthControllerTest, StartUpsFindingsShowAsOneProblemAndLaterOnesAtOnce)
{
    health.setUnreadableFiles(
        {{QStringLiteral("Sessions/A/bug.json"), QStringLiteral("not valid JSON")}});
    EXPECT_EQ(health.unreadableFiles(),
              QStringList{QStringLiteral("Sessions/A/bug.json (not valid JSON)")});
    health.noteDamagedSettings(QStringLiteral("/home/u/.config/tollix/defaults.json.damaged"));
    EXPECT_FALSE(problems.problems().contains(Key::libraryFiles));

    health.showLibraryHealth();
    const QString message = problems.problems().value(Key::libraryFiles).message;
    EXPECT_TRUE(message.contains(u"Sessions/A/bug.json (not valid JSON)"));
    EXPECT_TRUE(message.contains(u"kept as defaults.json.damaged"));

    problems.clearProblem(Key::libraryFiles);
    hub.startedUp = true;
    health.setUnreadableFiles({});
    health.noteDamagedSettings(QStringLiteral("/tmp/settings.damaged"));
    EXPECT_TRUE(problems.problems().value(Key::libraryFiles).message.contains(u"settings.damaged"));
}

TEST_F(LibraryHealthControllerTest, TheRecordingsWriteProblemComesAndGoes)
{
    health.recordingWritesChanged(QStringLiteral("No space left on device"));
    EXPECT_TRUE(
        problems.problems().value(Key::recordingStorage).message.contains(u"No space left"));
    health.recordingWritesChanged(std::nullopt);
    EXPECT_FALSE(problems.problems().contains(Key::recordingStorage));
}

} // namespace
