// The editors' writes over a library in a temporary folder: a burst of edits
// is written once after the pause, what still waits is written at quit, and
// a capture that went (deleted, or gone without a word) is never written
// back.

#include "app/library/BugEditsController.h"
#include "support/LibraryAlone.h"
#include "support/LibraryRecords.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

class BugEditsControllerTest : public ::testing::Test, protected test::LibraryAlone
{
protected:
    BugEditsControllerTest()
    {
        library.setSessions({session});
        library.setWholeBugs({first, second});
    }

    // A capture of the session in memory, not yet written.
    BugCapture capture(const char *comment)
    {
        BugCapture made = test::makeCapture(session, ++numbers, BugStatus::analyzed());
        made.comment = QString::fromLatin1(comment);
        return made;
    }
    BugCapture edited(BugCapture capture, const char *comment) const
    {
        capture.comment = QString::fromLatin1(comment);
        return capture;
    }
    void pass(double seconds) { timers.advance(seconds); }
    // The comment of the capture's bug.json; none while it has none.
    std::optional<QString> written(const BugCapture &capture) const
    {
        const auto stored = test::readCapture(store, capture, session);
        return stored ? std::optional<QString>(stored->comment) : std::nullopt;
    }
    void forgetWrite(const BugCapture &capture) const
    {
        QFile::remove(*store.bugFile(capture, session, QStringLiteral("bug.json")));
    }

    BugEditsController edits{library, timers, clock};
    Session session = test::writeSession(store, QStringLiteral("Edits"), clock.now());
    qint64 numbers = 0;
    BugCapture first = capture("first");
    BugCapture second = capture("second");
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
    EXPECT_EQ(written(first), std::nullopt);
    EXPECT_TRUE(edits.hasPendingSave(first.id));

    pass(BugEditsController::editSaveDelay);
    EXPECT_EQ(written(first), QStringLiteral("fix"));
    EXPECT_FALSE(edits.hasPendingSave(first.id));
    forgetWrite(first);
    pass(BugEditsController::editSaveDelay * 2);
    EXPECT_EQ(written(first), std::nullopt) << "written once";
}

TEST_F(BugEditsControllerTest, WhatStillWaitsIsWrittenAtQuitOnlyForCapturesStillThere)
{
    const BugCapture alreadyWritten = capture("already written");
    const BugCapture goneUnnoticed = capture("gone");
    library.addBug(alreadyWritten);
    library.addBug(goneUnnoticed);
    edits.setBugFromBinding(edited(alreadyWritten, "already written, edited"));
    pass(BugEditsController::editSaveDelay);
    ASSERT_EQ(written(alreadyWritten), QStringLiteral("already written, edited"));
    forgetWrite(alreadyWritten);
    edits.setBugFromBinding(edited(first, "waiting"));
    edits.setBugFromBinding(edited(second, "deleted"));
    edits.setBugFromBinding(edited(goneUnnoticed, "gone, edited"));
    // Deleting a capture drops its save; one may also go without a word.
    ASSERT_TRUE(library.deleteBug(second.id));
    EXPECT_FALSE(edits.hasPendingSave(second.id));
    QList<CaptureSummary> left = library.bugs();
    left.removeIf([&](const CaptureSummary &stored) { return stored.id == goneUnnoticed.id; });
    library.setBugs(left);

    edits.writePendingSaves();

    EXPECT_EQ(written(first), QStringLiteral("waiting"));
    for (const BugCapture &unwritten : {alreadyWritten, second, goneUnnoticed})
        EXPECT_EQ(written(unwritten), std::nullopt) << unwritten.comment.toStdString();
    EXPECT_FALSE(QDir(*store.bugFolderPath(second, session)).exists())
        << "a deleted capture's folder does not come back";
    EXPECT_FALSE(edits.hasPendingSave(first.id));
    forgetWrite(first);
    pass(BugEditsController::editSaveDelay * 2);
    EXPECT_EQ(written(first), std::nullopt) << "a save written at quit does not run again";
}

TEST_F(BugEditsControllerTest, AGoneCaptureReadsAsABlankAndTakesNoWrite)
{
    EXPECT_EQ(edits.bugBinding(QUuid::createUuid()), std::nullopt);
    const std::optional<BugBinding> binding = edits.bugBinding(first.id);
    ASSERT_TRUE(binding);
    library.setWholeBugs({second});

    EXPECT_NE(binding->get().id, first.id);
    EXPECT_TRUE(binding->get().comment.isEmpty());
    EXPECT_EQ(binding->get().createdAt, clock.now());
    binding->set(edited(first, "after it went"));
    pass(BugEditsController::editSaveDelay * 2);
    EXPECT_EQ(written(first), std::nullopt);
    EXPECT_FALSE(edits.hasPendingSave(first.id));
}

} // namespace
