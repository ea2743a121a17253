#include "support/AppFakes.h"
#include "support/ManualClock.h"
#include "ui/latest/LatestInboxController.h"
#include "windows/panels/LatestLibrary.h"

#include <gtest/gtest.h>

using namespace tollix;

namespace {

// Two captures in progress and three saved for later, the second of which
// has a filed issue; the inbox keys run against an injected clock.
class LatestInboxKeys : public ::testing::Test
{
protected:
    LatestInboxKeys()
    {
        working1 = addCapture(1, BugStatus::analyzing());
        working2 = addCapture(2, BugStatus::queued());
        for (int i = 0; i < 3; ++i)
            saved.append(addCapture(10 - i, BugStatus::savedForLater()));
        BugCapture linked = saved[1];
        IssueLink link;
        link.tracker = QStringLiteral("github");
        link.url = QUrl(QStringLiteral("https://github.com/o/r/issues/5"));
        linked.issues = {link};
        QList<CaptureSummary> bugs = latest.library.bugs();
        for (CaptureSummary &bug : bugs) {
            if (bug.id == linked.id)
                bug = CaptureSummary(linked);
        }
        latest.library.setBugs(bugs);

        LatestInboxController::Hooks hooks;
        hooks.openURL = [this](const QUrl &url) { opened.append(url); };
        hooks.onSelect = [this](const CaptureSummary &capture, const QRectF &frame) {
            selected.append({capture.id, frame});
        };
        inbox = std::make_unique<LatestInboxController>(latest.library, clock, timers, hooks);
        inbox->resetFocus();
    }

    BugCapture addCapture(qint64 number, const BugStatus &status)
    {
        return latest.addCapture(number, status, clock.now().addSecs(-3600));
    }

    // Presses keys given as text: a word in brackets names a special key
    // ("[down]", "[return]", "[esc]", "[space]"); "+1.1" lets time pass.
    void run(const QStringList &steps)
    {
        for (const QString &step : steps) {
            if (step.startsWith(u'+')) {
                const double seconds = step.mid(1).toDouble();
                clock.advance(seconds);
                timers.advance(seconds);
                continue;
            }
            InboxKey key;
            if (step == u"[down]")
                key.key = Qt::Key_Down;
            else if (step == u"[up]")
                key.key = Qt::Key_Up;
            else if (step == u"[return]")
                key.key = Qt::Key_Return;
            else if (step == u"[esc]")
                key.key = Qt::Key_Escape;
            else if (step == u"[space]") {
                key.key = Qt::Key_Space;
                key.text = QStringLiteral(" ");
            } else {
                key.text = step;
                key.key = Qt::Key(step.toUpper().at(0).unicode());
                if (step == u"G")
                    key.modifiers = Qt::ShiftModifier;
            }
            inbox->handleKey(key);
        }
    }

    QString focus() const
    {
        const auto &item = inbox->focused();
        if (!item)
            return QStringLiteral("none");
        if (!item->isRow())
            return QStringLiteral("header:") + toText(item->group);
        for (qsizetype i = 0; i < saved.size(); ++i) {
            if (saved[i].id == item->id)
                return QStringLiteral("saved") + QString::number(i + 1);
        }
        if (item->id == working1.id)
            return QStringLiteral("working1");
        if (item->id == working2.id)
            return QStringLiteral("working2");
        return QStringLiteral("row?");
    }

