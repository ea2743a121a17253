#include "ports/FakeProjectWindowPort.h"
#include "support/LibraryRecords.h"
#include "support/ModelFixture.h"
#include "support/SourcesOverModel.h"

#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "ui/project/CapturesPanel.h"
#include "ui/project/ProjectWindowState.h"

#include "support/WaitFor.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

// The active project "Alpha" with one session; captures are added per test.
class CapturesPanelTest : public test::ModelFixture
{
protected:
    CapturesPanelTest()
    {
        alpha = makeProject(QStringLiteral("Alpha"));
        library().setProjects({alpha});
        library().setActiveProjectID(alpha.id);
        session.id = QUuid::createUuid();
        session.startedAt = clock.now().addSecs(-36000);
        session.projectID = alpha.id;
        library().setSessions({session});
    }

    CaptureLibrary &library() { return model().library(); }

    CapturesPanel &panel()
    {
        if (!m_panel) {
            CapturesPanel::Hooks hooks;
            hooks.openURL = [this](const QUrl &url) { opened.append(url); };
            hooks.toasts = &toasts;
            m_panel = std::make_unique<CapturesPanel>(
                test::projectWindowOver(model(), otherWindows), state, clock, timers, hooks);
        }
        return *m_panel;
    }

    BugCapture add(qint64 number, const BugStatus &status,
                   const std::function<void(BugCapture &)> &edit = {})
    {
        BugCapture capture = test::makeCapture(session, number, status);
        if (edit)
            edit(capture);
        library().addBug(capture);
        return capture;
    }

    void replace(const BugCapture &capture) { library().storeBugInPlace(capture); }

    static IssueLink issue(const QString &tracker, const QString &url)
    {
        IssueLink link;
        link.tracker = tracker;
        link.url = QUrl(url);
        link.createdAt = QDateTime(QDate(2024, 4, 2), QTime(12, 0), Qt::UTC);
        return link;
    }

    // Presses keys given as text: "[down]", "[up]", "[return]" name keys,
    // "^j" is Ctrl+j, "+1.1" lets time pass.
    bool press(const QString &step)
    {
        if (step.startsWith(u'+')) {
            const double seconds = step.mid(1).toDouble();
            clock.advance(seconds);
            timers.advance(seconds);
            return true;
        }
        CapturesPanelKey key;
        if (step == u"[down]")
            key.key = Qt::Key_Down;
        else if (step == u"[up]")
            key.key = Qt::Key_Up;
        else if (step == u"[return]")
            key.key = Qt::Key_Return;
        else if (step.startsWith(u'^')) {
            key.text = step.mid(1);
            key.key = Qt::Key(key.text.toUpper().at(0).unicode());
            key.modifiers = Qt::ControlModifier;
        } else {
            key.text = step;
            key.key = Qt::Key(step.toUpper().at(0).unicode());
            if (step.at(0).isUpper())
                key.modifiers = Qt::ShiftModifier;
        }
        return panel().handleKey(key);
    }
    void run(const QStringList &steps)
    {
        for (const QString &step : steps)
            press(step);
    }

    // The focused item by name: "toggle:done", "savedCollapse", "row:<n>",
    // "saved:<n>" with the capture's number.
    QString focus()
    {
        const auto &item = panel().focusedItem();
        if (!item)
            return QStringLiteral("none");
        const auto number = [&] {
            const auto capture = library().bug(item->id);
            return capture ? QString::number(capture->number) : QStringLiteral("?");
        };
        switch (item->kind) {
        case CapturesFocusItem::Kind::toggle:
            return QStringLiteral("toggle:") + toText(item->group);
        case CapturesFocusItem::Kind::savedCollapse:
            return QStringLiteral("savedCollapse");
        case CapturesFocusItem::Kind::row:
            return QStringLiteral("row:") + number();
        case CapturesFocusItem::Kind::saved:
            break;
        }
        return QStringLiteral("saved:") + number();
    }

    static QList<qint64> numbers(const QList<CaptureSummary> &captures)
    {
        QList<qint64> out;
        for (const CaptureSummary &capture : captures)
            out.append(capture.number);
        return out;
    }

    test::FakeProjectWindowPort otherWindows;
    Project alpha;
    Session session;
    ProjectWindowState state;
    QList<QUrl> opened;

private:
    std::unique_ptr<CapturesPanel> m_panel;
};

