#include "support/ModelFixture.h"

#include "app/library/CaptureLibrary.h"
#include "support/WaitFor.h"

#include "app/analysis/AnalysisController.h"
#include "app/marking/MarkingController.h"
#include "model/MutedErrors.h"

#include <gtest/gtest.h>

using namespace tollix;

namespace {

class QuickCapture : public test::ModelFixture
{
protected:
    InputEvent event(InputEventKind kind, double ago, const QString &text)
    {
        InputEvent made;
        made.id = QUuid::createUuid();
        made.kind = kind;
        made.time = clock.hostTime() - ago;
        made.text = text;
        made.url = QStringLiteral("https://shop.example/cart");
        return made;
    }

    // A recording with one marked capture whose save has finished.
    BugCapture savedCapture()
    {
        settings.setPostRollSeconds(1);
        startDisplayRecording();
        capture.last->addSegment(clock.hostTime() - 10, clock.hostTime() + 2);
        model().marking().markBug();
        const QUuid id = *model().marking().lastMarkedBugID();
        pass(1.2);
        EXPECT_TRUE(test::waitFor([this] { return model().marking().pendingCaptureCount() == 0; }));
        return *model().library().bug(id);
    }
};

} // namespace

TEST_F(QuickCapture, TheWindowOffersTheNewestUnmutedBrowserErrors)
{
    AppModel &m = model();
    for (int i = 0; i < 14; ++i)
        input.events.append(
            event(InputEventKind::consoleError, 20 + i, QString("error %1").arg(i)));
    input.events.append(event(InputEventKind::networkRequest, 1, "GET /cart"));
    input.events.append(event(InputEventKind::consoleLog, 1, "hello"));
    input.events.append(event(InputEventKind::jsError, 2, "TypeError: x is undefined"));
    input.events.append(event(InputEventKind::consoleError, 500, "too old"));
    MutedErrors muted;
    ASSERT_TRUE(
        muted.mute(MutedErrors::signature(input.events.at(0)), MutedErrorScope::exactError));
    settings.setMutedErrors(muted);

    const QList<InputEvent> offered = m.marking().recentBrowserErrors(120, 12);
    ASSERT_EQ(offered.size(), 12);
    EXPECT_EQ(offered.first().text, "TypeError: x is undefined");
    EXPECT_EQ(offered.at(1).text, "error 1");
    EXPECT_EQ(offered.last().text, "error 11");
    for (const InputEvent &error : offered)
        EXPECT_NE(error.text, "error 0");
}

TEST_F(QuickCapture, TheStartingStateFollowsTheRecording)
{
    struct Case
    {
        double bufferSeconds;
        RetainDuration retain;
    };
    AppModel &m = model();
    startDisplayRecording();
    const QUuid bugID = QUuid::createUuid();
    for (const Case c :
         {Case{60, RetainDuration::fullBuffer}, Case{300, RetainDuration::oneMinute}}) {
        const auto state = m.marking().quickCaptureState(bugID, 3, c.bufferSeconds);
        EXPECT_EQ(state->bugID(), bugID);
        EXPECT_EQ(state->number(), 3);
        EXPECT_TRUE(state->context().endsWith(" · My Project")) << state->context().toStdString();
        EXPECT_EQ(state->evidence().retain, c.retain);
        EXPECT_TRUE(state->evidence().screenshot && state->evidence().logs &&
                    state->evidence().errors);
        EXPECT_EQ(state->selection().action, CaptureAction::issue);
    }
    EXPECT_EQ(QuickCaptureState::contextLine(QString("Safari — Cart (2 windows)"), QString("Shop")),
              "Safari — Cart · Shop");
    EXPECT_EQ(QuickCaptureState::contextLine(std::nullopt, QString()), "Recording");
}

