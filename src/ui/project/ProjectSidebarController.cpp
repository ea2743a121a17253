#include "ui/project/ProjectSidebarController.h"

#include "platform/clock/Clock.h"
#include "ui/project/ProjectWindowState.h"

namespace tollix {

ProjectSidebarController::ProjectSidebarController(ProjectWindowState &state,
                                                   const platform::Clock &clock, QObject *parent)
    : QObject(parent), m_state(state), m_clock(clock)
{}

bool ProjectSidebarController::handleKey(const ProjectKeyPress &press)
{
    if (press.hasCommandModifier())
        return false;
    const bool down = press.key == Qt::Key_Down || press.text == u"j";
    const bool up = press.key == Qt::Key_Up || press.text == u"k";
    const bool enter = press.key == Qt::Key_Return || press.key == Qt::Key_Enter ||
                       press.key == Qt::Key_Right || press.text == u"l";
    if (m_state.section() == ProjectSection::overview) {
        if (enter) {
            m_state.openSwitcher(SwitcherFocus::current);
            return true;
        }
        if (m_state.switcherOpen() && (down || up)) {
            m_state.openSwitcher(down ? SwitcherFocus::first : SwitcherFocus::last);
            return true;
        }
    }
    const QList<ProjectSection> &order = sectionNavigationOrder();
    const auto arrow = press.key == Qt::Key_Down ? ListKeyNavigator::Arrow::down
                       : press.key == Qt::Key_Up ? ListKeyNavigator::Arrow::up
                                                 : ListKeyNavigator::Arrow::none;
    const auto outcome = m_keys.handle(arrow, press.text, int(order.indexOf(m_state.section())),
                                       int(order.size()), m_clock.hostTime());
    switch (outcome.kind) {
    case ListKeyNavigator::Outcome::Kind::move:
        m_state.setSwitcherOpen(false);
        m_state.setSection(order[outcome.index]);
        return true;
    case ListKeyNavigator::Outcome::Kind::consumed:
        return true;
    case ListKeyNavigator::Outcome::Kind::notHandled:
        break;
    }
    // On a section's row the keys that open the switcher on the project row
    // hand the keyboard to the page instead.
    if (enter) {
        m_state.requestFocus(ProjectFocusTarget::content);
        return true;
    }
    return false;
}

void ProjectSidebarController::clickProjectRow()
{
    m_state.setSection(ProjectSection::overview);
    if (m_state.switcherOpen()) {
        m_state.setSwitcherOpen(false);
    } else {
        const auto closedAt = m_state.switcherClosedAt();
        if (!closedAt || m_clock.hostTime() - *closedAt > reopenGuard)
            m_state.openSwitcher(std::nullopt);
    }
    emit focusWanted();
}

void ProjectSidebarController::clickSection(ProjectSection section)
{
    m_state.setSection(section);
}

} // namespace tollix
