#include "app/analysis/AnalysisController.h"
#include "app/library/BugEditsController.h"
#include "app/library/BugListController.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"
#include "app/marking/MarkingController.h"
#include "app/problems/ProblemsController.h"
#include "app/projects/ProjectsController.h"
#include "support/ModelFixture.h"
#include "support/TaskResult.h"
#include "support/WaitFor.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tollix;
using Key = FixableProblem::Key;

namespace {

class ProjectsAndCaptures : public test::ModelFixture
{
protected:
    QDateTime start(int day) const { return QDateTime(QDate(2026, 3, day), QTime(9, 0), Qt::UTC); }
};

BugReport reportWithOutcome(ReportOutcome outcome)
{
    BugReport report;
    report.title = QStringLiteral("Button does nothing");
    report.outcome = outcome;
    return report;
}

QStringList ids(const QList<Session> &sessions)
{
    QStringList names;
    for (const Session &session : sessions)
        names.append(session.name);
    return names;
}

QCoro::Task<void> loadThenMark(AppModel *model, BugCapture capture, bool *done)
{
    co_await model->captureEvents().loadEvents(capture);
    *done = true;
}

} // namespace

TEST_F(ProjectsAndCaptures, ProjectsAreSavedAndFoundBySessionWithOneRuleForDeletedProjects)
{
    AppModel &m = model();
    EXPECT_EQ(m.library().projectForSession(Session{}), std::nullopt); // no projects at all

    const Project first = makeProject(QStringLiteral("First"));
    const Project second = makeProject(QStringLiteral("Second"));
    m.library().setProjects({first, second});
    m.library().saveProjects();
    EXPECT_EQ(store->loadProjects(), m.library().projects());

    Session own;
    own.id = QUuid::createUuid();
    own.name = QStringLiteral("own");
    own.projectID = second.id;
    Session none = own;
    none.id = QUuid::createUuid();
    none.name = QStringLiteral("none");
    none.projectID.reset();
    Session deleted = own;
    deleted.id = QUuid::createUuid();
    deleted.name = QStringLiteral("deleted");
    deleted.projectID = QUuid::createUuid();

    EXPECT_EQ(m.library().projectWithID(std::nullopt), std::nullopt);
    EXPECT_EQ(m.library().projectForSession(own)->id, second.id);
    EXPECT_EQ(m.library().projectForSession(none)->id, first.id);
    EXPECT_EQ(m.library().projectForSession(deleted)->id, first.id);

    m.library().setSessions({own, none, deleted});
    EXPECT_EQ(ids(m.bugList().sessionsInProject(first.id)), (QStringList{"none", "deleted"}));
    EXPECT_EQ(ids(m.bugList().sessionsInProject(second.id)), QStringList{"own"});

    const BugCapture inDeleted = addCapture(deleted, 1);
    EXPECT_EQ(m.bugList().bugsInProject(first.id).size(), 1);
    EXPECT_EQ(m.bugList().bugsInProject(first.id).first().id, inDeleted.id);
    const auto place = m.analysisSettingsPlace(inDeleted);
    EXPECT_EQ(place, FixableProblem::Place(
                         FixableProblem::ProjectPlace{ProjectSection::analysis, first.id}));

    // The active project falls back the same way.
    m.library().setActiveProjectID(QUuid::createUuid());
    EXPECT_EQ(m.library().activeProject()->id, first.id);
}

TEST_F(ProjectsAndCaptures, AnUnwritableProjectsFileIsTheLibraryProblemUntilASaveSucceeds)
{
    AppModel &m = model();
    m.library().setProjects({makeProject(QStringLiteral("Kept in memory"))});
    // A folder where the file should go: the write cannot replace it.
    ASSERT_TRUE(QDir(library.root()).mkpath(QStringLiteral("projects.json/blocker")));

    m.library().saveProjects();
    m.library().saveProjects();
    const FixableProblem problem = m.fixableProblems().problems().value(Key::library);
    EXPECT_TRUE(problem.message.startsWith(u"Saving your projects failed: "));
    EXPECT_TRUE(problem.message.endsWith(
        u". Your edits may not be saved. Check the disk has space and that the library "
        u"folder is writable."));
    EXPECT_EQ(problem.place, FixableProblem::Place(FixableProblem::ProjectPlace{
                                 ProjectSection::permissions, std::nullopt}));
    EXPECT_EQ(toasts.shown.size(), 1);
    EXPECT_EQ(m.library().projects().size(), 1);

    ASSERT_TRUE(QDir(library.path(QStringLiteral("projects.json"))).removeRecursively());
    m.library().saveProjects();
    EXPECT_FALSE(m.fixableProblems().problems().contains(Key::library));
    EXPECT_EQ(store->loadProjects(), m.library().projects());
}