TEST_F(QuickCapture, ACommitWritesTheChoicesIntoTheCapture)
{
    settings.setBufferMinutes(3);
    settings.setAutoAnalyze(false);
    AppModel &m = model();
    const BugCapture saved = savedCapture();
    BugCapture commented = saved;
    commented.comment = "from before";
    m.library().updateBug(commented);

    auto state = m.marking().quickCaptureState(saved.id, saved.number, 180);
    state->setNote("  \n ");
    state->setSelection({CaptureAction::issue, false});
    toasts.shown.clear();
    m.marking().commitQuickCapture(*state);

    const BugCapture committed = *m.library().bug(saved.id);
    EXPECT_EQ(committed.comment, "from before");
    EXPECT_EQ(committed.action, CaptureAction::issue);
    EXPECT_FALSE(committed.issueThenFix);
    EXPECT_EQ(committed.evidence, state->evidence());
    EXPECT_EQ(readCapture(committed, *m.library().session(saved.sessionID))->action,
              CaptureAction::issue);
    ASSERT_EQ(toasts.shown.size(), 1);
    EXPECT_EQ(toasts.shown.last().title, "Bug #1 captured ✓");
    EXPECT_EQ(toasts.shown.last().subtitle, "Saving the last 03:00 — keep testing");

    // Gone: nothing changes and nothing is said.
    toasts.shown.clear();
    const auto gone = m.marking().quickCaptureState(QUuid::createUuid(), 9, 180);
    m.marking().commitQuickCapture(*gone);
    EXPECT_TRUE(toasts.shown.isEmpty());
}

TEST_F(QuickCapture, AttachedErrorsAreTheTickedOnesOrAllOffered)
{
    struct Case
    {
        const char *name;
        QSet<QString> ticked;
        bool individually;
        int attached;
    };
    AppModel &m = model();
    const BugCapture saved = savedCapture();
    auto state = m.marking().quickCaptureState(saved.id, saved.number, 60);
    state->setErrors(
        {event(InputEventKind::consoleError, 1, "a"), event(InputEventKind::networkError, 2, "b")});
    const QString first = CaptureEvidence::errorKey(state->errors().first());
    const Case cases[] = {
        {"ticked", {first}, true, 1},
        {"nothing ticked, attach individually", {}, true, 0},
        {"nothing ticked, attach all", {}, false, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings.setAttachErrorsIndividually(c.individually);
        state->setAttachedErrorKeys(c.ticked);
        m.marking().commitQuickCapture(*state);
        EXPECT_EQ(m.library().bug(saved.id)->attachedErrorKeys.size(), c.attached);
    }
    EXPECT_EQ(m.library().bug(saved.id)->attachedErrorKeys.first(), first);
}

TEST_F(QuickCapture, SavingForLaterKeepsTheCaptureOutOfTheQueue)
{
    struct Case
    {
        const char *name;
        // When the window commits: before the save ends, or after it.
        bool beforeSave;
        BugStatus before;
        BugStatus after;
    };
    const Case cases[] = {
        {"while saving", true, BugStatus::saving(), BugStatus::savedForLater()},
        {"queued", false, BugStatus::queued(), BugStatus::savedForLater()},
        {"analyzing", false, BugStatus::analyzing(), BugStatus::analyzing()},
    };
    settings.setPostRollSeconds(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetModel();
        AppModel &m = model();
        startDisplayRecording();
        capture.last->addSegment(clock.hostTime() - 10, clock.hostTime() + 2);
        m.marking().markBug();
        const QUuid id = *m.marking().lastMarkedBugID();
        if (!c.beforeSave) {
            pass(1.2);
            m.library().setBugStatus(id, c.before);
            m.analysis().setAnalysisPending({id});
        }
        auto state = m.marking().quickCaptureState(id, 1, 60);
        state->setSelection({CaptureAction::saveForLater, false});
        toasts.shown.clear();
        m.marking().commitQuickCapture(*state);
        EXPECT_EQ(m.library().bug(id)->status,
                  c.before == BugStatus::queued() ? c.after : c.before);
        EXPECT_FALSE(m.analysis().analysisPending().contains(id));
        EXPECT_EQ(toasts.shown.last().title, "Bug #1 saved for later");
        pass(1.2);
        EXPECT_EQ(m.library().bug(id)->status, c.after);
        EXPECT_FALSE(m.analysis().analysisPending().contains(id));
        m.recording().stopRecording();
    }
}
