// The shortcuts page: the keybinding table with and without a leader key,
// the leader key card and detection rows for each state, and the scan of
// the user's files running off the main thread.

#include "ports/FakeApplicationSettingsPort.h"
#include "support/LeaderDetectionFixture.h"
#include "windows/shell/PlainControls.h"

#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "support/QtTextPrinting.h"
#include "support/WaitFor.h"
#include "ui/settings/HotKeyRecorderView.h"
#include "ui/settings/LeaderKeySection.h"
#include "ui/settings/ShortcutsPanel.h"
#include "ui/settings/ShortcutsPanelView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>

#include <X11/keysym.h>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

// Neovim and tmux agree on Space; Vim's file sets no leader; Emacs's key
// cannot be a chord; the rest found nothing.
LeaderKeyScan typicalScan()
{
    return LeaderKeyScan{{
        test::leaderDetection(LeaderKeySource::neovim, "/home/al/.config/nvim/init.lua", "Space"),
        test::leaderDetection(LeaderKeySource::vim, "/home/al/.vimrc", nullptr),
        test::leaderDetection(LeaderKeySource::vi, nullptr, nullptr),
        test::leaderDetection(LeaderKeySource::emacs, "/etc/emacs/site-start.el", "Ctrl + C Space"),
        test::leaderDetection(LeaderKeySource::tmux, "/home/alice/.tmux.conf", "Space"),
        test::leaderDetection(LeaderKeySource::cmux, nullptr, nullptr),
        test::leaderDetection(LeaderKeySource::zellij, nullptr, nullptr),
    }};
}

TEST(ShortcutsPanel, LeaderChordsJoinOnlyTheRowsWithALetter)
{
    const QList<ShortcutsPanel::Binding> rows = ShortcutsPanel::bindings(
        QStringLiteral("Ctrl+Alt+B"), QStringLiteral("Alt+T"), QStringLiteral("Super+F5"));
    ASSERT_EQ(rows.size(), 17);
    EXPECT_EQ(rows[0].keys, QStringList({"Ctrl+Alt+B"}));
    EXPECT_EQ(rows[1].keys, QStringList({"Alt+T"}));
    EXPECT_EQ(rows[2].keys, QStringList({"Super+F5"}));
    EXPECT_EQ(rows[7].keys, QStringList({"A in switcher"}));
    EXPECT_EQ(rows[13].kind, ShortcutsPanel::Binding::Keys::pair);

    QStringList withChord;
    QStringList withOr;
    for (const ShortcutsPanel::Binding &row : rows) {
        if (const auto chord =
                ShortcutsPanel::leaderChord(QStringLiteral("Ctrl + Space"), row.leaderLetter))
            withChord.append(*chord);
        if (row.kind == ShortcutsPanel::Binding::Keys::alternatives)
            withOr.append(row.action);
        EXPECT_EQ(ShortcutsPanel::leaderChord(QString(), row.leaderLetter), std::nullopt);
    }
    EXPECT_EQ(withChord, QStringList({"Ctrl + Space  N", "Ctrl + Space  T", "Ctrl + Space  B",
                                      "Ctrl + Space  L", "Ctrl + Space  S", "Ctrl + Space  F",
                                      "Ctrl + Space  A", "Ctrl + Space  ,", "Ctrl + Space  Q"}));
    EXPECT_EQ(withOr, QStringList({"Search settings", "Focus sidebar"}));
}

TEST(LeaderKeySection, CardForEachKindOfLeaderKey)
{
    const std::optional<LeaderKeyScan> scan = typicalScan();
    const QString home = QStringLiteral("/home/al");
    const struct
    {
        const char *name;
        std::optional<LeaderKeyScan> scan;
        const char *leaderKey;
        const char *square;
        const char *title;
        const char *subtitle;
    } cases[] = {
        {"no key", scan, "", "–", "No leader key in use",
         "Pick one below to use Tollix's chords with the key you already know"},
        {"Space, found first in Neovim", scan, "Space", "␣", "Neovim leader detected",
         "Using Space from ~/.config/nvim/init.lua"},
        {"a custom key", scan, "Ctrl + A", "C", "Custom leader in use", "Using Ctrl + A"},
        {"before the scan is back", std::nullopt, "Space", "␣", "Custom leader in use",
         "Using Space"},
        {"a key outside the first plane", scan, "😀x", "😀", "Custom leader in use", "Using 😀x"},
    };
    for (const auto &each : cases) {
        const LeaderKeySection::Card card =
            LeaderKeySection::card(each.scan, QString::fromUtf8(each.leaderKey), home);
        EXPECT_EQ(card.keySquare, QString::fromUtf8(each.square)) << each.name;
        EXPECT_EQ(card.title, QString::fromUtf8(each.title)) << each.name;
        EXPECT_EQ(card.key.isEmpty() ? card.hint : card.subtitleLead + card.key + card.origin,
                  QString::fromUtf8(each.subtitle))
            << each.name;
        EXPECT_EQ(card.showsActivePill, *each.leaderKey != '\0') << each.name;
    }
}

