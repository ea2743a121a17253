#include "app/library/SavedCaptureState.h"
#include "model/MutedErrors.h"

#include <QSignalSpy>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

InputEvent browserEvent(InputEventKind kind, double time, std::optional<QString> text,
                        std::optional<QString> url, qint64 count = 1)
{
    InputEvent event;
    event.id = QUuid::createUuid();
    event.kind = kind;
    event.time = time;
    event.text = std::move(text);
    event.url = std::move(url);
    event.count = count;
    return event;
}

TEST(SavedCaptureStateTest, RetainLabelsFollowTheClipLength)
{
    using R = RetainDuration;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double clip;
        QStringList labels; // twentySeconds, oneMinute, fiveMinutes, fullBuffer
    };
    const QList<Case> cases{
        {0, {"0 sec", "0 sec", "0 sec", "0 sec"}},
        {45.4, {"20 sec", "45 sec", "45 sec", "45 sec"}},
        {60, {"20 sec", "1 min", "1 min", "1 min"}},
        {90, {"20 sec", "1 min", "1:30", "1:30"}},
        {125, {"20 sec", "1 min", "2:05", "2:05"}},
        {300, {"20 sec", "1 min", "5 min", "5 min"}},
        {301, {"20 sec", "1 min", "5 min", "5:01"}},
        {nan, {"20 sec", "1 min", "5 min", "Full buffer"}},
    };
    const QList<R> choices{R::twentySeconds, R::oneMinute, R::fiveMinutes, R::fullBuffer};
    for (const Case &c : cases) {
        QStringList labels;
        for (R choice : choices)
            labels.append(retainLabel(choice, c.clip));
        EXPECT_EQ(labels, c.labels) << c.clip;
    }
    EXPECT_EQ(SavedCaptureState::clipLengthText(-3), "0 sec");
    EXPECT_EQ(SavedCaptureState::clipLengthText(59.5), "1 min");
    EXPECT_EQ(SavedCaptureState::clipLengthText(65), "1:05");

    SavedCaptureState state;
    state.clipSeconds = 92;
    CaptureEvidence evidence;
    evidence.replay = false;
    state.setEvidence(evidence);
    EXPECT_EQ(state.replaySummary(), "No replay");
    state.pickRetain(R::oneMinute);
    EXPECT_EQ(state.replaySummary(), "Keep 1 min");
    EXPECT_EQ(state.replayChoices(), (QList<R>{R::twentySeconds, R::oneMinute, R::fullBuffer}));
}

TEST(SavedCaptureStateTest, ActionLabelsAndControls)
{
    SavedCaptureState state;
    EXPECT_EQ(state.actionLabel(), "Create issue");
    state.chooseAction(CaptureAction::saveForLater);
    EXPECT_EQ(state.actionLabel(), "Keep saved for later");
    state.chooseAction(CaptureAction::fix);
    EXPECT_EQ(state.actionLabel(), "Start fix with your agent");
    state.pickFixTarget(FixTarget::local(QStringLiteral("no-such-agent")));
    EXPECT_EQ(state.actionLabel(), "Start fix with no-such-agent");
    state.setFixTarget(FixTarget::ampOrbs());
    EXPECT_EQ(state.actionLabel(), "Start fix with AmpCode Orbs");

    // The menus share one field; the chevrons also close the error list.
    state.setErrorsOpen(true);
    state.toggleReplayMenu();
    EXPECT_EQ(state.openMenu(), SavedCaptureState::Menu::replay);
    EXPECT_FALSE(state.isErrorsOpen());
    state.toggleFixMenu();
    EXPECT_EQ(state.openMenu(), SavedCaptureState::Menu::fixTarget);
    state.toggleFixMenu();
    EXPECT_FALSE(state.openMenu());
    state.toggleReplayMenu();
    state.toggleErrorList();
    EXPECT_TRUE(state.isErrorsOpen());
    EXPECT_FALSE(state.openMenu());
    state.toggleFixMenu();
    state.chooseAction(CaptureAction::issue);
    EXPECT_FALSE(state.openMenu()) << "a segment closes an open drop-down";

    state.chooseAction(CaptureAction::issue);
    state.pickFixTarget(FixTarget::shell());
    EXPECT_EQ(state.action(), CaptureAction::fix) << "a chosen target selects the fix";

    QSignalSpy notes(&state, &SavedCaptureState::noteChanged);
    state.appendHeardText(QStringLiteral("   \n"));
    EXPECT_EQ(notes.size(), 0);
    state.appendHeardText(QStringLiteral(" the cart "));
    state.appendHeardText(QStringLiteral("is empty"));
    EXPECT_EQ(state.note(), "the cart is empty");
    state.setNote(QStringLiteral("line\n"));
    state.appendHeardText(QStringLiteral("next"));
    EXPECT_EQ(state.note(), "line\nnext");
}

