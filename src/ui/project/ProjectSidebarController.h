#pragma once

#include "model/ProjectSection.h"
#include "ui/latest/ListKeyNavigator.h"
#include "ui/project/ProjectKeyPress.h"

#include <QObject>

namespace tollix {

class ProjectWindowState;

namespace platform {
class Clock;
}

// The settings window's sidebar: the project row that opens the switcher
// and one row per section, walked with the arrows and vim's letters in the
// order the rows stand. Everything it changes is the window's state.
class ProjectSidebarController final : public QObject
{
    Q_OBJECT

public:
    // A click on the project row this soon after the switcher lost the
    // keyboard is the click that closed it, and does not reopen it.
    static constexpr double reopenGuard = 0.35;

    ProjectSidebarController(ProjectWindowState &state, const platform::Clock &clock,
                             QObject *parent = nullptr);

    // True when the press was the sidebar's. Presses with Ctrl, Alt or
    // Super pass on to the window.
    bool handleKey(const ProjectKeyPress &press);
    // The project row's click: shows the project's page and opens or
    // closes the switcher, which then leaves the keyboard to the sidebar.
    void clickProjectRow();
    void clickSection(ProjectSection section);

signals:
    // The sidebar takes the keyboard.
    void focusWanted();

private:
    ProjectWindowState &m_state;
    const platform::Clock &m_clock;
    ListKeyNavigator m_keys;
};

} // namespace tollix
