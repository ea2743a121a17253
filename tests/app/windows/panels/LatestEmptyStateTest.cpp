#include "support/AppFakes.h"
#include "support/ManualClock.h"
#include "ui/kit/KitButton.h"
#include "ui/latest/LatestInboxController.h"
#include "ui/latest/LatestInboxView.h"
#include "windows/panels/LatestLibrary.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

class LatestEmptyState : public ::testing::Test
{
protected:
    test::ManualClock clock;
    test::LatestLibrary latest;
};

} // namespace

// The panel lists work in progress and captures kept for later; with none of
// those it says where the finished ones are instead of claiming that nothing
// was captured.
TEST_F(LatestEmptyState, SaysWhereFinishedCapturesAre)
{
    struct Case
    {
        const char *name;
        QList<BugStatus> statuses;
        bool empty;
        QString title;
        std::optional<QString> hint;
    };
    const QList<Case> cases{
        {"no captures", {}, true, "Nothing captured yet", std::nullopt},
        {"one analysed",
         {BugStatus::analyzed()},
         true,
         "Nothing in progress or saved for later",
         "Your finished capture is in the Bugs window."},
        {"three finished",
         {BugStatus::analyzed(), BugStatus::analyzed(), BugStatus::failed("Agent crashed")},
         true,
         "Nothing in progress or saved for later",
         "Your 3 finished captures are in the Bugs window."},
        {"one kept for later",
         {BugStatus::analyzed(), BugStatus::savedForLater()},
         false,
         "Nothing in progress or saved for later",
         "Your finished capture is in the Bugs window."},
    };
    test::ManualTimers inboxTimers;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        latest.library.setWholeBugs({});
        qint64 number = 0;
        for (const BugStatus &status : c.statuses)
            latest.addCapture(++number, status, clock.now());
        LatestInboxController inbox(latest.library, clock, inboxTimers, {});
        EXPECT_EQ(inbox.isEmpty(), c.empty);
        EXPECT_EQ(inbox.emptyTitle(), c.title);
        EXPECT_EQ(inbox.emptyWhereHint(), c.hint);
    }
}

// Saved for later from the quick window after its analysis had begun, a
// capture stays saved for later once the analysis ends, as the toast said;
// an issue filed or a fix handed on finishes it.
TEST_F(LatestEmptyState, ACaptureSavedForLaterIsListedThereWhateverItsAnalysis)
{
    struct Case
    {
        const char *name;
        BugStatus status;
        std::optional<CaptureAction> action;
        bool filed;
        CaptureGroup group;
    };
    const QList<Case> cases{
        {"analysed, then saved for later", BugStatus::analyzed(), CaptureAction::saveForLater,
         false, CaptureGroup::savedForLater},
        {"analysis failed, saved for later", BugStatus::failed("x"), CaptureAction::saveForLater,
         false, CaptureGroup::savedForLater},
        {"still analysing", BugStatus::analyzing(), CaptureAction::saveForLater, false,
         CaptureGroup::inProgress},
        {"saved for later, then filed", BugStatus::analyzed(), CaptureAction::saveForLater, true,
         CaptureGroup::done},
        {"sent as an issue", BugStatus::analyzed(), CaptureAction::issue, false,
         CaptureGroup::done},
        {"no choice made", BugStatus::analyzed(), std::nullopt, false, CaptureGroup::done},
    };
    test::ManualTimers inboxTimers;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        latest.library.setWholeBugs({});
        BugCapture capture = latest.addCapture(1, c.status, clock.now());
        capture.action = c.action;
        if (c.filed) {
            IssueLink link;
            link.tracker = QStringLiteral("github");
            link.identifier = QStringLiteral("#4");
            link.url = QUrl(QStringLiteral("https://github.com/o/r/issues/4"));
            capture.issues = {link};
        }
        latest.library.setWholeBugs({capture});
        LatestInboxController inbox(latest.library, clock, inboxTimers, {});
        // Latest lists what is in progress or kept; finished work is only
        // counted, for the hint to the Bugs window.
        for (const CaptureGroup group : {CaptureGroup::inProgress, CaptureGroup::savedForLater})
            EXPECT_EQ(inbox.captures(group).size(), group == c.group ? 1 : 0)
                << toText(group).toStdString();
        EXPECT_EQ(inbox.isEmpty(), c.group == CaptureGroup::done);
        EXPECT_EQ(inbox.emptyWhereHint().has_value(), c.group == CaptureGroup::done);
    }
}

// The line that says where the finished captures are takes the user there:
// by a click, or by Return on the empty panel; while the panel lists
// something, or nothing was ever finished, there is no such line.
TEST_F(LatestEmptyState, TheLineToTheBugsWindowOpensIt)
{
    struct Case
    {
        const char *name;
        QList<BugStatus> statuses;
        std::optional<QString> link;
    };
    const QList<Case> cases{
        {"no captures", {}, std::nullopt},
        {"two finished",
         {BugStatus::analyzed(), BugStatus::analyzed()},
         "Your 2 finished captures are in the Bugs window."},
        {"one kept for later", {BugStatus::analyzed(), BugStatus::savedForLater()}, std::nullopt},
    };
    test::ManualTimers inboxTimers;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        latest.library.setWholeBugs({});
        qint64 number = 0;
        for (const BugStatus &status : c.statuses)
            latest.addCapture(++number, status, clock.now());
        int opened = 0;
        LatestInboxController::Hooks hooks;
        hooks.openBugsWindow = [&opened] { ++opened; };
        LatestInboxController inbox(latest.library, clock, inboxTimers, hooks);
        LatestInboxView view(inbox);
        view.resize(390, 150);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        KitButton *link = view.bugsWindowLink();
        EXPECT_EQ(link->isVisible(), c.link.has_value());
        if (!c.link) {
            QTest::keyClick(&view, Qt::Key_Return);
            EXPECT_EQ(opened, 0);
            continue;
        }
        EXPECT_EQ(link->text(), *c.link);
        EXPECT_TRUE(view.rect().contains(link->geometry()));
        EXPECT_NE(link->focusPolicy() & Qt::TabFocus, 0);
        QTest::mouseClick(link, Qt::LeftButton);
        EXPECT_EQ(opened, 1);
        QTest::keyClick(&view, Qt::Key_Return);
        EXPECT_EQ(opened, 2);
        // A capture that the panel lists takes the line away.
        latest.addCapture(++number, BugStatus::savedForLater(), clock.now());
        EXPECT_FALSE(link->isVisible());
    }
}
