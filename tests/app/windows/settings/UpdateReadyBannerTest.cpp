#include "ui/update/UpdateReadyBanner.h"
#include "ui/kit/KitButton.h"
#include "ui/update/ApplicationUpdates.h"
#include "ui/update/UpdatePrompts.h"
#include "update/AppUpdater.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tollix;
using State = AppUpdater::State;
using Content = UpdateReadyBanner::Content;

namespace {

const QUrl feed(QStringLiteral("https://updates.example.com/feed.json"));

const QString readyDetail = QStringLiteral(
    "It installs the next time you quit Tollix, or restart now to get it immediately.");

} // namespace

TEST(UpdateReadyBanner, OffersOnlyAStagedOrAvailableUpdate)
{
    struct Case
    {
        State state;
        bool dismissed;
        std::optional<Content> content;
    };
    const Case cases[] = {
        {State::idle(), false, std::nullopt},
        {State::downloading("0.2.0"), false, std::nullopt},
        {State::readyToInstall("0.2.0"), false,
         Content{"Tollix 0.2.0 is ready", readyDetail, "Restart Now"}},
        {State::available("0.3.1"), false,
         Content{"Tollix 0.3.1 is ready", "Open the updater to install it.", "Show Update…"}},
        {State::readyToInstall("0.2.0"), true, std::nullopt},
        {State::available("0.3.1"), true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.state.kind));
        EXPECT_EQ(UpdateReadyBanner::content(c.state, c.dismissed), c.content);
    }
}

TEST(UpdateReadyBanner, ClosingHidesItUntilTheUpdaterOffersAgain)
{
    AppUpdater updater(nullptr, feed);
    int installs = 0;
    UpdateReadyBanner banner(&updater);
    EXPECT_TRUE(banner.isHidden());

    updater.updateStaged(QStringLiteral("0.2.0"), [&] { ++installs; });
    EXPECT_FALSE(banner.isHidden());
    EXPECT_EQ(banner.titleLabel()->text(), "Tollix 0.2.0 is ready");
    EXPECT_EQ(banner.detailLabel()->text(), readyDetail);
    EXPECT_EQ(banner.mainButton()->text(), "Restart Now");
    EXPECT_EQ(banner.closeButton()->toolTip(), "Hide until the next launch");

    // Nothing recording or saving: restarts without asking.
    banner.mainButton()->click();
    EXPECT_EQ(installs, 1);

    banner.closeButton()->click();
    EXPECT_TRUE(updater.bannerDismissed());
    EXPECT_TRUE(banner.isHidden());
    updater.updateStaged(QStringLiteral("0.2.0"), [&] { ++installs; });
    EXPECT_FALSE(banner.isHidden());
}

TEST(UpdateReadyBanner, ShowUpdateDoesNothingWhileTheUpdaterIsNotRunning)
{
    AppUpdater updater(nullptr, feed);
    updater.updateAvailable(QStringLiteral("0.3.1"));
    UpdateReadyBanner banner(&updater);
    ASSERT_FALSE(banner.isHidden());
    EXPECT_EQ(banner.mainButton()->text(), "Show Update…");
    banner.mainButton()->click();
    EXPECT_EQ(updater.state(), State::available("0.3.1"));
    updater.updateCycleFinished();
    EXPECT_TRUE(banner.isHidden());
}

TEST(UpdatePrompts, ARestartCostsWhatIsRecordingOrBeingSaved)
{
    using Activity = AppUpdater::Activity;
    struct Case
    {
        RecordingState state;
        qint64 pending;
        Activity activity;
    };
    const Case cases[] = {
        {RecordingState::idle, 0, Activity::none},
        {RecordingState::idle, 1, Activity::saving},
        {RecordingState::recording, 0, Activity::recording},
        {RecordingState::recording, 2, Activity::recording},
        {RecordingState::starting, 0, Activity::saving},
        {RecordingState::stopping, 0, Activity::saving},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.state));
        EXPECT_EQ(UpdatePrompts::activity(c.state, c.pending), c.activity);
    }
}

TEST(ApplicationUpdates, TheMenuOffersTheUpdateExactlyWhenTheBannerDoes)
{
    ApplicationUpdates updates(nullptr, feed);
    EXPECT_FALSE(updates.updateReady());
    updates.updater().updateStaged(QStringLiteral("0.2.0"), [] {});
    EXPECT_TRUE(updates.updateReady());
    updates.updater().setBannerDismissed(true);
    EXPECT_FALSE(updates.updateReady());
}

TEST(ApplicationUpdates, WithoutAFeedUpdatesAreOffAndCannotBeChecked)
{
    ApplicationUpdates updates(nullptr, std::nullopt);
    AppUpdater &updater = updates.updater();
    EXPECT_FALSE(updater.isConfigured());
    updater.start();
    EXPECT_FALSE(updater.isRunning());
    EXPECT_FALSE(updates.canCheck());
    updates.checkForUpdates();
    EXPECT_FALSE(updates.updateReady());
}