    test::ManualClock clock;
    test::ManualTimers timers;
    test::LatestLibrary latest;
    BugCapture working1;
    BugCapture working2;
    QList<BugCapture> saved;
    QList<QUrl> opened;
    QList<std::pair<QUuid, QRectF>> selected;
    std::unique_ptr<LatestInboxController> inbox;
};

TEST_F(LatestInboxKeys, MovementAndJumpKeys)
{
    struct Case
    {
        QStringList keys;
        QString focus;
    };
    // In progress starts collapsed: header, header, saved1..3.
    const QList<Case> cases{
        {{}, "saved1"},
        {{"j"}, "saved2"},
        {{"[down]", "[down]"}, "saved3"},
        {{"j", "j", "j"}, "header:inProgress"},
        {{"k"}, "header:savedForLater"},
        {{"k", "k", "k"}, "saved3"},
        {{"G"}, "saved3"},
        {{"g", "o"}, "header:inProgress"},
        {{"g", "g", "o"}, "header:inProgress"},
        {{"g", "+0.9", "o"}, "header:inProgress"},
        {{"g", "+1.1", "o"}, "saved1"},
        // The window has closed by the time a whole second has passed.
        {{"g", "+1.0", "o"}, "saved1"},
        {{"g", "+0.999", "o"}, "header:inProgress"},
        {{"g", "j"}, "saved2"},
        {{"j", "g", "G"}, "saved3"},
    };
    for (const Case &c : cases) {
        inbox->resetFocus();
        run(c.keys);
        EXPECT_EQ(focus(), c.focus) << c.keys.join(' ').toStdString();
    }
}

TEST_F(LatestInboxKeys, ModifiersPassKeysOnAndShiftEndsAPendingJump)
{
    InboxKey ctrlJ{Qt::Key_J, QStringLiteral("j"), Qt::ControlModifier, false};
    EXPECT_FALSE(inbox->handleKey(ctrlJ));
    EXPECT_EQ(focus(), "saved1");

    // Ctrl leaves the armed "g" in place; the following "o" still jumps.
    run({"g"});
    EXPECT_FALSE(inbox->handleKey(ctrlJ));
    run({"o"});
    EXPECT_EQ(focus(), "header:inProgress");

    inbox->resetFocus();
    run({"g"});
    InboxKey shiftX{Qt::Key_X, QStringLiteral("X"), Qt::ShiftModifier, false};
    EXPECT_FALSE(inbox->handleKey(shiftX));
    run({"o"});
    EXPECT_EQ(focus(), "saved1") << "the jump ended; o opened the order menu instead";
    EXPECT_EQ(inbox->orderMenu(), CaptureGroup::savedForLater);

    inbox->resetFocus();
    InboxKey held{Qt::Key_J, QStringLiteral("j"), Qt::NoModifier, true};
    EXPECT_FALSE(inbox->handleKey(held));
    EXPECT_EQ(focus(), "saved1");
}

TEST_F(LatestInboxKeys, OrderMenuKeysActOnTheMenuOnly)
{
    run({"k", "o"});
    ASSERT_EQ(inbox->orderMenu(), CaptureGroup::savedForLater);
    EXPECT_EQ(inbox->orderMenuSelection(), CaptureOrder::date);
    run({"j"});
    EXPECT_EQ(inbox->orderMenuSelection(), CaptureOrder::project);
    run({"j"});
    EXPECT_EQ(inbox->orderMenuSelection(), CaptureOrder::date) << "wraps";
    run({"G"});
    EXPECT_EQ(inbox->orderMenuSelection(), CaptureOrder::project);
    run({"g", "o"});
    EXPECT_EQ(inbox->orderMenuSelection(), CaptureOrder::date);
    EXPECT_TRUE(inbox->handleKey(InboxKey{Qt::Key_X, QStringLiteral("x"), Qt::NoModifier, false}))
        << "swallowed while the menu is open";
    EXPECT_EQ(focus(), "header:savedForLater");

    run({"k", "[esc]"});
    EXPECT_FALSE(inbox->orderMenu());
    EXPECT_EQ(inbox->order(CaptureGroup::savedForLater), CaptureOrder::date)
        << "Esc applies nothing";

    run({"o", "k", "[space]"});
    EXPECT_FALSE(inbox->orderMenu());
    EXPECT_EQ(inbox->order(CaptureGroup::savedForLater), CaptureOrder::project);

    run({"o"});
    EXPECT_EQ(inbox->orderMenuSelection(), CaptureOrder::project) << "preselects the current order";
    run({"j", "[return]"});
    EXPECT_EQ(inbox->order(CaptureGroup::savedForLater), CaptureOrder::date);
}

TEST_F(LatestInboxKeys, LinkKeysOpenTheRowsLinkOrFallBackToTheOrderMenu)
{
    // "o" then "f" on the row with an issue opens it.
    run({"j", "o"});
    EXPECT_TRUE(inbox->linkSequence());
    EXPECT_FALSE(inbox->orderMenu());
    run({"+0.5", "f"});
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://github.com/o/r/issues/5")});
    run({"+2"});
    EXPECT_FALSE(inbox->orderMenu()) << "the finished sequence's task does nothing";

    // "o" alone opens the section's order menu a second later.
    run({"o", "+0.9"});
    EXPECT_FALSE(inbox->orderMenu());
    run({"+0.2"});
    EXPECT_EQ(inbox->orderMenu(), CaptureGroup::savedForLater);
    run({"[esc]"});

    // Another key ends the sequence: it moves, and no menu opens later.
    run({"o", "j", "+1.5"});
    EXPECT_EQ(focus(), "saved3");
    EXPECT_FALSE(inbox->orderMenu());

    // A second "o" re-arms: only the newest sequence acts.
    run({"k", "o", "+0.6", "o", "+0.6"});
    EXPECT_FALSE(inbox->orderMenu()) << "the first task found a newer sequence";
    run({"+0.5"});
    EXPECT_EQ(inbox->orderMenu(), CaptureGroup::savedForLater);
    run({"[esc]"});

    // On a row without a link "o" opens the menu at once and "f" is not taken.
    run({"k", "o"});
    EXPECT_EQ(inbox->orderMenu(), CaptureGroup::savedForLater);
    run({"[esc]"});
    EXPECT_FALSE(inbox->handleKey(InboxKey{Qt::Key_F, QStringLiteral("f"), Qt::NoModifier, false}));
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(LatestInboxKeys, CollapsingSectionsAndSelecting)
{
    run({"j"});
    inbox->toggle(CaptureGroup::savedForLater);
    EXPECT_EQ(focus(), "header:savedForLater") << "the focus leaves a hidden row";
    inbox->toggle(CaptureGroup::savedForLater);
    EXPECT_EQ(focus(), "header:savedForLater") << "expanding does not move it";

    // Return on a header toggles it; In progress lists newest first.
    inbox->setFocused(LatestInboxController::Item::header(CaptureGroup::inProgress));
    run({"[return]", "j"});
    EXPECT_EQ(focus(), "working2");

    // z: In progress when the focus is there, else Saved for later.
    inbox->setKeyboardFocus(true);
    inbox->handleCollapseRequest();
    EXPECT_FALSE(inbox->isOpen(CaptureGroup::inProgress));
    inbox->setKeyboardFocus(false);
    inbox->handleCollapseRequest();
    EXPECT_FALSE(inbox->isOpen(CaptureGroup::savedForLater));

    inbox->toggle(CaptureGroup::savedForLater);
    const QRectF frame(0, 76, 390, 76);
    inbox->updateRowFrames({{saved[0].id, frame}});
    inbox->setFocused(LatestInboxController::Item::row(saved[0].id));
    run({"[return]", "j", "[return]"});
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(selected[0], std::make_pair(saved[0].id, frame));
    EXPECT_EQ(selected[1], std::make_pair(saved[1].id, QRectF()));
}

TEST_F(LatestInboxKeys, ListingAndStretching)
{
    // Done captures are never listed; the empty state needs both sections
    // empty.
    const BugCapture done = addCapture(20, BugStatus::analyzed());
    EXPECT_FALSE(inbox->captures(CaptureGroup::savedForLater).contains(done));
    EXPECT_FALSE(inbox->isEmpty());
    latest.library.setWholeBugs({done});
    EXPECT_TRUE(inbox->isEmpty());
    inbox->resetFocus();
    EXPECT_EQ(focus(), "header:inProgress");

    latest.library.setWholeBugs({working1, saved[0]});
    inbox->setFillsHeight(true);
    EXPECT_TRUE(inbox->expandsToFill(CaptureGroup::savedForLater));
    EXPECT_FALSE(inbox->expandsToFill(CaptureGroup::inProgress));
    inbox->toggle(CaptureGroup::savedForLater);
    inbox->toggle(CaptureGroup::inProgress);
    EXPECT_TRUE(inbox->expandsToFill(CaptureGroup::inProgress));
    inbox->setFillsHeight(false);
    EXPECT_FALSE(inbox->expandsToFill(CaptureGroup::inProgress));
}

} // namespace
