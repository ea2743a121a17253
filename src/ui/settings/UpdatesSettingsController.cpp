#include "ui/settings/UpdatesSettingsController.h"

#include "storage/AppSettings.h"
#include "update/AppUpdater.h"
#include "update/UpdateConfiguration.h"

namespace tollix {

UpdatesSettingsController::UpdatesSettingsController(AppUpdater &updater, AppSettings &settings,
                                                     QObject *parent)
    : QObject(parent), m_updater(updater), m_settings(settings)
{
    for (auto signal : {&AppUpdater::stateChanged, &AppUpdater::canCheckChanged,
                        &AppUpdater::lastCheckChanged, &AppUpdater::isRunningChanged})
        connect(&updater, signal, this, &UpdatesSettingsController::changed);
    connect(&settings, &AppSettings::checkForUpdatesAutomaticallyChanged, this,
            &UpdatesSettingsController::changed);
    connect(&settings, &AppSettings::receiveDevelopmentBuildsChanged, this,
            &UpdatesSettingsController::changed);
}

bool UpdatesSettingsController::isConfigured() const
{
    return m_updater.isConfigured();
}

std::optional<UpdatesSettingsController::UpdateRow> UpdatesSettingsController::updateRow() const
{
    const AppUpdater::State &state = m_updater.state();
    using Kind = AppUpdater::State::Kind;
    switch (state.kind) {
    case Kind::idle:
        return std::nullopt;
    case Kind::downloading:
        return UpdateRow{QStringLiteral("Downloading ") + state.version + QStringLiteral("…"),
                         UpdateRow::Button::none};
    case Kind::readyToInstall:
        return UpdateRow{state.version + QStringLiteral(" downloaded"),
                         UpdateRow::Button::restartNow};
    case Kind::available:
        return UpdateRow{state.version + QStringLiteral(" available"), UpdateRow::Button::show};
    }
    return std::nullopt;
}

bool UpdatesSettingsController::checksAutomatically() const
{
    return m_updater.isRunning() && m_settings.checkForUpdatesAutomatically();
}

void UpdatesSettingsController::setChecksAutomatically(bool on)
{
    if (m_updater.isRunning())
        m_settings.setCheckForUpdatesAutomatically(on);
    else
        emit changed(); // the switch goes back to off
}

bool UpdatesSettingsController::receivesDevelopmentBuilds() const
{
    return m_settings.receiveDevelopmentBuilds();
}

void UpdatesSettingsController::setReceivesDevelopmentBuilds(bool on)
{
    m_settings.setReceiveDevelopmentBuilds(on);
}

bool UpdatesSettingsController::canCheckNow() const
{
    return m_updater.canCheck();
}

QString UpdatesSettingsController::lastCheckedText(const QDateTime &now) const
{
    const auto &last = m_updater.lastCheck();
    return last ? relativeText(*last, now) : QStringLiteral("Never");
}

QString UpdatesSettingsController::feedNote() const
{
    return feedNote(m_updater.feedURL());
}

void UpdatesSettingsController::checkNow()
{
    if (m_updater.isRunning())
        m_updater.checkForUpdates();
}

void UpdatesSettingsController::restartNow()
{
    m_updater.restartToUpdate();
}

QString UpdatesSettingsController::versionText(const std::optional<QString> &version,
                                               const std::optional<QString> &build)
{
    const QString unknown = QStringLiteral("?");
    return version.value_or(unknown) + QStringLiteral(" (") + build.value_or(unknown) +
           QStringLiteral(")");
}

QString UpdatesSettingsController::noFeedNotice()
{
    return QStringLiteral("This build has no update feed, so it can't check for updates. Updates "
                          "come from where Tollix was installed; to have this copy update itself, "
                          "put a feedURL and publicKey into ") +
           UpdateConfiguration::configurationPath() + QStringLiteral(" and restart Tollix.");
}

QString UpdatesSettingsController::developmentBuildsNote()
{
    return QStringLiteral("Development builds are the same versions, published before they are "
                          "released. They get fixes first and break first. Turning this off leaves "
                          "you on the version you have until the next release passes it.");
}

QString UpdatesSettingsController::feedNote(const std::optional<QUrl> &feed)
{
    const QString host =
        feed && !feed->host().isEmpty() ? feed->host() : QStringLiteral("the update server");
    return QStringLiteral("Tollix asks ") + host +
           QStringLiteral(" for a newer version at every launch, downloads it in the background "
                          "and installs it when you quit — a banner offers to restart sooner. "
                          "Nothing about you or this computer is sent; every update is verified "
                          "against Tollix's signing key before it is installed.");
}

QString UpdatesSettingsController::relativeText(const QDateTime &then, const QDateTime &now)
{
    const qint64 seconds = std::max<qint64>(0, then.secsTo(now));
    struct Unit
    {
        qint64 seconds;
        const char *name;
        const char *last;
    };
    static constexpr Unit units[] = {
        {365 * 86400, "year", "last year"},
        {30 * 86400, "month", "last month"},
        {7 * 86400, "week", "last week"},
        {86400, "day", "yesterday"},
        {3600, "hour", nullptr},
        {60, "minute", nullptr},
        {1, "second", nullptr},
    };
    for (const Unit &unit : units) {
        const qint64 count = seconds / unit.seconds;
        if (count < 1)
            continue;
        if (count == 1 && unit.last)
            return QString::fromLatin1(unit.last);
        return QStringLiteral("%1 %2%3 ago")
            .arg(count)
            .arg(QLatin1String(unit.name), count == 1 ? QString() : QStringLiteral("s"));
    }
    return QStringLiteral("now");
}

} // namespace tollix
