#include "update/AppUpdater.h"

#include "model/AppLog.h"
#include "update/UpdateDriver.h"

#include <QPointer>
#include <QTimer>

namespace tollix {

AppUpdater::AppUpdater(UpdateDriver *driver, std::optional<QUrl> feedURL, Delay delay,
                       QObject *parent)
    : QObject(parent), m_driver(driver), m_delay(std::move(delay)), m_feedURL(std::move(feedURL))
{
    if (!m_delay) {
        m_delay = [this](double seconds, std::function<void()> action) {
            QTimer::singleShot(int(seconds * 1000), this, std::move(action));
        };
    }
}

AppUpdater::~AppUpdater() = default;

void AppUpdater::setBannerDismissed(bool dismissed)
{
    assignProperty(this, m_bannerDismissed, dismissed, &AppUpdater::bannerDismissedChanged);
}

AppUpdater::RestartQuestion AppUpdater::restartQuestion(Activity activity)
{
    RestartQuestion question;
    question.message = QStringLiteral("Restart Tollix to finish updating?");
    question.informativeText =
        activity == Activity::recording
            ? QStringLiteral("The recording running now will be stopped and the buffered minutes "
                             "are discarded. Captures you already marked are kept.")
            : QStringLiteral("Tollix is still saving a capture. It will finish before quitting.");
    question.confirmTitle = QStringLiteral("Restart");
    question.cancelTitle = QStringLiteral("Later");
    return question;
}

void AppUpdater::setDevelopmentBuilds(std::function<bool()> wanted)
{
    if (!m_driver)
        return;
    m_driver->setAllowedChannels(
        [wanted = std::move(wanted)] { return allowedChannels(wanted && wanted()); });
}

QSet<QString> AppUpdater::allowedChannels(bool developmentBuilds)
{
    return developmentBuilds ? QSet<QString>{QStringLiteral("dev")} : QSet<QString>();
}

void AppUpdater::start()
{
    if (m_isRunning || !isConfigured() || !m_driver)
        return;
    connectDriver();
    m_driver->start();
    assignProperty(this, m_isRunning, true, &AppUpdater::isRunningChanged);
    m_driver->setAutomaticallyDownloads(true);
    // The driver's current values first, then every change.
    assignProperty(this, m_canCheck, m_driver->canCheck(), &AppUpdater::canCheckChanged);
    assignProperty(this, m_lastCheck, m_driver->lastCheck(), &AppUpdater::lastCheckChanged);

    QPointer<AppUpdater> self(this);
    m_delay(backgroundCheckDelay, [self] {
        if (!self || (self->m_automaticChecks && !self->m_automaticChecks()))
            return;
        if (self->m_isRunning && self->m_canCheck && self->m_driver)
            self->m_driver->checkInBackground();
    });
}

void AppUpdater::connectDriver()
{
    UpdateDriver *driver = m_driver;
    connect(driver, &UpdateDriver::canCheckChanged, this, [this](bool value) {
        assignProperty(this, m_canCheck, value, &AppUpdater::canCheckChanged);
    });
    connect(driver, &UpdateDriver::lastCheckChanged, this, [this](const QDateTime &value) {
        assignProperty(this, m_lastCheck, std::optional<QDateTime>(value),
                       &AppUpdater::lastCheckChanged);
    });
    connect(driver, &UpdateDriver::updateFound, this, [this](const QString &version) {
        AppLog::app().info("Update %1 found", logPublic(version));
        updateFound(version);
    });
    connect(driver, &UpdateDriver::updateStaged, this, [this, driver](const QString &version) {
        AppLog::app().info("Update %1 staged; installs on quit", logPublic(version));
        QPointer<UpdateDriver> guarded(driver);
        updateStaged(version, [guarded] {
            if (guarded)
                guarded->installAndRelaunch();
        });
    });
    connect(driver, &UpdateDriver::updateAvailable, this,
            [this](const QString &version, bool handled) {
                if (!handled)
                    updateAvailable(version);
            });
    connect(driver, &UpdateDriver::cycleFinished, this,
            [this](int errorCode, const QString &message) {
                if (errorCode != 0 && errorCode != UpdateDriver::noUpdateFound)
                    AppLog::app().error("Update check failed: %1", logPublic(message));
                updateCycleFinished();
            });
    connect(driver, &UpdateDriver::sessionWillFinish, this, &AppUpdater::updateSessionWillFinish);
    connect(driver, &UpdateDriver::userCheckAnswered, this, &AppUpdater::checkAnswered);
    connect(driver, &UpdateDriver::quitRequested, this, &AppUpdater::quitRequested);
}

void AppUpdater::checkForUpdates()
{
    if (!m_isRunning)
        return;
    m_driver->checkByUser();
}

void AppUpdater::restartToUpdate()
{
    if (m_state.kind != State::Kind::readyToInstall || !m_immediateInstall) {
        checkForUpdates();
        return;
    }
    const Activity activity = m_activity ? m_activity() : Activity::none;
    if (activity == Activity::none) {
        m_immediateInstall();
        return;
    }
    // "Later", or no one to ask, leaves the staged update as it is.
    if (m_confirm && m_confirm(restartQuestion(activity)))
        m_immediateInstall();
}

void AppUpdater::finishBeforeExit()
{
    if (m_isRunning)
        m_driver->finishBeforeExit();
}

void AppUpdater::updateFound(const QString &version)
{
    if (m_state.kind != State::Kind::readyToInstall)
        setState(State::downloading(version));
}

void AppUpdater::updateStaged(const QString &version, std::function<void()> install)
{
    setBannerDismissed(false);
    m_immediateInstall = std::move(install);
    setState(State::readyToInstall(version));
}

void AppUpdater::updateAvailable(const QString &version)
{
    if (m_state.kind == State::Kind::readyToInstall)
        return;
    setBannerDismissed(false);
    setState(State::available(version));
}

void AppUpdater::updateCycleFinished()
{
    if (m_state.kind == State::Kind::available)
        setState(State::idle());
}

void AppUpdater::updateSessionWillFinish()
{
    if (m_state.kind == State::Kind::available)
        setState(State::idle());
}

} // namespace tollix
