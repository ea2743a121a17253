#include "support/AppFakes.h"
#include "support/ManualClock.h"
#include "ui/latest/LatestInboxController.h"
#include "windows/panels/LatestLibrary.h"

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
        latest.library.setBugs({});
        qint64 number = 0;
        for (const BugStatus &status : c.statuses)
            latest.addCapture(++number, status, clock.now());
        LatestInboxController inbox(latest.library, clock, inboxTimers, {});
        EXPECT_EQ(inbox.isEmpty(), c.empty);
        EXPECT_EQ(inbox.emptyTitle(), c.title);
        EXPECT_EQ(inbox.emptyWhereHint(), c.hint);
    }
}