TEST_F(CapturesPanelTest, WithoutAnActiveProjectTheGroupsAreEmpty)
{
    library().setProjects({});
    library().setActiveProjectID(std::nullopt);
    const CapturesPanel::Groups groups = panel().groupedCaptures();
    for (CaptureGroup group : CapturesPanel::shownGroups()) {
        EXPECT_TRUE(groups.list(group).isEmpty());
        EXPECT_EQ(groups.count(group), 0);
    }
    EXPECT_TRUE(panel().isOpen(CaptureGroup::savedForLater));
    EXPECT_FALSE(panel().isOpen(CaptureGroup::inProgress));
    EXPECT_FALSE(panel().isOpen(CaptureGroup::done));
    EXPECT_EQ(panel().emptyLine(CaptureGroup::savedForLater),
              "Nothing saved for later in My Project");
    EXPECT_EQ(panel().emptyLine(CaptureGroup::inProgress),
              "Nothing is being worked on in My Project");
    EXPECT_EQ(panel().emptyLine(CaptureGroup::done), "Nothing finished yet in My Project");
}

TEST_F(CapturesPanelTest, GroupsAreCutAtSixtyRowsButCountEverything)
{
    for (int n = 1; n <= 75; ++n)
        add(n, BugStatus::analyzing());
    add(100, BugStatus::analyzed(), [](BugCapture &c) {
        c.handoff = HandoffInfo{};
        c.handoff->state = HandoffInfo::State::claimed;
    });
    add(101, BugStatus::analyzed(), [](BugCapture &c) {
        c.handoff = HandoffInfo{};
        c.handoff->state = HandoffInfo::State::done;
    });
    for (int n = 200; n < 400; ++n)
        add(n, BugStatus::savedForLater());

    const CapturesPanel::Groups groups = panel().groupedCaptures();
    EXPECT_EQ(groups.count(CaptureGroup::inProgress), 76);
    ASSERT_EQ(groups.inProgress.size(), 60);
    EXPECT_EQ(groups.inProgress.first().number, 100) << "the unfinished fix is in progress";
    EXPECT_EQ(groups.inProgress.last().number, 17) << "the newest sixty under the date order";
    EXPECT_EQ(numbers(groups.done), QList<qint64>{101});
    EXPECT_EQ(groups.count(CaptureGroup::savedForLater), 200);
    EXPECT_EQ(groups.saved.size(), 200);
}

TEST_F(CapturesPanelTest, EachGroupHasItsOwnOrder)
{
    for (int n = 1; n <= 3; ++n)
        add(n, BugStatus::savedForLater());
    add(4, BugStatus::analyzed());
    add(5, BugStatus::analyzed());
    EXPECT_EQ(numbers(panel().groupedCaptures().saved), (QList<qint64>{3, 2, 1}));

    // Every capture of the page resolves to the active project, so the
    // project order falls back on the newest first.
    panel().setOrder(CaptureGroup::savedForLater, CaptureOrder::project);
    EXPECT_EQ(numbers(panel().groupedCaptures().saved), (QList<qint64>{3, 2, 1}));
    EXPECT_EQ(panel().projectName(library().bugs().first()), "Alpha");
    EXPECT_EQ(panel().order(CaptureGroup::savedForLater), CaptureOrder::project);
    EXPECT_EQ(panel().order(CaptureGroup::done), CaptureOrder::date);
    EXPECT_EQ(panel().order(CaptureGroup::inProgress), CaptureOrder::date);
}

