#pragma once

#include "ui/settings/AgentHandoffSettingsController.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace tollix {

class AppSettings;
class ApplicationSettingsPort;
class ProblemsController;
class ProjectButton;
class SettingsSwitch;

// The "Agent handoff" page: the local MCP server's switch, port and state.
class AgentHandoffSettingsView final : public QWidget
{
    Q_OBJECT

public:
    AgentHandoffSettingsView(ApplicationSettingsPort &port, AppSettings &settings,
                             const ProblemsController &problems, QWidget *parent = nullptr);

    AgentHandoffSettingsController &controller() { return *m_controller; }
    SettingsSwitch *enabledSwitch() const { return m_switch; }
    QLineEdit *portField() const { return m_portField; }
    ProjectButton *restartButton() const { return m_restart; }
    // The status line's text.
    QString statusText() const;

private:
    void refresh();
    void commitPort(AgentHandoffSettingsController::Restart when);

    AgentHandoffSettingsController *m_controller;
    SettingsSwitch *m_switch;
    QLineEdit *m_portField;
    ProjectButton *m_restart;
    QWidget *m_statusHolder;
    QVBoxLayout *m_statusLayout;
};

} // namespace tollix
