// The bug list's reads over a library in a temporary folder: sessions and
// captures by project, the captures a user sees, the running recording's
// project, showing a capture, and a deleted capture leaving the selection.

#include "app/library/BugListController.h"
#include "app/recording/ActiveRecording.h"
#include "support/LibraryAlone.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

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
    made.folderName = QStringLiteral("session-") + made.id.toString(QUuid::WithoutBraces);
    return made;
}

BugCapture capture(const Session &owner, bool nothingFound = false)
{
    BugCapture made;
    made.id = QUuid::createUuid();
    made.sessionID = owner.id;
    made.folderName = QStringLiteral("bug-") + made.id.toString(QUuid::WithoutBraces);
    made.status = nothingFound ? BugStatus::analyzed() : BugStatus::savedForLater();
    if (nothingFound) {
        BugReport report;
        report.outcome = ReportOutcome::noIssue;
        made.report = report;
    }
    return made;
}

class BugListControllerTest : public ::testing::Test, protected test::LibraryAlone
{
protected:
    BugListControllerTest()
    {
        library.setProjects({first, second});
        library.setSessions({ofFirst, ofSecond, ofNone, ofDeleted});
        library.setWholeBugs({capture(ofSecond), capture(ofFirst), capture(ofNone),
                              capture(ofSecond, true), capture(ofDeleted), capture(ofSecond)});
    }

    ActiveRecording recording;
    test::FakeWindows windows;
    BugListController bugList{library, recording, store, &windows};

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
    for (const Project &project : library.projects()) {
        SCOPED_TRACE(project.name.toStdString());
        const QList<qsizetype> positions = bugList.visibleBugPositionsInProject(project.id);
        EXPECT_EQ(counts.value(project.id), positions.size());
        const QList<CaptureSummary> visible = bugList.visibleBugsInProject(project.id);
        ASSERT_EQ(visible.size(), positions.size());
        for (qsizetype i = 0; i < positions.size(); ++i)
            EXPECT_EQ(visible.at(i).id, library.bugs().at(positions.at(i)).id);
    }
    EXPECT_EQ(bugList.visibleBugs().size(), 5);

    library.setProjects({});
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
        recording.setActiveSessionID(c.recording);
        EXPECT_EQ(bugList.recordingProjectID(), c.project);
    }
}

TEST_F(BugListControllerTest, ACaptureIsShownInTheLatestPanelElseSelectedInTheBugsWindow)
{
    const BugCapture shown = library.bugs().at(0).whole();
    QList<QUuid> revealed;
    windows.latestReveal = [&revealed](const CaptureSummary &capture) {
        revealed.append(capture.id);
    };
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

TEST_F(BugListControllerTest, ADeletedCaptureLeavesTheSelectionAndAnotherDoesNot)
{
    const BugCapture selected = library.bugs().at(0).whole();
    const BugCapture other = library.bugs().at(5).whole();
    bugList.selectBug(selected);

    ASSERT_TRUE(library.deleteBug(other.id));
    EXPECT_EQ(bugList.selectedBugID(), selected.id);

    ASSERT_TRUE(library.deleteBug(selected.id));
    EXPECT_EQ(bugList.selectedBugID(), std::nullopt);
    EXPECT_EQ(bugList.selectedSessionID(), ofSecond.id) << "its session stays selected";
}

TEST_F(BugListControllerTest, AThumbnailNeedsItsFileNameAndItsSession)
{
    BugCapture withThumbnail = library.bugs().at(0).whole();
    EXPECT_FALSE(bugList.thumbnailPath(withThumbnail));
    withThumbnail.thumbnailFileName = QStringLiteral("thumbnail.jpg");
    EXPECT_EQ(bugList.thumbnailPath(withThumbnail),
              folder.path(QStringLiteral("Sessions/%1/Bugs/%2/thumbnail.jpg")
                              .arg(ofSecond.folderName, withThumbnail.folderName)));
    withThumbnail.sessionID = QUuid::createUuid();
    EXPECT_FALSE(bugList.thumbnailPath(withThumbnail));
}

} // namespace