TEST_F(CapturesPanelTest, LinksOpenOnlyWebAddresses)
{
    using Link = CapturesPanel::CaptureLink;
    const auto withFix = [](const std::optional<QString> &pullRequest, HandoffInfo::State state) {
        HandoffInfo info;
        info.state = state;
        info.pullRequest = pullRequest;
        return info;
    };
    const IssueLink github = issue("github", "https://github.com/o/r/issues/5");
    const QString pr = QStringLiteral("https://github.com/o/r/pull/9");
    struct Case
    {
        const char *name;
        std::optional<HandoffInfo> handoff;
        QList<IssueLink> issues;
        std::optional<Link> link;
    };
    const QList<Case> cases{
        {"finished fix with a pull request",
         withFix(pr, HandoffInfo::State::done),
         {github},
         Link{QUrl(pr), true}},
        {"unfinished fix",
         withFix(pr, HandoffInfo::State::claimed),
         {github},
         Link{github.url, false}},
        {"ssh remote",
         withFix("ssh://git@github.com/o/r", HandoffInfo::State::done),
         {github},
         Link{github.url, false}},
        {"a scheme that only starts like the web's",
         withFix("httpx://example.test/pr", HandoffInfo::State::done),
         {},
         std::nullopt},
        {"no text", withFix(std::nullopt, HandoffInfo::State::done), {}, std::nullopt},
        {"the last issue",
         std::nullopt,
         {issue("linear", "https://linear.app/t/1"), github},
         Link{github.url, false}},
        {"an issue address that runs something",
         std::nullopt,
         {issue("github", "javascript:alert(1)")},
         std::nullopt},
        {"an issue address on disk",
         std::nullopt,
         {issue("github", "file:///etc/passwd")},
         std::nullopt},
        {"nothing", std::nullopt, {}, std::nullopt},
    };
    for (const Case &c : cases) {
        BugCapture capture;
        capture.handoff = c.handoff;
        capture.issues = c.issues;
        EXPECT_EQ(CapturesPanel::captureLink(capture), c.link) << c.name;
    }
    EXPECT_EQ(CapturesPanel::linkHelp(Link{github.url, false}), "Open github.com · O F");
    EXPECT_EQ(CapturesPanel::linkHelp(Link{QUrl("https:/no-host"), false}), "Open link · O F");
}

TEST_F(CapturesPanelTest, RowTexts)
{
    const BugCapture bare = add(1, BugStatus::analyzed());
    BugCapture noted = bare;
    noted.comment = QStringLiteral("Cart total is wrong");
    BugCapture reported = bare;
    reported.report = BugReport{};
    reported.report->title = QStringLiteral("Checkout double charges");
    BugCapture untitled = reported;
    untitled.report->title.clear();
    EXPECT_EQ(CapturesPanel::rowTitle(noted), "Cart total is wrong");
    EXPECT_EQ(CapturesPanel::rowTitle(reported), "Checkout double charges");
    EXPECT_EQ(CapturesPanel::rowTitle(untitled), untitled.displayTitle());
    EXPECT_EQ(CapturesPanel::rowTitle(bare), bare.displayTitle());

    EXPECT_EQ(CapturesPanel::savedNote(bare), "No note added");
    EXPECT_EQ(CapturesPanel::savedNote(noted), "Cart total is wrong");
    const QString hours = bare.createdAt.toLocalTime().toString(QStringLiteral("HH:mm"));
    EXPECT_EQ(CapturesPanel::timeLine(bare), hours);
    BugCapture clipped = bare;
    clipped.clip = ClipInfo{};
    clipped.clip->durationSeconds = 75;
    EXPECT_EQ(CapturesPanel::timeLine(clipped), hours + " · 01:15");

    BugCapture orphan = bare;
    orphan.sessionID = QUuid::createUuid();
    EXPECT_EQ(panel().projectName(orphan), "My Project");

    EXPECT_EQ(CapturesPanel::orderHelp(CaptureGroup::done), "Order done captures · O");
    EXPECT_EQ(panel().foldHelp(CaptureGroup::inProgress), "Expand in-progress captures · Z");
    EXPECT_EQ(panel().foldHelp(CaptureGroup::savedForLater), "Collapse saved captures · Z");
}

// Two captures in progress, two done (the newer with a filed issue) and
// two saved; every group open unless a test folds it.
class CapturesPanelKeys : public CapturesPanelTest
{
protected:
    CapturesPanelKeys()
    {
        add(1, BugStatus::analyzing());
        add(2, BugStatus::queued());
        add(3, BugStatus::analyzed());
        linked = add(4, BugStatus::analyzed(), [](BugCapture &c) {
            c.issues = {issue("github", "https://github.com/o/r/issues/5")};
        });
        add(5, BugStatus::savedForLater());
        add(6, BugStatus::savedForLater());
        panel().toggleGroup(CaptureGroup::inProgress);
        panel().toggleGroup(CaptureGroup::done);
        panel().setKeyboardFocus(true);
    }

    BugCapture linked;
};

