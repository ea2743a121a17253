#include "update/AppUpdater.h"
#include "support/LogCapture.h"
#include "update/FakeUpdateDriver.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tollix;
using State = AppUpdater::State;
using Activity = AppUpdater::Activity;
using platform::LogLevel;

namespace {

using FakeDriver = test::FakeUpdateDriver;

// Delays that run when the test says so.
struct ManualDelays
{
    QList<std::pair<double, std::function<void()>>> waiting;

    AppUpdater::Delay delay()
    {
        return [this](double seconds, std::function<void()> action) {
            waiting.append({seconds, std::move(action)});
        };
    }
    void runAll()
    {
        for (auto &[seconds, action] : std::exchange(waiting, {}))
            action();
    }
};

const QUrl feed(QStringLiteral("https://updates.example.com/feed.json"));

class Updater : public ::testing::Test
{
protected:
    AppUpdater &started()
    {
        updater.start();
        delays.runAll();
        return updater;
    }

    FakeDriver driver;
    ManualDelays delays;
    AppUpdater updater{&driver, feed, delays.delay()};
};

} // namespace

TEST_F(Updater, StartsOnceAndChecksInTheBackgroundAfterFourSeconds)
{
    QSignalSpy running(&updater, &AppUpdater::isRunningChanged);
    updater.start();
    updater.start();
    EXPECT_EQ(driver.starts, 1);
    EXPECT_EQ(running.count(), 1);
    EXPECT_TRUE(updater.isRunning());
    EXPECT_TRUE(driver.automaticDownloads);
    // The driver's values as they stand at the start.
    EXPECT_TRUE(updater.canCheck());
    EXPECT_EQ(updater.lastCheck(), driver.last);

    ASSERT_EQ(delays.waiting.size(), 1);
    EXPECT_EQ(delays.waiting[0].first, AppUpdater::backgroundCheckDelay);
    EXPECT_EQ(driver.backgroundChecks, 0);
    delays.runAll();
    EXPECT_EQ(driver.backgroundChecks, 1);

    // Later changes come through, each told once.
    QSignalSpy canCheck(&updater, &AppUpdater::canCheckChanged);
    emit driver.canCheckChanged(false);
    emit driver.canCheckChanged(false);
    EXPECT_FALSE(updater.canCheck());
    EXPECT_EQ(canCheck.count(), 1);
    const QDateTime later(QDate(2026, 5, 2), QTime(9, 0), Qt::UTC);
    emit driver.lastCheckChanged(later);
    EXPECT_EQ(updater.lastCheck(), later);
}

TEST_F(Updater, NoBackgroundCheckWhileTheDriverCannotCheck)
{
    driver.checkable = false;
    started();
    EXPECT_EQ(driver.backgroundChecks, 0);
}

TEST_F(Updater, TheLaunchCheckFollowsTheAutomaticCheckSettingWhenItIsDue)
{
    bool automatic = true;
    updater.setAutomaticChecks([&automatic] { return automatic; });
    updater.start();
    // Switched off after launch but before the check is due: no check.
    automatic = false;
    delays.runAll();
    EXPECT_EQ(driver.backgroundChecks, 0);
    // A check the user asks for still runs.
    updater.checkForUpdates();
    EXPECT_EQ(driver.userChecks, 1);
}

TEST(UpdaterWithoutFeed, NeverStartsAndOffersNothing)
{
    FakeDriver driver;
    ManualDelays delays;
    AppUpdater updater(&driver, std::nullopt, delays.delay());
    EXPECT_FALSE(updater.isConfigured());
    updater.start();
    updater.checkForUpdates();
    updater.restartToUpdate();
    updater.finishBeforeExit();
    EXPECT_EQ(driver.starts, 0);
    EXPECT_FALSE(updater.isRunning());
    EXPECT_FALSE(updater.canCheck());
    EXPECT_TRUE(delays.waiting.isEmpty());
    EXPECT_EQ(driver.userChecks + driver.installs + driver.exits, 0);
}

TEST_F(Updater, FollowsTheDriversReports)
{
    started();
    QSignalSpy changes(&updater, &AppUpdater::stateChanged);

    emit driver.updateFound(QStringLiteral("0.2.0"));
    EXPECT_EQ(updater.state(), State::downloading("0.2.0"));
    // A cycle that ends while downloading leaves it so.
    emit driver.cycleFinished(0, {});
    EXPECT_EQ(updater.state(), State::downloading("0.2.0"));

    emit driver.updateStaged(QStringLiteral("0.2.0"));
    EXPECT_EQ(updater.state(), State::readyToInstall("0.2.0"));
    ASSERT_TRUE(updater.immediateInstall());
    // Nothing moves a staged update back.
    emit driver.updateFound(QStringLiteral("0.3.0"));
    emit driver.updateAvailable(QStringLiteral("0.3.0"), false);
    emit driver.cycleFinished(0, {});
    emit driver.sessionWillFinish();
    EXPECT_EQ(updater.state(), State::readyToInstall("0.2.0"));
    EXPECT_EQ(changes.count(), 2);

    updater.immediateInstall()();
    EXPECT_EQ(driver.installs, 1);
}

