// The new-project window's drop-down menus: what each lists, the list's
// size and place, its keys, and where the keyboard focus goes.

#include "ports/NewProjectFakes.h"

#include "support/WaitFor.h"
#include "ui/setup/SetupFocusState.h"

using namespace tollix;
using SetupMenus::ListKey;

namespace {

class NewProjectMenus : public test::NewProjectFixture
{};

QStringList ids(const QList<SetupMenuOption> &options)
{
    QStringList made;
    for (const SetupMenuOption &option : options)
        made.append(option.id);
    return made;
}

TEST_F(NewProjectMenus, EachMenuListsItsOptionsAndAPickWritesItsField)
{
    auto draft = makeDraft();
    draft->applySources({{RecordingSourceKind::tab,
                          {{QStringLiteral("tab:1"), QStringLiteral("Chrome · Shop"), {}}}}});

    const QList<SetupMenuOption> sizes = SetupMenus::options(*draft, SetupMenu::orbSize);
    EXPECT_EQ(ids(sizes), QStringList({"a1.tiny", "a1.small", "a1.medium", "a1.large", "a1.xxlarge",
                                       "a1.3xlarge"}));
    EXPECT_EQ(sizes.last().label, QStringLiteral("3X Large · a1.3xlarge"));
    EXPECT_EQ(SetupMenus::selection(*draft, SetupMenu::orbSize), QStringLiteral("a1.medium"));
    SetupMenus::write(*draft, SetupMenu::orbSize, QStringLiteral("a1.3xlarge"));
    EXPECT_EQ(draft->orbSize(), AmpOrbSize::xxxlarge);
    SetupMenus::write(*draft, SetupMenu::orbSize, QStringLiteral("no such size"));
    EXPECT_EQ(draft->orbSize(), AmpOrbSize::medium);

    // The first issue type is the tracker's default, stored as the empty id.
    const QList<SetupMenuOption> types = SetupMenus::options(*draft, SetupMenu::issueType);
    ASSERT_EQ(types.size(), 1);
    EXPECT_EQ(types.first(), (SetupMenuOption{QString(), QStringLiteral("Tracker default")}));

    EXPECT_EQ(ids(SetupMenus::options(*draft, SetupMenu::sourceTarget)), QStringList({"tab:1"}));
    draft->chooseSourceKind(RecordingSourceKind::app);
    EXPECT_TRUE(SetupMenus::options(*draft, SetupMenu::sourceTarget).isEmpty());
    EXPECT_TRUE(SetupMenus::options(*draft, SetupMenu::container).isEmpty());

    // A container picked with no tracker chosen asks no tracker.
    SetupMenus::write(*draft, SetupMenu::container, QStringLiteral("7"));
    EXPECT_EQ(draft->containerID(), QStringLiteral("7"));
    EXPECT_TRUE(trackers.isEmpty());
}

TEST_F(NewProjectMenus, LinearLabelsItsDefaultAndAContainerPickReloadsIssueTypes)
{
    connectLinear();
    std::shared_ptr<test::FakeTracker> linear = trackerFor(IssueProvider::linear);
    linear->containers = {container("t1", "ENG", "Engineering"), container("t2", "", "Design")};
    linear->types = {type("l1", "Bug", TrackerIssueType::Kind::label)};
    auto draft = makeDraft();
    draft->prepare();
    ASSERT_TRUE(test::waitFor([&] { return !draft->issueTypes().isEmpty(); }));

    const QList<SetupMenuOption> containers = SetupMenus::options(*draft, SetupMenu::container);
    EXPECT_EQ(containers.at(0).label, QStringLiteral("ENG · Engineering"));
    EXPECT_EQ(containers.at(1).label, QStringLiteral("Design"));
    EXPECT_EQ(SetupMenus::options(*draft, SetupMenu::issueType).first().label,
              QStringLiteral("No label"));

    SetupMenus::write(*draft, SetupMenu::container, QStringLiteral("t2"));
    ASSERT_TRUE(test::waitFor([&] { return linear->typeRequests.contains(QStringLiteral("t2")); }));
}

TEST_F(NewProjectMenus, TheListIsUpToEightRowsAndOpensAboveOnlyWhenThereIsRoom)
{
    const struct
    {
        qsizetype options;
        qreal height;
    } heights[] = {{0, 39}, {1, 39}, {8, 256}, {12, 256}};
    for (const auto &each : heights)
        EXPECT_EQ(SetupMenus::listHeight(each.options), each.height) << each.options;

    const QRectF toggle(20, 400, 300, 36);
    const struct
    {
        const char *what;
        QRectF toggle;
        qsizetype options;
        qreal column;
        qreal top;
    } frames[] = {
        {"room below", toggle, 3, 800, 440},
        {"no room below, room above", toggle, 8, 600, 400 - 4 - 256},
        {"no room either way opens below", QRectF(20, 100, 300, 36), 8, 300, 140},
    };
    for (const auto &each : frames) {
        const QRectF frame = SetupMenus::listFrame(each.toggle, each.options, each.column);
        EXPECT_EQ(frame.top(), each.top) << each.what;
        EXPECT_EQ(frame.left(), each.toggle.left()) << each.what;
        EXPECT_EQ(frame.width(), each.toggle.width()) << each.what;
    }
}

TEST_F(NewProjectMenus, ArrowsWrapAndReturnPicksTheHighlightOrTheFirstRow)
{
    const QList<SetupMenuOption> options{{"a", "A"}, {"b", "B"}, {"c", "C"}};
    const struct
    {
        const char *what;
        std::optional<QString> highlight;
        ListKey key;
        std::optional<QString> moved;
        std::optional<QString> picked;
    } cases[] = {
        {"down moves on", "a", ListKey::down, "b", {}},
        {"down on the last wraps", "c", ListKey::down, "a", {}},
        {"up on the first wraps", "a", ListKey::up, "c", {}},
        {"up without a highlight goes last", {}, ListKey::up, "c", {}},
        {"down without a highlight goes first", {}, ListKey::down, "a", {}},
        {"down from an unknown id goes first", "zz", ListKey::down, "a", {}},
        {"return picks the highlight", "b", ListKey::pick, {}, "b"},
        {"return without a highlight picks the first", {}, ListKey::pick, {}, "a"},
    };
    for (const auto &each : cases) {
        const SetupMenus::ListKeyResult result =
            SetupMenus::listKey(options, each.highlight, each.key);
        EXPECT_TRUE(result.handled) << each.what;
        EXPECT_EQ(result.highlight, each.moved) << each.what;
        EXPECT_EQ(result.pick, each.picked) << each.what;
    }
    EXPECT_FALSE(SetupMenus::listKey({}, std::nullopt, ListKey::pick).handled)
        << "an empty list passes its keys on";
    EXPECT_FALSE(SetupMenus::listKey(options, QStringLiteral("a"), ListKey::other).handled);
}

TEST_F(NewProjectMenus, FocusFollowsOpeningPickingClosingAndTheRefocusRequest)
{
    auto draft = makeDraft();
    SetupFocusState focus(*draft);

    // Opening highlights the current value and focuses the list.
    focus.clickToggle(SetupMenu::orbSize);
    EXPECT_EQ(draft->openMenu(), SetupMenu::orbSize);
    EXPECT_EQ(focus.menuHighlight(), QStringLiteral("a1.medium"));
    EXPECT_EQ(focus.focus(), SetupFocus::list(SetupMenu::orbSize));

    // Return picks the highlight after Down, closes and refocuses the toggle.
    EXPECT_TRUE(focus.listKey(ListKey::down));
    EXPECT_TRUE(focus.listKey(ListKey::pick));
    EXPECT_EQ(draft->orbSize(), AmpOrbSize::large);
    EXPECT_EQ(draft->openMenu(), std::nullopt);
    EXPECT_EQ(focus.focus(), SetupFocus::toggle(SetupMenu::orbSize));

    // The toggle's keys reopen it at once; a click on the open toggle closes.
    EXPECT_TRUE(focus.toggleKey(SetupMenu::orbSize));
    EXPECT_EQ(draft->openMenu(), SetupMenu::orbSize);
    focus.clickToggle(SetupMenu::orbSize);
    EXPECT_EQ(draft->openMenu(), std::nullopt);
    EXPECT_EQ(focus.focus(), SetupFocus::toggle(SetupMenu::orbSize));

    // A toggle without options neither opens nor takes its keys.
    EXPECT_FALSE(focus.toggleKey(SetupMenu::container));
    focus.clickToggle(SetupMenu::container);
    EXPECT_EQ(draft->openMenu(), std::nullopt);

    // Closing while the focus moved elsewhere leaves it there.
    focus.clickToggle(SetupMenu::orbSize);
    focus.setFocus(SetupFocus::folder());
    focus.closeMenu();
    EXPECT_EQ(focus.focus(), SetupFocus::folder());

    // The Esc path: close, then the request puts the focus on the toggle.
    focus.clickToggle(SetupMenu::orbSize);
    draft->setOpenMenu(std::nullopt);
    draft->setRefocusToggle(SetupMenu::orbSize);
    EXPECT_EQ(focus.focus(), SetupFocus::toggle(SetupMenu::orbSize));
    EXPECT_EQ(draft->refocusToggle(), std::nullopt) << "the request is consumed";

    // A card chosen while a menu is open closes it and keeps its own focus.
    focus.clickToggle(SetupMenu::orbSize);
    focus.setFocus(SetupFocus::forMode(NewProjectMode::local));
    focus.chooseMode(NewProjectMode::local);
    EXPECT_EQ(draft->mode(), NewProjectMode::local);
    EXPECT_EQ(draft->openMenu(), std::nullopt);
    EXPECT_EQ(focus.focus(), SetupFocus::forMode(NewProjectMode::local));
}

} // namespace
