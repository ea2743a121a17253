#include "ui/setup/PermissionsStep.h"

#include "app/permissions/PermissionsController.h"
#include "platform/clock/TimerSource.h"
#include "storage/AppSettings.h"

#include <QPointer>

namespace tollix {

PermissionsStep::PermissionsStep(PermissionsController &permissions, const AppSettings &settings,
                                 platform::TimerSource &timers, std::function<void()> onFinish,
                                 QObject *parent)
    : QObject(parent), m_permissions(permissions), m_settings(settings), m_timers(timers),
      m_onFinish(std::move(onFinish))
{
    connect(&permissions, &PermissionsController::permissionStatusChanged, this,
            &PermissionsStep::changed);
    connect(&permissions, &PermissionsController::permissionUnavailableChanged, this,
            &PermissionsStep::changed);
    connect(&permissions, &PermissionsController::hotKeyUnavailableChanged, this,
            &PermissionsStep::changed);
    connect(&settings, &AppSettings::hotKeyChanged, this, &PermissionsStep::changed);
}

PermissionsStep::~PermissionsStep()
{
    stop();
}

void PermissionsStep::start()
{
    m_permissions.refreshPermissions();
    armTick();
}

void PermissionsStep::stop()
{
    if (m_tick)
        m_tick->cancel();
    m_tick.reset();
}

void PermissionsStep::armTick()
{
    QPointer<PermissionsStep> self(this);
    m_tick = m_timers.schedule(refreshInterval, [self] {
        if (!self || !self->m_tick)
            return;
        self->m_permissions.refreshPermissions();
        self->armTick();
    });
}

QList<PermissionRow> PermissionsStep::rows() const
{
    QList<PermissionRow> rows;
    for (PermissionKind kind : allPermissionKinds())
        rows.append(PermissionRow::read(kind, m_permissions.permissionStatus().value(kind, false),
                                        m_permissions.permissionUnavailable().value(kind)));
    return rows;
}

bool PermissionsStep::screenGranted() const
{
    return m_permissions.permissionStatus().value(PermissionKind::screenRecording, false);
}

QString PermissionsStep::finishTitle() const
{
    return screenGranted() ? QStringLiteral("Start using Tollix")
                           : QStringLiteral("Finish without screen recording");
}

QString PermissionsStep::warningText()
{
    return QStringLiteral("Without Screen Recording, Tollix cannot record anything. You can "
                          "grant it any time — this screen reopens from the Tollix menu.");
}

QString PermissionsStep::summary() const
{
    // Where the hot key cannot reach Tollix, the menu is the way to mark.
    const QString mark = m_permissions.hotKeyUnavailable().isEmpty()
                             ? QStringLiteral("press ") + m_settings.hotKey().label()
                             : QStringLiteral("mark it from the Tollix menu");
    return QStringLiteral("Notice a bug → ") + mark +
           QStringLiteral(" → keep testing. Tollix keeps the last minutes of screen and writes "
                          "the report.");
}

QString PermissionsStep::hotKeyNote() const
{
    return m_permissions.hotKeyUnavailable();
}

QString PermissionsStep::privacyNote()
{
    return QStringLiteral("Tollix records only while you tell it to, keeps only a rolling buffer, "
                          "and stores everything locally. Recordings are sent to the AI provider "
                          "you connect in Settings, one bug at a time.");
}

void PermissionsStep::checkAgain()
{
    m_permissions.refreshPermissions();
}

void PermissionsStep::finish()
{
    stop();
    if (m_onFinish)
        m_onFinish();
}

} // namespace tollix
