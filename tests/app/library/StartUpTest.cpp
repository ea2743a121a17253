#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "support/ModelFixture.h"
#include "support/WaitFor.h"

#include "app/analysis/AnalysisController.h"
#include "app/marking/MarkingController.h"
#include "app/permissions/PermissionsController.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace tollix;
using Key = FixableProblem::Key;

namespace {

class StartUp : public test::ModelFixture
{
protected:
    QDateTime start(int day) const { return QDateTime(QDate(2026, 3, day), QTime(9, 0), Qt::UTC); }

    void startUpAndWait(AppModel &m)
    {
        m.startUp();
        // Recovery reads what the buffer left off the main thread, after the
        // library has loaded.
        ASSERT_TRUE(test::waitFor([&m] {
            return m.libraryLoaded() && !m.isLoadingLibrary() &&
                   m.marking().pendingCaptureCount() == 0;
        }));
    }

    std::optional<Session> readSession(const Session &session) const
    {
        QFile file(*store->sessionFolder(session) + "/session.json");
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return Session::fromJson(QJsonDocument::fromJson(file.readAll()).object());
    }
};

const QString notSaved = QStringLiteral("Recording was not saved (app quit during capture)");
const QString interrupted = QStringLiteral(
    "Analysis was interrupted. Automatic analysis is off — use Re-analyse when you want it.");

} // namespace

TEST_F(StartUp, RepairsWhatAnAbruptEndLeftBehind)
{
    struct Case
    {
        const char *name;
        BugStatus before;
        bool clip;
        bool autoAnalyze;
        // The status in bug.json afterwards.
        BugStatus after;
    };
    const BugStatus failedEarlier = BugStatus::failed(QStringLiteral("Provider timed out"));
    const Case cases[] = {
        {"saving with clip", BugStatus::saving(), true, true, BugStatus::failed(notSaved)},
        {"saving without clip", BugStatus::saving(), false, true, BugStatus::failed(notSaved)},
        {"queued without clip", BugStatus::queued(), false, true, BugStatus::failed(notSaved)},
        {"analysing without clip", BugStatus::analyzing(), false, false,
         BugStatus::failed(notSaved)},
        {"queued, auto on", BugStatus::queued(), true, true, BugStatus::queued()},
        {"waiting, auto on", BugStatus::waitingForProvider(), true, true, BugStatus::queued()},
        {"analysing, auto on", BugStatus::analyzing(), true, true, BugStatus::queued()},
        {"analysing, auto off", BugStatus::analyzing(), true, false,
         BugStatus::failed(interrupted)},
        {"waiting, auto off", BugStatus::waitingForProvider(), true, false,
         BugStatus::failed(interrupted)},
        // Saved and waiting for the user, who never asked for an analysis.
        {"queued, auto off", BugStatus::queued(), true, false, BugStatus::queued()},
        {"saved for later", BugStatus::savedForLater(), true, true, BugStatus::savedForLater()},
        {"analysed", BugStatus::analyzed(), true, false, BugStatus::analyzed()},
        {"failed before", failedEarlier, false, true, failedEarlier},
    };
    configureProvider();
    const Session open = writeSession(QStringLiteral("Open"), start(2), std::nullopt, false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        settings.setAutoAnalyze(c.autoAnalyze);
        BugCapture capture = writeCapture(open, 1, c.before, c.clip);
        AnalysisInfo info;
        info.providerID = QStringLiteral("agent");
        info.model = QStringLiteral("fake");
        info.startedAt = clock.now().addSecs(-60);
        capture.analysis = info;
        store->saveBug(capture, open);

        startUpAndWait(model());

        const auto stored = readCapture(capture, open);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->status, c.after);
        EXPECT_EQ(model().library().bug(capture.id)->status, c.after);
        if (c.after.isFailed() && !c.before.isFailed()) {
            ASSERT_TRUE(stored->analysis);
            EXPECT_EQ(stored->analysis->error, c.after.message());
            EXPECT_EQ(stored->analysis->finishedAt, clock.now());
        }
        EXPECT_EQ(model().analysis().analysisPending().contains(capture.id),
                  c.after == BugStatus::queued() && c.autoAnalyze);
        ASSERT_TRUE(QDir(*store->bugFolderPath(capture, open)).removeRecursively());
    }
}

TEST_F(StartUp, ClosesOpenSessionsEmptiesTheBufferAndRestoresTheSelection)
{
    const Project project = makeProject(QStringLiteral("Shop"));
    store->saveProjects({project});
    const Session older = writeSession(QStringLiteral("Older"), start(1));
    const Session open = writeSession(QStringLiteral("Open"), start(3), project.id, false);
    const BugCapture described = writeCapture(older, 1, BugStatus::analyzed(), true);
    writeCapture(older, 2, BugStatus::savedForLater(), true);
    for (const char *name : {"segment-001.mp4", ".partial"}) {
        QFile file(QDir(store->bufferDirectory()).filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(QDir().mkpath(store->bufferDirectory()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    permissions.granted[PermissionKind::screenRecording] = true;

    AppModel &m = model();
    EXPECT_FALSE(m.libraryLoaded());
    m.startUp();
    EXPECT_TRUE(m.hasStartedUp());
    m.startUp(); // a second call while loading does nothing
    ASSERT_TRUE(test::waitFor([&m] {
        return m.libraryLoaded() && !m.isLoadingLibrary() &&
               m.marking().pendingCaptureCount() == 0;
    }));

    const Session closed = *m.library().session(open.id);
    EXPECT_EQ(closed.endedAt, open.startedAt);
    EXPECT_EQ(readSession(open)->endedAt, open.startedAt);
    EXPECT_EQ(readSession(older)->endedAt, older.endedAt);
    EXPECT_TRUE(QDir(store->bufferDirectory())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());

    EXPECT_EQ(m.bugList().selectedSessionID(), open.id); // the newest
    EXPECT_EQ(m.library().activeProjectID(), project.id);
    EXPECT_EQ(settings.activeProjectID(), project.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(m.notchSeenBugIDs(), QSet<QUuid>{described.id});
    EXPECT_TRUE(m.permissions().permissionStatus().value(PermissionKind::screenRecording));
    EXPECT_TRUE(hotKeys.registered.contains(HotKeyManager::Slot::capture));
    // The default provider is the agent, and none is chosen.
    EXPECT_EQ(m.analysis().analysisAgentStatus(),
              AgentStatus::failed(QStringLiteral("No coding agent chosen yet.")));

    m.startUp();
    EXPECT_EQ(hotKeys.attempts.size(), 2);
}

TEST_F(StartUp, AnEmptyLibraryLeavesNothingSelected)
{
    AppModel &m = model(false);
    EXPECT_TRUE(m.libraryLoaded());
    EXPECT_EQ(m.bugList().selectedSessionID(), std::nullopt);
    EXPECT_EQ(m.library().activeProjectID(), std::nullopt);
    EXPECT_EQ(settings.activeProjectID(), QString());
    m.startUp();
    EXPECT_TRUE(m.hasStartedUp());
    EXPECT_EQ(hotKeys.attempts.size(), 2);
}

TEST_F(StartUp, AModelGoneBeforeTheLoadEndsDropsTheResult)
{
    writeSession(QStringLiteral("S"), start(1), std::nullopt, false);
    model().startUp();
    resetModel();
    // Nothing of the load reaches a model any more.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(hotKeys.attempts.isEmpty());
}