TEST(LeaderKeySection, RowsShowWhereEachToolLooksAndWhatCanBeUsed)
{
    const QList<LeaderKeySection::Row> rows =
        LeaderKeySection::rows(typicalScan(), QStringLiteral("Space"), QStringLiteral("/home/al"));
    using Button = LeaderKeySection::Row::Button;
    const struct
    {
        const char *number;
        const char *name;
        const char *location;
        Button button;
    } expected[] = {
        {"1.", "Neovim", "~/.config/nvim/init.lua", Button::active},
        {"2.", "Vim", "~/.vimrc", Button::none},
        {"3.", "Vi", "~/.exrc", Button::none},
        {"4.", "Emacs", "/etc/emacs/site-start.el", Button::none},
        {"5.", "tmux", "/home/alice/.tmux.conf", Button::active},
        {"6.", "cmux", "~/.config/cmux/cmux.json", Button::none},
        {"7.", "Zellij", "~/.config/zellij/config.kdl", Button::none},
    };
    ASSERT_EQ(rows.size(), 7);
    for (qsizetype index = 0; index < rows.size(); ++index) {
        EXPECT_EQ(rows[index].number, QString::fromUtf8(expected[index].number));
        EXPECT_EQ(rows[index].name, QString::fromUtf8(expected[index].name));
        EXPECT_EQ(rows[index].location, QString::fromUtf8(expected[index].location));
        EXPECT_EQ(rows[index].button, expected[index].button) << expected[index].name;
    }
    // Another key stored: the Space rows offer Use again.
    EXPECT_EQ(
        LeaderKeySection::rows(typicalScan(), QString(), QStringLiteral("/home/al"))[0].button,
        Button::use);
}

class ShortcutsPanelTest : public ::testing::Test
{
protected:
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
};