TEST_F(CapturesPanelKeys, MovementAndJumps)
{
    // Focus order: toggle:inProgress row:2 row:1 toggle:done row:4 row:3
    // savedCollapse saved:6 saved:5.
    struct Case
    {
        QStringList keys;
        QString focus;
    };
    const QList<Case> cases{
        {{"j"}, "toggle:inProgress"},
        {{"[down]", "[down]"}, "row:2"},
        {{"k"}, "saved:5"},
        {{"[up]", "[up]"}, "saved:6"},
        {{"k", "j"}, "toggle:inProgress"},
        {{"G"}, "saved:5"},
        {{"G", "g", "o"}, "toggle:inProgress"},
        {{"G", "g", "+1", "o"}, "toggle:inProgress"},
        {{"j", "j", "j", "g", "j", "o"}, "toggle:done"},
        {{"^j"}, "none"},
    };
    for (const Case &c : cases) {
        panel().setFocusedItem(std::nullopt);
        run(c.keys);
        EXPECT_EQ(focus(), c.focus) << c.keys.join(' ').toStdString();
        panel().closeOrderMenu(false);
    }

    panel().setFocusedItem(std::nullopt);
    run({"G", "g", "+1.5", "o"});
    EXPECT_EQ(focus(), "saved:5");
    EXPECT_EQ(panel().orderMenu(), CaptureGroup::savedForLater) << "a late o is a plain o";

    panel().closeOrderMenu(false);
    EXPECT_FALSE(panel().handleKey({Qt::Key_J, "j", Qt::AltModifier, false}));
    EXPECT_FALSE(panel().handleKey({Qt::Key_J, "j", Qt::MetaModifier, false}));
    EXPECT_FALSE(panel().handleKey({Qt::Key_J, "j", Qt::NoModifier, true})) << "held down";
    EXPECT_EQ(focus(), "saved:5");
    EXPECT_FALSE(press("x")) << "unknown keys go on to the window";
}

