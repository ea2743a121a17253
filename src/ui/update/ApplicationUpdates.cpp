#include "ui/update/ApplicationUpdates.h"

#include "model/AppLog.h"
#include "ui/update/UpdatePrompts.h"
#include "ui/update/UpdateReadyBanner.h"
#include "update/FeedUpdateDriver.h"
#include "update/UpdateConfiguration.h"

namespace tollix {

ApplicationUpdates::ApplicationUpdates()
{
    const UpdateConfiguration configuration =
        UpdateConfiguration::read(UpdateConfiguration::configurationPath());
    if (!configuration.isConfigured()) {
        AppLog::app().info(QStringLiteral("Updates are off: no feed and key in %1"),
                           UpdateConfiguration::configurationPath());
        m_updater = std::make_unique<AppUpdater>(nullptr, std::nullopt);
        return;
    }
    m_feedDriver =
        std::make_unique<FeedUpdateDriver>(FeedUpdateDriver::defaultOptions(configuration));
    m_updater = std::make_unique<AppUpdater>(m_feedDriver.get(), configuration.feedURL);
}

ApplicationUpdates::ApplicationUpdates(UpdateDriver *driver, std::optional<QUrl> feedURL)
    : m_updater(std::make_unique<AppUpdater>(driver, std::move(feedURL)))
{}

ApplicationUpdates::~ApplicationUpdates()
{
    // The updater talks to the driver until it goes.
    m_updater.reset();
}

void ApplicationUpdates::start(const ActiveRecording &recording, const MarkingController &marking,
                               const AppSettings &settings)
{
    UpdatePrompts::attach(*m_updater, recording, marking, settings);
    m_updater->start();
}

bool ApplicationUpdates::updateReady() const
{
    // The menu offers the update exactly when the banner does.
    return UpdateReadyBanner::content(m_updater->state(), m_updater->bannerDismissed()).has_value();
}

void ApplicationUpdates::restartToUpdate()
{
    m_updater->restartToUpdate();
}

bool ApplicationUpdates::canCheck() const
{
    return m_updater->canCheck();
}

void ApplicationUpdates::checkForUpdates()
{
    m_updater->checkForUpdates();
}

} // namespace tollix
