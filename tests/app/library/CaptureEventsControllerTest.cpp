// The captures' input events over a library in a temporary folder: a read
// that ends after its capture went or after the events were stored another
// way is dropped, letting go keeps only what is still shown, and a deleted
// capture's events go.

#include "app/library/CaptureEventsController.h"
#include "support/LibraryAlone.h"
#include "support/LibraryRecords.h"
#include "support/TaskResult.h"
#include "support/WaitFor.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

InputEvent clickAt(double time)
{
    InputEvent click;
    click.id = QUuid::createUuid();
    click.kind = InputEventKind::click;
    click.time = time;
    return click;
}

QCoro::Task<void> loadThenMark(CaptureEventsController *events, BugCapture capture, bool *done)
{
    co_await events->loadEvents(capture);
    *done = true;
}

class CaptureEventsControllerTest : public ::testing::Test, protected test::LibraryAlone
{
protected:
    CaptureEventsControllerTest()
    {
        const Session session = test::writeSession(
            store, QStringLiteral("S"), QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
        library.setSessions({session});
        for (int number = 1; number <= 3; ++number) {
            const BugCapture capture =
                test::writeCapture(store, session, number, BugStatus::analyzed());
            store.saveEvents({clickAt(number)}, capture, session);
            library.addBug(capture);
        }
        written = library.bugs();
    }

    BugCapture capture(int index) const { return written.at(index).whole(); }
    // Loads the capture's events and waits until the load is over.
    bool loadAndWait(const std::function<void()> &meanwhile)
    {
        bool done = false;
        auto load = loadThenMark(&events, capture(0), &done);
        meanwhile();
        return test::waitFor([&] { return done; });
    }

    CaptureEventsController events{library, store};
    QList<CaptureSummary> written;
};

TEST_F(CaptureEventsControllerTest, AReadIsDroppedWhenItsCaptureWentOrTheEventsCameAnotherWay)
{
    const QUuid id = capture(0).id;
    ASSERT_TRUE(loadAndWait([] {}));
    EXPECT_EQ(events.eventCache().value(id).size(), 1);

    events.releaseEvents(id);
    const QList<InputEvent> kept = {clickAt(7), clickAt(8)};
    ASSERT_TRUE(loadAndWait([&] { events.keepEvents(id, kept); }));
    EXPECT_EQ(events.eventCache().value(id).size(), 2) << "what was stored meanwhile stays";

    events.releaseEvents(id);
    const BugCapture gone = capture(0);
    // Gone from the list without a word: the read itself finds it missing.
    library.setBugs(written.mid(1));
    bool done = false;
    auto load = loadThenMark(&events, gone, &done);
    ASSERT_TRUE(test::waitFor([&] { return done; }));
    EXPECT_FALSE(events.eventCache().contains(id));
}

TEST_F(CaptureEventsControllerTest, LettingGoKeepsOnlyTheShownCapturesEvents)
{
    for (int index = 0; index < 3; ++index)
        test::awaitTask(events.loadEvents(capture(index)));
    QSignalSpy changed(&events, &CaptureEventsController::eventCacheChanged);

    events.releaseAllBut(capture(1).id);
    EXPECT_EQ(events.eventCache().keys(), QList<QUuid>{capture(1).id});
    EXPECT_EQ(changed.count(), 2);

    events.releaseEvents(capture(0).id);
    events.forgetEvents(capture(2).id);
    EXPECT_EQ(changed.count(), 2) << "nothing held, nothing signalled";
    events.releaseAllBut(std::nullopt);
    EXPECT_TRUE(events.eventCache().isEmpty());
    EXPECT_EQ(test::awaitTask(events.eventsOf(capture(1))).size(), 1) << "read again when asked";
}

TEST_F(CaptureEventsControllerTest, ADeletedCapturesEventsGoAndItsRunningReadIsNotHeard)
{
    test::awaitTask(events.loadEvents(capture(1)));
    bool done = false;
    auto load = loadThenMark(&events, capture(0), &done);

    ASSERT_TRUE(library.deleteBug(capture(0).id));
    ASSERT_TRUE(library.deleteBug(capture(1).id));
    EXPECT_TRUE(events.eventCache().isEmpty());
    ASSERT_TRUE(test::waitFor([&] { return done; }));
    EXPECT_TRUE(events.eventCache().isEmpty());
}

} // namespace