TEST_F(ShortcutsPanelTest, TheScanRunsOffTheMainThreadAndUseStoresTheKey)
{
    QSemaphore scanning;
    QSemaphore release;
    ShortcutsPanel::Environment environment;
    environment.home = QStringLiteral("/home/al");
    environment.scan = [&](const QString &, const QProcessEnvironment &) {
        scanning.release();
        release.acquire();
        return typicalScan();
    };
    ShortcutsPanel panel(settings, environment);
    ShortcutsPanelView view(panel);
    // A scan that hangs leaves the page drawn and the thread free.
    ASSERT_TRUE(scanning.tryAcquire(1, 10'000));
    EXPECT_EQ(panel.detectionSummary(), QStringLiteral("Looking…"));
    release.release();
    ASSERT_TRUE(test::waitFor([&] { return panel.scan().has_value(); }));
    EXPECT_EQ(panel.detectionSummary(),
              QStringLiteral("3 detected · 7 locations checked in priority order"));

    panel.useLeaderKey(QStringLiteral("Space"));
    EXPECT_EQ(settings.leaderKey(), QStringLiteral("Space"));
    panel.stopUsingLeaderKey();
    EXPECT_EQ(settings.leaderKey(), QString());
    EXPECT_TRUE(defaults.value(QStringLiteral("leaderKey")).has_value());

    EXPECT_TRUE(panel.isDetectionOpen());
    panel.toggleDetection();
    EXPECT_FALSE(panel.isDetectionOpen());
}

TEST_F(ShortcutsPanelTest, TheTableFollowsTheLeaderKey)
{
    ShortcutsPanel panel(settings, {QStringLiteral("/home/al"), {}, {}});
    ShortcutsPanelView view(panel);
    auto chordCaps = [&view] {
        int caps = 0;
        for (QLabel *label : view.findChildren<QLabel *>()) {
            if (label->isVisibleTo(&view) && label->text() == QStringLiteral("or"))
                ++caps;
        }
        return caps;
    };
    view.show();
    EXPECT_EQ(chordCaps(), 2);
    settings.setLeaderKey(QStringLiteral("Space"));
    QCoreApplication::processEvents();
    EXPECT_EQ(chordCaps(), 11);
    settings.setLeaderKey(QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(chordCaps(), 2);

    // The key in use wears the kit's pill, and a click on it stops using it.
    settings.setLeaderKey(QStringLiteral("Space"));
    QCoreApplication::processEvents();
    EXPECT_EQ(test::plainControls(&view), QStringList());
    QAbstractButton *pill = nullptr;
    for (auto *button : view.findChildren<QAbstractButton *>(QStringLiteral("activePill")))
        if (button->isVisibleTo(&view))
            pill = button;
    ASSERT_TRUE(pill);
    EXPECT_EQ(pill->text(), QStringLiteral("ACTIVE"));
    QTest::mouseClick(pill, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(settings.leaderKey(), QString());
    EXPECT_EQ(chordCaps(), 2);
}

TEST(ShortcutsPanelView, TheThreeGlobalShortcutsAreRecordedWhereTheyAreListed)
{
    platform::UserDefaults defaults;
    AppSettings settings(defaults);
    test::FakeApplicationSettingsPort port(settings);
    ShortcutsPanel panel(settings, {QStringLiteral("/home/al"), {}, {}});
    ShortcutsPanelView view(panel, &port);
    view.show();
    using Target = HotKeyRecorderController::Target;
    const QList<std::pair<const char *, Target>> rows{
        {"binding:Capture bug", Target::capture},
        {"binding:Open tool wheel", Target::toolWheel},
        {"binding:Toggle microphone", Target::microphone}};
    EXPECT_EQ(view.findChildren<HotKeyRecorderView *>().size(), rows.size());
    for (const auto &[name, target] : rows) {
        SCOPED_TRACE(name);
        const QWidget *row = view.findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_TRUE(row);
        const QList<HotKeyRecorderView *> inRow = row->findChildren<HotKeyRecorderView *>();
        ASSERT_EQ(inRow.size(), 1);
        EXPECT_EQ(inRow[0]->controller().target(), target);
    }

    // The microphone's row shows its key and records a new one; F5 alone is
    // refused with a line under the row that says why.
    HotKeyRecorderView *microphone =
        view.findChild<QWidget *>(QStringLiteral("binding:Toggle microphone"))
            ->findChild<HotKeyRecorderView *>();
    EXPECT_EQ(microphone->controller().displayText(), "Super F5");
    const auto refusalShown = [&view]() -> QString {
        for (const QLabel *label : view.findChildren<QLabel *>(QStringLiteral("refusal")))
            if (label->isVisibleTo(&view))
                return label->text();
        return {};
    };
    microphone->click();
    QTest::keyClick(microphone, Qt::Key_F5);
    EXPECT_TRUE(microphone->controller().isRecording());
    EXPECT_EQ(refusalShown(), "F5 alone would take that key from every other program. Add Ctrl, "
                              "Alt or Super.");
    QTest::keyClick(microphone, Qt::Key_M, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_EQ(port.microphoneKeys,
              (QList<HotKeyCombo>{
                  {quint16(XK_m), HotKeyCombo::superModifier | HotKeyCombo::shiftModifier}}));
    QCoreApplication::processEvents();
    EXPECT_EQ(refusalShown(), QString());
    EXPECT_FALSE(view.findChild<QLabel *>(QStringLiteral("captureHotKeyUnavailable")));

    // Where the key cannot reach Tollix from every application, the page
    // says why under it.
    port.hotKeyUnavailable = QStringLiteral("Not available in a Wayland session");
    ShortcutsPanelView wayland(panel, &port);
    const QLabel *reason = wayland.findChild<QLabel *>(QStringLiteral("captureHotKeyUnavailable"));
    ASSERT_TRUE(reason);
    EXPECT_EQ(reason->text(), port.hotKeyUnavailable);
}

TEST(ShortcutsPanelView, ARecordingGoesOnWhenTheLeaderKeyScanEnds)
{
    // The user clicks the recorder before the scan of their configuration
    // files has ended; its end redraws the leader key's cards only.
    QSemaphore release;
    ShortcutsPanel::Environment environment;
    environment.home = QStringLiteral("/home/al");
    environment.scan = [&](const QString &, const QProcessEnvironment &) {
        release.acquire();
        return typicalScan();
    };
    platform::UserDefaults defaults;
    AppSettings settings(defaults);
    test::FakeApplicationSettingsPort port(settings);
    ShortcutsPanel panel(settings, environment);
    ShortcutsPanelView view(panel, &port);
    view.show();
    QPointer<HotKeyRecorderView> recorder = view.findChild<HotKeyRecorderView *>();
    ASSERT_TRUE(recorder);
    recorder->click();
    ASSERT_TRUE(recorder->controller().isRecording());

    release.release();
    ASSERT_TRUE(test::waitFor([&] { return panel.scan().has_value(); }));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(recorder);
    EXPECT_TRUE(recorder->controller().isRecording());
    EXPECT_EQ(view.findChildren<QWidget *>(QStringLiteral("currentKey")).size(), 1);
}

} // namespace
