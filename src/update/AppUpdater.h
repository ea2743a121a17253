#pragma once

#include "model/ObservableProperty.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tollix {

class UpdateDriver;

// The application's view of updating: whether updates run at all, what the
// driver has found, and the offer to restart into a staged update. Lives on
// the main thread. Every observable field has a change signal; writing the
// value a field already holds emits nothing.
class AppUpdater : public QObject
{
    Q_OBJECT

public:
    struct State
    {
        enum class Kind {
            // Nothing to report.
            idle,
            // A newer version is being fetched.
            downloading,
            // The update is staged: it installs on quit, or at once.
            readyToInstall,
            // A newer version exists that was not fetched.
            available,
        };
        Kind kind = Kind::idle;
        // The update's version as shown; empty for idle.
        QString version;

        bool operator==(const State &) const = default;

        static State idle() { return {}; }
        static State downloading(const QString &version) { return {Kind::downloading, version}; }
        static State readyToInstall(const QString &version)
        {
            return {Kind::readyToInstall, version};
        }
        static State available(const QString &version) { return {Kind::available, version}; }
    };

    // What would be lost by restarting now.
    enum class Activity {
        none,
        // A recording runs: its buffered minutes are discarded.
        recording,
        // A recording starts or stops, or captures are still being saved.
        saving,
    };

    // The confirmation shown before restarting during activity.
    struct RestartQuestion
    {
        QString message;
        QString informativeText;
        QString confirmTitle;
        QString cancelTitle;

        bool operator==(const RestartQuestion &) const = default;
    };

    // Runs action seconds from now on the main thread.
    using Delay = std::function<void(double seconds, std::function<void()> action)>;

    static constexpr double backgroundCheckDelay = 4.0;

    // feedURL none: updates are off, start() does nothing. The driver is
    // owned by the caller and outlives the updater. Without delay, a
    // single-shot timer waits.
    AppUpdater(UpdateDriver *driver, std::optional<QUrl> feedURL, Delay delay = {},
               QObject *parent = nullptr);
    ~AppUpdater() override;

    const State &state() const { return m_state; }
    // The "Check for Updates…" command is enabled.
    bool canCheck() const { return m_canCheck; }
    const std::optional<QDateTime> &lastCheck() const { return m_lastCheck; }
    bool isRunning() const { return m_isRunning; }
    // The user closed the update banner for this run.
    bool bannerDismissed() const { return m_bannerDismissed; }
    void setBannerDismissed(bool dismissed);
    const std::optional<QUrl> &feedURL() const { return m_feedURL; }
    bool isConfigured() const { return m_feedURL.has_value(); }
    // Installs the staged update at once (and restarts); empty until one is
    // staged.
    const std::function<void()> &immediateInstall() const { return m_immediateInstall; }

    // What the application is busy with, read when a restart is asked for;
    // none when unset.
    void setActivityProbe(std::function<Activity()> probe) { m_activity = std::move(probe); }
    // Asks the user; true for "Restart". Without one, nothing restarts
    // during activity.
    void setRestartConfirmation(std::function<bool(const RestartQuestion &)> confirm)
    {
        m_confirm = std::move(confirm);
    }
    static RestartQuestion restartQuestion(Activity activity);

    // Whether this installation also takes development builds, read each
    // time the driver picks a version.
    void setDevelopmentBuilds(std::function<bool()> wanted);
    // Whether the check a few seconds after launch runs; read when it is due.
    void setAutomaticChecks(std::function<bool()> wanted) { m_automaticChecks = std::move(wanted); }
    // The channels besides the default one: {"dev"} or none.
    static QSet<QString> allowedChannels(bool developmentBuilds);

    // Once, at launch: starts the driver, switches automatic downloads on
    // and asks for a background check a few seconds later.
    void start();
    // The "Check for Updates…" command; nothing unless running.
    void checkForUpdates();
    // "Restart Now", "Restart to Update": installs the staged update at once,
    // after confirming when something is recording or being saved; without
    // a staged update, a check.
    void restartToUpdate();
    // The last step before the application exits: a staged update is
    // installed, and the program starts again when a restart was asked for.
    void finishBeforeExit();

    // The driver's reports, on the main thread.
    void updateFound(const QString &version);
    void updateStaged(const QString &version, std::function<void()> install);
    void updateAvailable(const QString &version);
    void updateCycleFinished();
    void updateSessionWillFinish();

signals:
    void stateChanged();
    void canCheckChanged();
    void lastCheckChanged();
    void isRunningChanged();
    void bannerDismissedChanged();
    // The update is to be installed now: quit the application.
    void quitRequested();
    // What a check the user asked for came to, when nothing was staged:
    // show it to the user.
    void checkAnswered(const QString &message);

private:
    void setState(const State &state)
    {
        assignProperty(this, m_state, state, &AppUpdater::stateChanged);
    }
    void connectDriver();

    UpdateDriver *m_driver;
    Delay m_delay;
    std::function<Activity()> m_activity;
    std::function<bool(const RestartQuestion &)> m_confirm;

    State m_state;
    bool m_canCheck = false;
    std::optional<QDateTime> m_lastCheck;
    bool m_isRunning = false;
    std::function<bool()> m_automaticChecks;
    bool m_bannerDismissed = false;
    std::optional<QUrl> m_feedURL;
    std::function<void()> m_immediateInstall;
};

} // namespace tollix
