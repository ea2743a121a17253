// The editors' writes on their own, over a small stand-in for the rest of the
// model: a burst of edits is written once after the pause, what still waits
// is written at quit, and a capture that went is never written back.

#include "app/library/BugEditsController.h"
#include "app/library/BugEditsHub.h"
#include "support/AppFakes.h"
#include "support/FindByID.h"

#include <gtest/gtest.h>

using namespace tollix;

namespace {

class FakeBugEditsHub final : public BugEditsHub
{
public:
    std::optional<BugCapture> bug(const QUuid &id) const override
    {
        return test::withID(captures, id);
    }
    void storeBugInPlace(const BugCapture &capture) override
    {
        for (BugCapture &stored : captures) {
            if (stored.id == capture.id)
                stored = capture;
        }
    }
    void saveBug(const BugCapture &capture) override { saved.append(capture); }
    QDateTime now() const override { return QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC); }

    QList<BugCapture> captures;
    QList<BugCapture> saved;
};

BugCapture capture(const char *comment)
{
    BugCapture made;
    made.id = QUuid::createUuid();
    made.sessionID = QUuid::createUuid();
    made.comment = QString::fromLatin1(comment);
    return made;
}

class BugEditsControllerTest : public ::testing::Test
{
protected:
    BugEditsControllerTest() { hub.captures = {first, second}; }

    BugCapture edited(BugCapture capture, const char *comment) const
    {
        capture.comment = QString::fromLatin1(comment);
        return capture;
    }
    void pass(double seconds) { timers.advance(seconds); }

    BugCapture first = capture("first");
    BugCapture second = capture("second");
    test::ManualTimers timers;
    FakeBugEditsHub hub;
    BugEditsController edits{hub, timers};
};

TEST_F(BugEditsControllerTest, ABurstOfEditsIsWrittenOnceAfterThePauseWithItsNewestState)
{
    const std::optional<BugBinding> binding = edits.bugBinding(first.id);
    ASSERT_TRUE(binding);
    for (const char *typed : {"f", "fi", "fix"}) {
        binding->set(edited(first, typed));
        pass(BugEditsController::editSaveDelay / 2);
    }
    EXPECT_EQ(binding->get().comment, QStringLiteral("fix")) << "stored at once";
    EXPECT_TRUE(hub.saved.isEmpty());
    EXPECT_TRUE(edits.hasPendingSave(first.id));

    pass(BugEditsController::editSaveDelay);
    ASSERT_EQ(hub.saved.size(), 1);
    EXPECT_EQ(hub.saved.first().comment, QStringLiteral("fix"));
    EXPECT_FALSE(edits.hasPendingSave(first.id));
}

TEST_F(BugEditsControllerTest, WhatStillWaitsIsWrittenAtQuitOnlyForCapturesStillThere)
{
    const BugCapture alreadyWritten = capture("already written");
    const BugCapture goneUnnoticed = capture("gone");
    hub.captures << alreadyWritten << goneUnnoticed;
    edits.setBugFromBinding(edited(alreadyWritten, "already written, edited"));
    pass(BugEditsController::editSaveDelay);
    edits.setBugFromBinding(edited(first, "waiting"));
    edits.setBugFromBinding(edited(second, "deleted"));
    edits.setBugFromBinding(edited(goneUnnoticed, "gone, edited"));
    // Deleting a capture drops its save; one may also go without a word.
    edits.dropPendingSave(second.id);
    hub.captures.removeIf([&](const BugCapture &stored) {
        return stored.id == second.id || stored.id == goneUnnoticed.id;
    });
    hub.saved.clear();

    edits.writePendingSaves();

    ASSERT_EQ(hub.saved.size(), 1);
    EXPECT_EQ(hub.saved.first().comment, QStringLiteral("waiting"));
    EXPECT_FALSE(edits.hasPendingSave(first.id));
    pass(BugEditsController::editSaveDelay * 2);
    EXPECT_EQ(hub.saved.size(), 1) << "a save written at quit does not run again";
}

TEST_F(BugEditsControllerTest, AGoneCaptureReadsAsABlankAndTakesNoWrite)
{
    EXPECT_EQ(edits.bugBinding(QUuid::createUuid()), std::nullopt);
    const std::optional<BugBinding> binding = edits.bugBinding(first.id);
    ASSERT_TRUE(binding);
    hub.captures.removeFirst();

    EXPECT_NE(binding->get().id, first.id);
    EXPECT_TRUE(binding->get().comment.isEmpty());
    binding->set(edited(first, "after it went"));
    pass(BugEditsController::editSaveDelay * 2);
    EXPECT_TRUE(hub.saved.isEmpty());
    EXPECT_FALSE(edits.hasPendingSave(first.id));
}

} // namespace
