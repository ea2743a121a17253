#pragma once

#include <QWidget>

class QVBoxLayout;

namespace tollix {

class AppSettings;
class AppUpdater;
class UpdatesSettingsController;

namespace platform {
class Clock;
}

// The "Updates" page: this build's version and, with an update feed, the
// update in progress, the two switches and the last check.
class UpdatesSettingsView final : public QWidget
{
    Q_OBJECT

public:
    UpdatesSettingsView(AppUpdater &updater, AppSettings &settings, const platform::Clock &clock,
                        QWidget *parent = nullptr);

    UpdatesSettingsController &controller() { return *m_controller; }

private:
    void rebuild();

    UpdatesSettingsController *m_controller;
    const platform::Clock &m_clock;
    QVBoxLayout *m_outer;
    QWidget *m_form = nullptr;
};

} // namespace tollix