TEST(SavedCaptureStateTest, BrowserErrorsFoldRepeatsAndDropMutedOnes)
{
    const QString script = QStringLiteral("https://shop.example/static/main.js?v=3");
    const QList<InputEvent> events{
        browserEvent(InputEventKind::consoleError, 1, QStringLiteral("Cart failed id=123"), script),
        browserEvent(InputEventKind::networkRequest, 2, {}, script),
        browserEvent(InputEventKind::consoleError, 5, QStringLiteral("Cart failed id=456"), script,
                     5),
        browserEvent(InputEventKind::consoleError, 3, QStringLiteral("Cart failed id=789"), script,
                     0),
        browserEvent(InputEventKind::consoleError, 4, QStringLiteral("Cart failed id=1"),
                     QStringLiteral("https://shop.example/other.js")),
        browserEvent(InputEventKind::jsError, 6, QStringLiteral("muted one"), {}),
        browserEvent(InputEventKind::consoleError, 0.5, QStringLiteral("No url"), {}),
    };
    MutedErrors muted;
    muted.mute(MutedErrors::signature(events[5]), MutedErrorScope::exactError);
    const QList<InputEvent> rows = SavedCaptureState::browserErrors(
        events, [&](const ErrorSignature &signature) { return muted.isMuted(signature); });

    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].id, events[2].id) << "the newest of the group stands for it";
    EXPECT_EQ(rows[0].count, 5 + 1 + 1);
    EXPECT_EQ(SavedCaptureState::errorDetail(rows[0]), "main.js · ×7");
    EXPECT_EQ(rows[1].id, events[4].id) << "another script is another error";
    EXPECT_EQ(SavedCaptureState::errorDetail(rows[1]), "other.js");
    EXPECT_EQ(SavedCaptureState::errorDetail(rows[2]), "page");
}

TEST(SavedCaptureStateTest, ErrorTitlesAndDetails)
{
    InputEvent failed = browserEvent(InputEventKind::networkError, 1, QStringLiteral("  "),
                                     QStringLiteral("https://shop.example/api/save?x=1"));
    failed.method = QStringLiteral("POST");
    failed.status = 502;
    EXPECT_EQ(SavedCaptureState::errorTitle(failed), "POST /api/save — 502");
    EXPECT_EQ(SavedCaptureState::errorDetail(failed), "Network");

    failed.url = QStringLiteral("https://shop.example");
    failed.status.reset();
    EXPECT_EQ(SavedCaptureState::errorTitle(failed), "POST /");
    failed.url = QStringLiteral("not a url");
    EXPECT_EQ(SavedCaptureState::errorTitle(failed), "POST not a url");

    const InputEvent script =
        browserEvent(InputEventKind::jsError, 1, QStringLiteral("\nTypeError: x is undefined\n"),
                     QStringLiteral("https://shop.example/main.js?x=1"), 4);
    EXPECT_EQ(SavedCaptureState::errorTitle(script), "TypeError: x is undefined");
    EXPECT_EQ(SavedCaptureState::errorDetail(script), "main.js · ×4");

    const InputEvent click = browserEvent(InputEventKind::click, 1, {}, {});
    EXPECT_FALSE(SavedCaptureState::errorKey(click));
    EXPECT_EQ(SavedCaptureState::errorTitle(click), click.summary());
}

TEST(SavedCaptureStateTest, AttachingKeepsTheErrorsFlagInStep)
{
    SavedCaptureState state;
    const QList<InputEvent> errors{
        browserEvent(InputEventKind::consoleError, 3, QStringLiteral("one"), {}),
        browserEvent(InputEventKind::jsError, 2, QStringLiteral("two"), {}),
        browserEvent(InputEventKind::networkError, 1, QStringLiteral("three"), {}),
    };
    state.setErrors(errors);
    QSignalSpy evidence(&state, &SavedCaptureState::evidenceChanged);

    state.toggleAllErrors();
    EXPECT_EQ(state.attachedErrorCount(), 3);
    EXPECT_TRUE(state.evidence().errors);

    state.toggleError(errors[0]);
    state.toggleError(errors[1]);
    EXPECT_EQ(state.attachedErrorCount(), 1);
    EXPECT_TRUE(state.evidence().errors);
    state.toggleAllErrors();
    EXPECT_EQ(state.attachedErrorCount(), 0) << "with one of three attached, all are detached";
    EXPECT_FALSE(state.evidence().errors);
    EXPECT_EQ(evidence.size(), 4) << "every operation tells the observers";

    state.toggleError(browserEvent(InputEventKind::click, 1, {}, {}));
    EXPECT_EQ(evidence.size(), 4) << "other events change nothing";

    state.toggleError(errors[2]);
    state.setErrorsOpen(true);
    state.forgetError(errors[2]);
    EXPECT_EQ(state.errors().size(), 2);
    EXPECT_TRUE(state.attachedErrorKeys().isEmpty());
    EXPECT_FALSE(state.evidence().errors);
    EXPECT_TRUE(state.isErrorsOpen());
    state.forgetError(errors[0]);
    state.forgetError(errors[1]);
    EXPECT_FALSE(state.isErrorsOpen()) << "the list closes once empty";
}

} // namespace
