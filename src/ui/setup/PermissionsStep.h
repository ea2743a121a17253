#pragma once

#include "ui/setup/PermissionRow.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace tollix {

class AppSettings;
class PermissionsController;
namespace platform {
class ScheduledCall;
class TimerSource;
} // namespace platform

// The last setup step: what works on this desktop and what is missing, read
// from the model's permission map, which it refreshes on appearing and every
// 1.5 s while shown; and the button that ends setup (allowed without the
// screen too).
class PermissionsStep final : public QObject
{
    Q_OBJECT

public:
    static constexpr double refreshInterval = 1.5;

    PermissionsStep(PermissionsController &permissions, const AppSettings &settings,
                    platform::TimerSource &timers, std::function<void()> onFinish,
                    QObject *parent = nullptr);
    ~PermissionsStep() override;

    // Refreshes now and every refreshInterval until stop.
    void start();
    void stop();
    bool isRefreshing() const { return m_tick != nullptr; }

    // Every kind, in declaration order, as the model reads it now (a kind
    // not read yet counts as missing).
    QList<PermissionRow> rows() const;
    bool screenGranted() const;
    QString finishTitle() const;
    // Shown while the screen cannot be recorded.
    bool showsWarning() const { return !screenGranted(); }
    static QString warningText();
    // The line under the title, naming the capture hot key (the menu where
    // the key cannot reach Tollix).
    QString summary() const;
    // Why the capture hot key cannot reach Tollix here, with the command a
    // desktop's custom shortcut can run instead; empty where it can.
    QString hotKeyNote() const;
    static QString privacyNote();

    // "Check Again" on a row.
    void checkAgain();
    void finish();

signals:
    // The rows, the finish title or the hot key changed.
    void changed();

private:
    void armTick();

    PermissionsController &m_permissions;
    const AppSettings &m_settings;
    platform::TimerSource &m_timers;
    std::function<void()> m_onFinish;
    std::shared_ptr<platform::ScheduledCall> m_tick;
};

} // namespace tollix