TEST_F(ProjectsAndCaptures, ListsLeaveOutCapturesWhoseAnalysisFoundNothing)
{
    const Session session = writeSession(QStringLiteral("S"), start(1));
    model().library().setSessions({session});
    struct Case
    {
        const char *name;
        BugStatus status;
        std::optional<ReportOutcome> outcome;
        bool visible;
    };
    const Case cases[] = {
        {"analysed, nothing found", BugStatus::analyzed(), ReportOutcome::noIssue, false},
        {"failed, nothing found", BugStatus::failed(QStringLiteral("x")), ReportOutcome::noIssue,
         true},
        {"analysed, unclear", BugStatus::analyzed(), ReportOutcome::unclear, true},
        {"analysed without report", BugStatus::analyzed(), std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model().library().setWholeBugs({});
        BugCapture capture = addCapture(session, 1, c.status);
        if (c.outcome)
            capture.report = reportWithOutcome(*c.outcome);
        model().library().setWholeBugs({capture});
        EXPECT_EQ(model().bugList().visibleBugs().size(), c.visible ? 1 : 0);
    }
}

TEST_F(ProjectsAndCaptures, EditsThroughTheBindingAreWrittenOncePerPauseWithTheNewestValues)
{
    const Session session = writeSession(QStringLiteral("S"), start(1));
    const BugCapture a = writeCapture(session, 1, BugStatus::analyzed());
    const BugCapture b = writeCapture(session, 2, BugStatus::analyzed());
    AppModel &m = model(false);
    const auto binding = m.bugEdits().bugBinding(a.id);
    ASSERT_TRUE(binding);
    EXPECT_EQ(m.bugEdits().bugBinding(QUuid::createUuid()), std::nullopt);

    for (const char *note : {"one", "two", "three"}) {
        BugCapture edited = binding->get();
        edited.comment = QString::fromUtf8(note);
        binding->set(edited);
        timers.advance(0.2);
    }
    EXPECT_EQ(readCapture(a, session)->comment, QString());
    EXPECT_TRUE(m.bugEdits().hasPendingSave(a.id));
    timers.advance(0.39);
    EXPECT_EQ(readCapture(a, session)->comment, QString());
    timers.advance(0.01);
    EXPECT_EQ(readCapture(a, session)->comment, "three");
    EXPECT_FALSE(m.bugEdits().hasPendingSave(a.id));
    EXPECT_EQ(m.library().bug(a.id)->comment, "three");

    // Pending saves are per capture.
    BugCapture editA = *m.library().bug(a.id);
    editA.comment = QStringLiteral("A again");
    m.bugEdits().setBugFromBinding(editA);
    timers.advance(0.1);
    BugCapture editB = *m.library().bug(b.id);
    editB.comment = QStringLiteral("B");
    m.bugEdits().setBugFromBinding(editB);
    timers.advance(0.6);
    EXPECT_EQ(readCapture(a, session)->comment, "A again");
    EXPECT_EQ(readCapture(b, session)->comment, "B");
}

TEST_F(ProjectsAndCaptures, ABindingOutlivingItsCaptureReadsABlankAndDropsWrites)
{
    const Session session = writeSession(QStringLiteral("S"), start(1));
    const BugCapture capture = writeCapture(session, 4, BugStatus::analyzed());
    AppModel &m = model(false);
    const auto binding = m.bugEdits().bugBinding(capture.id);
    m.library().deleteBug(capture.id);

    const BugCapture blank = binding->get();
    EXPECT_NE(blank.id, capture.id);
    EXPECT_EQ(blank.number, 0);
    BugCapture edit = capture;
    edit.comment = QStringLiteral("late");
    binding->set(edit);
    timers.advance(1);
    EXPECT_TRUE(m.library().bugs().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(*store->bugFolderPath(capture, session)));
}

TEST_F(ProjectsAndCaptures, FailedSavesNameTheCaptureAndASuccessfulSaveClearsTheProblem)
{
    const Session session = writeSession(QStringLiteral("S"), start(1));
    AppModel &m = model();
    m.library().setSessions({session});
    BugCapture unsafe = addCapture(session, 12);
    unsafe.folderName = QStringLiteral("../outside");
    BugCapture orphan = addCapture(session, 3);
    orphan.sessionID = QUuid::createUuid();
    orphan.report = reportWithOutcome(ReportOutcome::confirmed);

    struct Case
    {
        const char *name;
        BugCapture capture;
        const char *messageStart;
    };
    const Case cases[] = {
        {"folder that cannot be written", unsafe, "Saving Item #12 failed: "},
        {"session not loaded", orphan, "Saving Bug #3 failed: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m.fixableProblems().clearProblem(Key::library);
        toasts.shown.clear();
        m.library().saveBug(c.capture);
        const FixableProblem problem = m.fixableProblems().problems().value(Key::library);
        EXPECT_TRUE(problem.message.startsWith(QString::fromUtf8(c.messageStart)))
            << problem.message.toStdString();
        EXPECT_TRUE(problem.message.endsWith(u" Check the disk has space and that the library "
                                             u"folder is writable."));
        EXPECT_EQ(toasts.shown.size(), 1);
    }

    const BugCapture fine = addCapture(session, 5);
    m.library().saveBug(fine);
    EXPECT_FALSE(m.fixableProblems().problems().contains(Key::library));
    EXPECT_TRUE(readCapture(fine, session));
}

TEST_F(ProjectsAndCaptures, Deleting)
{
    const Session session = writeSession(QStringLiteral("S"), start(1));
    struct Case
    {
        const char *name;
        bool selectedAndLastMarked;
        bool queued;
        bool unsafeFolder;
        // What comes of it:
        bool removed;
    };
    const Case cases[] = {
        {"selected, last marked", true, false, false, true},
        {"queued for analysis", false, true, false, true},
        {"folder cannot be removed", true, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        toasts.shown.clear();
        AppModel &m = model();
        m.library().setSessions({session});
        const BugCapture before = addCapture(session, 1);
        BugCapture target = addCapture(session, 2);
        const BugCapture after = addCapture(session, 3);
        if (c.unsafeFolder) {
            target.folderName = QString();
            m.library().setWholeBugs({before, target, after});
        } else {
            m.library().saveBug(target);
        }
        if (c.selectedAndLastMarked) {
            m.bugList().setSelectedBugID(target.id);
            m.marking().setLastMarkedBugID(target.id);
        }
        if (c.queued)
            m.analysis().setAnalysisPending({before.id, target.id, after.id});
        m.setNotchSeenBugIDs({target.id});
        BugCapture edited = target;
        edited.comment = QStringLiteral("pending edit");
        m.bugEdits().setBugFromBinding(edited);

        m.library().deleteBug(target.id);

        EXPECT_EQ(m.library().bug(target.id).has_value(), !c.removed);
        EXPECT_EQ(m.bugList().selectedBugID() == target.id, c.selectedAndLastMarked && !c.removed);
        EXPECT_EQ(m.marking().lastMarkedBugID() == target.id,
                  c.selectedAndLastMarked && !c.removed);
        EXPECT_EQ(m.notchSeenBugIDs().contains(target.id), !c.removed);
        if (c.queued && c.removed) {
            EXPECT_EQ(m.analysis().analysisPending(), (QList<QUuid>{before.id, after.id}));
        }
        if (c.queued && !c.removed) {
            EXPECT_EQ(m.analysis().analysisPending(),
                      (QList<QUuid>{before.id, target.id, after.id}));
        }
        EXPECT_EQ(m.fixableProblems().problems().contains(Key::library), !c.removed);
        if (!c.removed) {
            EXPECT_TRUE(m.fixableProblems()
                            .problems()
                            .value(Key::library)
                            .message.startsWith(u"Deleting Item #2"));
        }

        // A pending edit of a deleted capture never brings its folder back.
        timers.advance(1);
        if (c.removed) {
            EXPECT_FALSE(QFileInfo::exists(*store->bugFolderPath(target, session)));
        }
    }

    resetModel();
    QSignalSpy changed(&model().library(), &CaptureLibrary::bugsChanged);
    model().library().deleteBug(QUuid::createUuid());
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ProjectsAndCaptures, EventsAreReadOnceAndKeptUntilTheCaptureGoes)
{
    const Session session = writeSession(QStringLiteral("S"), start(1));
    const BugCapture withEvents = writeCapture(session, 1, BugStatus::analyzed());
    const BugCapture withoutFile = writeCapture(session, 2, BugStatus::analyzed());
    InputEvent click;
    click.id = QUuid::createUuid();
    click.kind = InputEventKind::click;
    click.time = 3.5;
    store->saveEvents({click}, withEvents, session);
    AppModel &m = model(false);

    // Two loads at once share one read; afterwards the cache answers, even
    // when the file has gone.
    bool firstDone = false;
    bool secondDone = false;
    auto first = loadThenMark(&m, withEvents, &firstDone);
    auto second = loadThenMark(&m, withEvents, &secondDone);
    ASSERT_TRUE(test::waitFor([&] { return firstDone && secondDone; }));
    EXPECT_EQ(m.captureEvents().eventCache().value(withEvents.id).size(), 1);
    QFile::remove(*store->bugFolderPath(withEvents, session) + "/events.json");
    EXPECT_EQ(test::awaitTask(m.captureEvents().eventsOf(withEvents)).size(), 1);

    bool emptyDone = false;
    auto empty = loadThenMark(&m, withoutFile, &emptyDone);
    ASSERT_TRUE(test::waitFor([&] { return emptyDone; }));
    EXPECT_TRUE(m.captureEvents().eventCache().contains(withoutFile.id));
    EXPECT_TRUE(m.captureEvents().eventCache().value(withoutFile.id).isEmpty());

    BugCapture stranger = withEvents;
    stranger.id = QUuid::createUuid();
    stranger.sessionID = QUuid::createUuid();
    EXPECT_TRUE(test::awaitTask(m.captureEvents().eventsOf(stranger)).isEmpty());
    EXPECT_FALSE(m.captureEvents().eventCache().contains(stranger.id));
    EXPECT_EQ(m.library().bugFolderURL(stranger), std::nullopt);

    m.library().deleteBug(withEvents.id);
    EXPECT_FALSE(m.captureEvents().eventCache().contains(withEvents.id));
}
