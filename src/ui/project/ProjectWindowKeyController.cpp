#include "ui/project/ProjectWindowKeyController.h"

#include "ui/project/ProjectWindowShortcuts.h"
#include "ui/project/ProjectWindowState.h"

namespace tollix {

ProjectWindowKeyController::ProjectWindowKeyController(ProjectWindowState &state,
                                                       std::function<void()> closeWindow,
                                                       QObject *parent)
    : QObject(parent), m_state(state), m_closeWindow(std::move(closeWindow))
{}

bool ProjectWindowKeyController::handleKey(const ProjectKeyPress &press, const Context &context)
{
    // Exactly no modifier: Shift, or the keypad's slash, is something else.
    if (press.key == Qt::Key_Slash && press.modifiers == Qt::NoModifier &&
        context.focus != FocusKind::typesText) {
        openSearch();
        return true;
    }
    if (const auto command = ProjectWindowShortcuts::command(press.key, press.modifiers)) {
        switch (*command) {
        case ProjectWindowShortcuts::Command::search:
            openSearch();
            break;
        case ProjectWindowShortcuts::Command::focusSidebar:
            m_state.closeTransients();
            m_state.requestFocus(ProjectFocusTarget::sidebar);
            break;
        case ProjectWindowShortcuts::Command::focusContent:
            m_state.closeTransients();
            m_state.requestFocus(ProjectFocusTarget::content);
            break;
        }
        return true;
    }
    if (press.key == Qt::Key_Escape)
        return handleEscape(press, context);
    return false;
}

void ProjectWindowKeyController::openSearch()
{
    m_state.setSwitcherOpen(false);
    m_state.setSearchOpen(true);
    m_state.requestFocus(ProjectFocusTarget::searchField);
}

bool ProjectWindowKeyController::handleEscape(const ProjectKeyPress &press, const Context &context)
{
    if (context.sheetOpen)
        return false;
    if (m_state.closeTransient()) {
        if (m_state.runCloseTransient())
            return true;
        // A hook with nothing left to close is spent; the same Escape goes
        // on down the chain.
        m_state.setCloseTransient({});
        return handleKey(press, context);
    }
    if (m_state.switcherOpen()) {
        m_state.setSwitcherOpen(false);
        m_state.setSection(ProjectSection::overview);
        m_state.requestFocus(ProjectFocusTarget::sidebar);
        return true;
    }
    if (m_state.searchOpen()) {
        if (m_state.searchResultCount() >= 1 && !m_state.searchResultsFocused()) {
            m_state.requestFocus(ProjectFocusTarget::searchResults);
        } else {
            m_state.closeTransients();
            m_state.requestFocus(ProjectFocusTarget::searchButton);
        }
        return true;
    }
    if (m_closeWindow)
        m_closeWindow();
    return true;
}

} // namespace tollix
