// The bug list's reads on their own, over a small stand-in for the rest of
// the model: sessions and captures by project, the captures a user sees, the
// running recording's project, and showing a capture.

#include "app/library/BugListController.h"
#include "app/library/BugListHub.h"
#include "storage/LibraryStore.h"
#include "support/AppFakes.h"
#include "support/TemporaryLibrary.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

class FakeBugListHub final : public BugListHub
{
public:
    const QList<Project> &projects() const override { return projectList; }
    const QList<Session> &sessions() const override { return sessionList; }
    const QList<BugCapture> &bugs() const override { return captures; }
    std::optional<QUuid> activeSessionID() const override { return recordingSession; }
    // As the model finds it: the session's own project, else the first.
    std::optional<Project> projectForSession(const Session &session) const override
    {
        for (const Project &project : projectList) {
            if (session.projectID == project.id)
                return project;
        }
        return projectList.isEmpty() ? std::nullopt : std::optional<Project>(projectList.first());
    }
    std::optional<QString> bugFolderURL(const BugCapture &capture) const override
    {
        for (const Session &session : sessionList) {
            if (session.id == capture.sessionID)
                return QStringLiteral("/library/") + session.id.toString(QUuid::WithoutBraces);
        }
        return std::nullopt;
    }
    QList<Project> projectList;
    QList<Session> sessionList;
    QList<BugCapture> captures;
    std::optional<QUuid> recordingSession;
};

Project project(const char *name)
{
    Project made;
    made.id = QUuid::createUuid();
    made.name = QString::fromLatin1(name);
    return made;
}

Session session(std::optional<QUuid> projectID)
{
    Session made;
    made.id = QUuid::createUuid();
    made.projectID = projectID;
    return made;
}

BugCapture capture(const Session &owner, bool nothingFound = false)
{
    BugCapture made;
    made.id = QUuid::createUuid();
    made.sessionID = owner.id;
    made.status = nothingFound ? BugStatus::analyzed() : BugStatus::savedForLater();
    if (nothingFound) {
        BugReport report;
        report.outcome = ReportOutcome::noIssue;
        made.report = report;
    }
    return made;
}

class BugListControllerTest : public ::testing::Test
{
protected:
    BugListControllerTest()
    {
        hub.projectList = {first, second};
        hub.sessionList = {ofFirst, ofSecond, ofNone, ofDeleted};
        hub.captures = {capture(ofSecond),       capture(ofFirst),   capture(ofNone),
                        capture(ofSecond, true), capture(ofDeleted), capture(ofSecond)};
    }

    test::TemporaryLibrary library;
    LibraryStore store{library.root()};
    test::FakeWindows windows;
    FakeBugListHub hub;
    BugListController bugList{hub, store, &windows};

    Project first = project("First");
    Project second = project("Second");
    Session ofFirst = session(first.id);
    Session ofSecond = session(second.id);
    Session ofNone = session(std::nullopt);
    Session ofDeleted = session(QUuid::createUuid());
};

TEST_F(BugListControllerTest, TheFirstProjectTakesTheSessionsNoOtherProjectHolds)
{
    const auto ids = [](const QList<Session> &sessions) {
        QList<QUuid> found;
        for (const Session &session : sessions)
            found.append(session.id);
        return found;
    };
    EXPECT_EQ(ids(bugList.sessionsInProject(first.id)),
              (QList<QUuid>{ofFirst.id, ofNone.id, ofDeleted.id}));
    EXPECT_EQ(ids(bugList.sessionsInProject(second.id)), QList<QUuid>{ofSecond.id});
    EXPECT_TRUE(bugList.sessionsInProject(QUuid::createUuid()).isEmpty());
    EXPECT_EQ(bugList.bugsInProject(first.id).size(), 3);
    EXPECT_EQ(bugList.bugsInProject(second.id).size(), 3) << "the hidden one too";
}

TEST_F(BugListControllerTest, PositionsAndCountsAgreeAndLeaveOutWhatFoundNothing)
{
    EXPECT_EQ(bugList.visibleBugPositionsInProject(second.id), (QList<qsizetype>{0, 5}));
    EXPECT_EQ(bugList.visibleBugPositionsInProject(first.id), (QList<qsizetype>{1, 2, 4}));
    const QHash<QUuid, qsizetype> counts = bugList.visibleBugCountsByProject();
    for (const Project &project : hub.projectList) {
        SCOPED_TRACE(project.name.toStdString());
        const QList<qsizetype> positions = bugList.visibleBugPositionsInProject(project.id);
        EXPECT_EQ(counts.value(project.id), positions.size());
        const QList<BugCapture> visible = bugList.visibleBugsInProject(project.id);
        ASSERT_EQ(visible.size(), positions.size());
        for (qsizetype i = 0; i < positions.size(); ++i)
            EXPECT_EQ(visible.at(i).id, hub.captures.at(positions.at(i)).id);
    }
    EXPECT_EQ(bugList.visibleBugs().size(), 5);

    hub.projectList.clear();
    EXPECT_TRUE(bugList.visibleBugCountsByProject().isEmpty());
}

TEST_F(BugListControllerTest, TheRecordingsProjectComesFromItsSession)
{
    struct Case
    {
        const char *name;
        std::optional<QUuid> recording;
        std::optional<QUuid> project;
    };
    const Case cases[] = {
        {"nothing records", std::nullopt, std::nullopt},
        {"an unknown session", QUuid::createUuid(), std::nullopt},
        {"its own project", ofSecond.id, second.id},
        {"a session of no project", ofNone.id, first.id},
        {"a session of a deleted project", ofDeleted.id, first.id},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        hub.recordingSession = c.recording;
        EXPECT_EQ(bugList.recordingProjectID(), c.project);
    }
}

TEST_F(BugListControllerTest, ACaptureIsShownInTheLatestPanelElseSelectedInTheBugsWindow)
{
    const BugCapture shown = hub.captures.at(0);
    QList<QUuid> revealed;
    windows.latestReveal = [&revealed](const BugCapture &capture) { revealed.append(capture.id); };
    QSignalSpy bugsWindowRequests(&bugList, &BugListController::bugsWindowRequested);
    bugList.revealBug(shown);
    EXPECT_EQ(revealed, QList<QUuid>{shown.id});
    EXPECT_EQ(bugList.selectedBugID(), std::nullopt);
    EXPECT_EQ(bugsWindowRequests.size(), 0);

    windows.latestReveal = nullptr;
    bugList.revealBug(shown);
    EXPECT_EQ(bugList.selectedProjectID(), second.id);
    EXPECT_EQ(bugList.selectedSessionID(), ofSecond.id);
    EXPECT_EQ(bugList.selectedBugID(), shown.id);
    EXPECT_EQ(bugsWindowRequests.size(), 1);

    // A capture whose session is gone is still selected, in no project.
    bugList.selectBug(capture(session(second.id)));
    EXPECT_EQ(bugList.selectedProjectID(), std::nullopt);
}

TEST_F(BugListControllerTest, AThumbnailNeedsItsFileNameAndItsSession)
{
    BugCapture withThumbnail = hub.captures.at(0);
    EXPECT_FALSE(bugList.thumbnailPath(withThumbnail));
    withThumbnail.thumbnailFileName = QStringLiteral("thumbnail.jpg");
    EXPECT_EQ(bugList.thumbnailPath(withThumbnail),
              *hub.bugFolderURL(withThumbnail) + QStringLiteral("/thumbnail.jpg"));
    withThumbnail.sessionID = QUuid::createUuid();
    EXPECT_FALSE(bugList.thumbnailPath(withThumbnail));
}

} // namespace