TEST_F(CapturesPanelKeys, OThenFOpensTheLinkAndOAloneTheOrderMenu)
{
    panel().setFocusedItem(CapturesFocusItem::row(linked.id));
    run({"o", "+0.5", "f"});
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://github.com/o/r/issues/5")});
    ASSERT_EQ(toasts.shown.size(), 1);
    EXPECT_EQ(toasts.shown.first().title, "Opening GitHub issue…");
    EXPECT_EQ(toasts.shown.first().symbol, "arrow.up.right.square");
    EXPECT_DOUBLE_EQ(toasts.shown.first().duration, 1.6);
    run({"+2"});
    EXPECT_FALSE(panel().orderMenu()) << "the link won; no menu later";

    panel().setOrder(CaptureGroup::done, CaptureOrder::project);
    run({"o", "+0.9"});
    EXPECT_FALSE(panel().orderMenu());
    run({"+0.2"});
    EXPECT_EQ(panel().orderMenu(), CaptureGroup::done);
    EXPECT_EQ(panel().orderHighlight(), CaptureOrder::project) << "the current order";
    run({"j", "[return]"});
    EXPECT_EQ(panel().order(CaptureGroup::done), CaptureOrder::date);
    EXPECT_EQ(focus(), "row:4");

    run({"o", "j", "+2"});
    EXPECT_FALSE(panel().orderMenu()) << "another key cancels the wait";
    EXPECT_EQ(focus(), "row:3");
    run({"f"});
    EXPECT_EQ(opened.size(), 1) << "f without o";

    // A row without a link opens the menu at once.
    run({"o"});
    EXPECT_EQ(panel().orderMenu(), CaptureGroup::done);
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(CapturesPanelKeys, TheLinkWaitNeedsTheFocusStillThere)
{
    panel().setFocusedItem(CapturesFocusItem::row(linked.id));
    run({"o"});
    panel().setKeyboardFocus(false);
    run({"+1.1"});
    EXPECT_FALSE(panel().orderMenu());
    EXPECT_FALSE(panel().pendingLink());

    panel().setKeyboardFocus(true);
    run({"o"});
    panel().toggleGroup(CaptureGroup::inProgress);
    run({"+1.1"});
    EXPECT_FALSE(panel().orderMenu()) << "a fold cancels the wait";
}

TEST_F(CapturesPanelKeys, OrderMenuKeys)
{
    panel().setFocusedItem(CapturesFocusItem::toggle(CaptureGroup::inProgress));
    run({"o"});
    ASSERT_EQ(panel().orderMenu(), CaptureGroup::inProgress) << "a header opens it at once";
    EXPECT_EQ(panel().orderHighlight(), CaptureOrder::date);
    run({"j"});
    EXPECT_EQ(panel().orderHighlight(), CaptureOrder::project);
    run({"j"});
    EXPECT_EQ(panel().orderHighlight(), CaptureOrder::date) << "wraps";
    run({"k"});
    EXPECT_EQ(panel().orderHighlight(), CaptureOrder::project) << "wraps back";
    EXPECT_FALSE(press("z"));
    EXPECT_FALSE(press("o"));
    EXPECT_EQ(panel().orderMenu(), CaptureGroup::inProgress) << "other keys leave it open";
    EXPECT_TRUE(panel().isOpen(CaptureGroup::inProgress));
    run({"[return]"});
    EXPECT_FALSE(panel().orderMenu());
    EXPECT_EQ(panel().order(CaptureGroup::inProgress), CaptureOrder::project);
    EXPECT_EQ(panel().order(CaptureGroup::done), CaptureOrder::date);
    EXPECT_EQ(focus(), "toggle:inProgress");
    EXPECT_FALSE(state.closeTransient());

    // Escape reaches the panel through the window's hook.
    run({"j", "o"});
    ASSERT_TRUE(state.closeTransient());
    run({"k"});
    EXPECT_EQ(panel().orderHighlight(), CaptureOrder::date);
    panel().setFocusedItem(std::nullopt);
    EXPECT_TRUE(state.runCloseTransient());
    EXPECT_FALSE(panel().orderMenu());
    EXPECT_EQ(focus(), "row:2") << "the focus comes back";
    EXPECT_EQ(panel().order(CaptureGroup::inProgress), CaptureOrder::project) << "nothing applied";
    EXPECT_FALSE(state.runCloseTransient());

    // The order button toggles; losing the keyboard closes without giving
    // the focus back.
    panel().toggleOrderMenu(CaptureGroup::savedForLater);
    EXPECT_EQ(panel().orderMenu(), CaptureGroup::savedForLater);
    panel().toggleOrderMenu(CaptureGroup::done);
    EXPECT_EQ(panel().orderMenu(), CaptureGroup::done) << "moves to the other group";
    panel().setFocusedItem(CapturesFocusItem::savedCollapse());
    panel().setKeyboardFocus(false);
    EXPECT_FALSE(panel().orderMenu());
    EXPECT_EQ(focus(), "savedCollapse");
    EXPECT_FALSE(state.closeTransient());
    panel().setKeyboardFocus(true);
    panel().setFocusedItem(CapturesFocusItem::toggle(CaptureGroup::done));
    panel().toggleOrderMenu(CaptureGroup::done);
    panel().setFocusedItem(CapturesFocusItem::savedCollapse());
    panel().toggleOrderMenu(CaptureGroup::done);
    EXPECT_FALSE(panel().orderMenu());
    EXPECT_EQ(focus(), "toggle:done") << "the button gives the focus back";
    panel().toggleOrderMenu(CaptureGroup::done);
    panel().chooseOrder(CaptureOrder::project);
    EXPECT_EQ(panel().order(CaptureGroup::done), CaptureOrder::project);
    EXPECT_FALSE(panel().orderMenu());
}

TEST_F(CapturesPanelKeys, FoldingAndReturn)
{
    panel().setFocusedItem(CapturesFocusItem::row(linked.id));
    run({"z"});
    EXPECT_FALSE(panel().isOpen(CaptureGroup::done));
    EXPECT_EQ(focus(), "toggle:done") << "the fold takes the focus to its header";
    run({"z"});
    EXPECT_TRUE(panel().isOpen(CaptureGroup::done));
    EXPECT_EQ(focus(), "toggle:done");

    panel().setFocusedItem(CapturesFocusItem::row(linked.id));
    panel().toggleGroup(CaptureGroup::inProgress);
    EXPECT_EQ(focus(), "row:4") << "a fold elsewhere leaves the focus";

    run({"[return]"});
    EXPECT_EQ(otherWindows.shownInBugs, QList<QUuid>{linked.id});

    run({"G", "[return]"});
    EXPECT_EQ(otherWindows.revealed.size(), 1);
    run({"k", "k", "[return]"});
    EXPECT_EQ(focus(), "savedCollapse");
    EXPECT_FALSE(panel().isOpen(CaptureGroup::savedForLater));
    run({"[return]", "k", "k", "k", "[return]"});
    EXPECT_TRUE(panel().isOpen(CaptureGroup::savedForLater));
    EXPECT_FALSE(panel().isOpen(CaptureGroup::done));
    EXPECT_EQ(focus(), "toggle:done");

    // A capture that has left its group leaves the focus behind: keys
    // that act on it are ignored until the focus moves again.
    panel().toggleGroup(CaptureGroup::done);
    panel().setFocusedItem(CapturesFocusItem::row(linked.id));
    BugCapture moved = linked;
    moved.status = BugStatus::savedForLater();
    moved.issues.clear();
    replace(moved);
    EXPECT_FALSE(press("[return]"));
    EXPECT_FALSE(press("z"));
    EXPECT_EQ(otherWindows.shownInBugs.size(), 1);
    run({"j"});
    EXPECT_EQ(focus(), "toggle:inProgress");
}

TEST_F(CapturesPanelTest, ThumbnailsLieInTheirCapturesFolder)
{
    const Session written = writeSession("Session", clock.now().addSecs(-36000), alpha.id);
    library().setSessions({written});
    const BugCapture bare = addCapture(written, 1, BugStatus::analyzed());

    EXPECT_FALSE(panel().thumbnailPath(bare)) << "no thumbnail file";
    BugCapture thumbnailed = bare;
    thumbnailed.thumbnailFileName = QStringLiteral("thumb.jpg");
    ASSERT_TRUE(panel().thumbnailPath(thumbnailed));
    EXPECT_TRUE(panel().thumbnailPath(thumbnailed)->endsWith("/" + bare.folderName + "/thumb.jpg"));
    thumbnailed.sessionID = QUuid::createUuid();
    EXPECT_FALSE(panel().thumbnailPath(thumbnailed)) << "no session";
}

TEST_F(CapturesPanelTest, CapturesFollowTheirSessionsProject)
{
    const Project beta = makeProject(QStringLiteral("Beta"));
    library().setProjects({alpha, beta});
    const BugCapture capture = add(1, BugStatus::analyzed());
    const auto listed = [this] {
        const CapturesPanel::Groups groups = panel().groupedCaptures();
        qsizetype count = 0;
        for (CaptureGroup group : CapturesPanel::shownGroups())
            count += groups.count(group);
        return count;
    };
    EXPECT_EQ(listed(), 1);
    library().setActiveProjectID(beta.id);
    EXPECT_EQ(listed(), 0);
    EXPECT_EQ(panel().projectName(capture), "Alpha");

    // The session moves to the other project: the page hears of it and
    // finds the capture there.
    QSignalSpy changed(&panel(), &CapturesPanel::changed);
    Session moved = session;
    moved.projectID = beta.id;
    library().setSessions({moved});
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(panel().projectName(capture), "Beta");
    EXPECT_EQ(listed(), 1);
}

TEST_F(CapturesPanelTest, ContentFocusRequestsFocusTheFirstCapture)
{
    panel();
    state.requestFocus(ProjectFocusTarget::content);
    EXPECT_EQ(focus(), "toggle:inProgress") << "no capture rows";
    EXPECT_TRUE(panel().hasKeyboardFocus());
    EXPECT_FALSE(state.contentFocusPending());

    add(1, BugStatus::analyzing());
    add(2, BugStatus::savedForLater());
    panel().setFocusedItem(std::nullopt);
    state.requestFocus(ProjectFocusTarget::sidebar);
    EXPECT_EQ(focus(), "none");
    state.requestFocus(ProjectFocusTarget::content);
    EXPECT_EQ(focus(), "saved:2") << "In progress is folded: the first row is a saved one";

    // A page that comes on screen with a pending request takes it on the
    // next turn of the event loop.
    panel().setFocusedItem(std::nullopt);
    state.setContentFocusPending(true);
    panel().shown();
    EXPECT_FALSE(state.contentFocusPending());
    EXPECT_EQ(focus(), "none");
    EXPECT_TRUE(test::waitFor([&] { return focus() == "saved:2"; }));
}

} // namespace