TEST_F(Updater, AnAvailableUpdateLastsUntilItsCycleOrSessionEnds)
{
    started();
    emit driver.updateAvailable(QStringLiteral("0.2.0"), true);
    EXPECT_EQ(updater.state(), State::idle()) << "the driver shows it itself";

    emit driver.updateAvailable(QStringLiteral("0.2.0"), false);
    EXPECT_EQ(updater.state(), State::available("0.2.0"));
    emit driver.cycleFinished(0, {});
    EXPECT_EQ(updater.state(), State::idle());

    emit driver.updateAvailable(QStringLiteral("0.2.0"), false);
    emit driver.sessionWillFinish();
    EXPECT_EQ(updater.state(), State::idle());
}

TEST_F(Updater, TheBannerComesBackWithEveryNewOffer)
{
    started();
    emit driver.updateStaged(QStringLiteral("0.2.0"));
    QSignalSpy dismissed(&updater, &AppUpdater::bannerDismissedChanged);
    updater.setBannerDismissed(true);
    updater.setBannerDismissed(true);
    EXPECT_EQ(dismissed.count(), 1);
    emit driver.updateStaged(QStringLiteral("0.2.0"));
    EXPECT_FALSE(updater.bannerDismissed());

    AppUpdater other(&driver, feed, delays.delay());
    other.start();
    other.setBannerDismissed(true);
    emit driver.updateAvailable(QStringLiteral("0.3.0"), false);
    EXPECT_FALSE(other.bannerDismissed());
}

TEST_F(Updater, LogsFailedChecksButNotAQuietOne)
{
    started();
    test::LogCapture log;
    emit driver.cycleFinished(UpdateDriver::noUpdateFound, QStringLiteral("Nothing newer"));
    emit driver.cycleFinished(4, QStringLiteral("The update's signature does not match"));
    emit driver.updateFound(QStringLiteral("0.2.0"));
    EXPECT_EQ(log.entries().size(), 2);
    EXPECT_TRUE(log.contains(LogLevel::Error, "app",
                             "Update check failed: The update's signature does not match"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "app", "Update 0.2.0 found"));
}

TEST_F(Updater, RestartingAsksFirstWhenSomethingWouldBeLost)
{
    struct Case
    {
        const char *name;
        Activity activity;
        // The answer to the question, when one is asked.
        bool confirm;
        bool asked;
        bool installs;
    };
    const Case cases[] = {
        {"idle", Activity::none, false, false, true},
        {"recording, restart", Activity::recording, true, true, true},
        {"recording, later", Activity::recording, false, true, false},
        {"saving, restart", Activity::saving, true, true, true},
        {"saving, later", Activity::saving, false, true, false},
    };
    started();
    emit driver.updateStaged(QStringLiteral("0.2.0"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        driver.installs = 0;
        QList<AppUpdater::RestartQuestion> questions;
        updater.setActivityProbe([&] { return c.activity; });
        updater.setRestartConfirmation([&](const AppUpdater::RestartQuestion &question) {
            questions.append(question);
            return c.confirm;
        });
        updater.restartToUpdate();
        EXPECT_EQ(questions.size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(questions[0], AppUpdater::restartQuestion(c.activity));
        }
        EXPECT_EQ(driver.installs, c.installs ? 1 : 0);
        // "Later" keeps the staged update ready.
        EXPECT_EQ(updater.state(), State::readyToInstall("0.2.0"));
        EXPECT_TRUE(updater.immediateInstall());
    }
    EXPECT_EQ(driver.userChecks, 0);
}

TEST(UpdaterRestartQuestion, NamesWhatARestartWouldCost)
{
    const auto recording = AppUpdater::restartQuestion(Activity::recording);
    EXPECT_EQ(recording.message, "Restart Tollix to finish updating?");
    EXPECT_EQ(recording.informativeText,
              "The recording running now will be stopped and the buffered minutes are "
              "discarded. Captures you already marked are kept.");
    EXPECT_EQ(recording.confirmTitle, "Restart");
    EXPECT_EQ(recording.cancelTitle, "Later");
    EXPECT_EQ(AppUpdater::restartQuestion(Activity::saving).informativeText,
              "Tollix is still saving a capture. It will finish before quitting.");
}

TEST_F(Updater, WithoutAStagedUpdateRestartingChecksInstead)
{
    updater.restartToUpdate();
    EXPECT_EQ(driver.userChecks, 0) << "not running yet";
    started();
    updater.restartToUpdate();
    updater.checkForUpdates();
    EXPECT_EQ(driver.userChecks, 2);
    EXPECT_EQ(driver.installs, 0);
}

TEST_F(Updater, PassesOnWhatTheApplicationMustDo)
{
    started();
    QSignalSpy quit(&updater, &AppUpdater::quitRequested);
    QSignalSpy answered(&updater, &AppUpdater::checkAnswered);
    emit driver.quitRequested();
    emit driver.userCheckAnswered(QStringLiteral("Tollix 0.1.0 is the newest version."));
    EXPECT_EQ(quit.count(), 1);
    ASSERT_EQ(answered.count(), 1);
    EXPECT_EQ(answered[0][0].toString(), "Tollix 0.1.0 is the newest version.");
    updater.finishBeforeExit();
    EXPECT_EQ(driver.exits, 1);
}

TEST_F(Updater, DevelopmentBuildsAddTheDevChannel)
{
    bool wanted = false;
    updater.setDevelopmentBuilds([&] { return wanted; });
    EXPECT_EQ(driver.allowedChannels(), QSet<QString>());
    wanted = true;
    EXPECT_EQ(driver.allowedChannels(), QSet<QString>{"dev"});
}
