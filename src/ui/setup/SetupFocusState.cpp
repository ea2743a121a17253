#include "ui/setup/SetupFocusState.h"

#include "ui/setup/NewProjectDraft.h"

namespace tollix {

SetupFocusState::SetupFocusState(NewProjectDraft &draft, QObject *parent)
    : QObject(parent), m_draft(draft)
{
    connect(&draft, &NewProjectDraft::openMenuChanged, this, &SetupFocusState::openMenuChanged);
    connect(&draft, &NewProjectDraft::refocusToggleChanged, this,
            &SetupFocusState::refocusRequested);
}

void SetupFocusState::setFocus(const std::optional<SetupFocus> &focus)
{
    if (m_focus == focus)
        return;
    m_focus = focus;
    emit focusChanged();
}

void SetupFocusState::setMenuHighlight(const std::optional<QString> &id)
{
    if (m_menuHighlight == id)
        return;
    m_menuHighlight = id;
    emit menuHighlightChanged();
}

void SetupFocusState::chooseMode(NewProjectMode mode)
{
    m_draft.setMode(mode);
    m_draft.setOpenMenu(std::nullopt);
}

bool SetupFocusState::hasOptions(SetupMenu menu) const
{
    return !SetupMenus::options(m_draft, menu).isEmpty();
}

void SetupFocusState::clickToggle(SetupMenu menu)
{
    if (!hasOptions(menu))
        return;
    if (m_draft.openMenu() == menu)
        m_draft.setOpenMenu(std::nullopt);
    else
        m_draft.setOpenMenu(menu);
}

bool SetupFocusState::toggleKey(SetupMenu menu)
{
    if (!hasOptions(menu))
        return false;
    m_draft.setOpenMenu(menu);
    return true;
}

bool SetupFocusState::listKey(SetupMenus::ListKey key)
{
    const std::optional<SetupMenu> menu = m_draft.openMenu();
    if (!menu)
        return false;
    const SetupMenus::ListKeyResult result =
        SetupMenus::listKey(SetupMenus::options(m_draft, *menu), m_menuHighlight, key);
    if (result.highlight)
        setMenuHighlight(result.highlight);
    if (result.pick)
        pick(*result.pick, *menu);
    return result.handled;
}

void SetupFocusState::pick(const QString &id, SetupMenu menu)
{
    m_draft.setOpenMenu(std::nullopt);
    setFocus(SetupFocus::toggle(menu));
    SetupMenus::write(m_draft, menu, id);
}

void SetupFocusState::closeMenu()
{
    m_draft.setOpenMenu(std::nullopt);
}

void SetupFocusState::openMenuChanged(std::optional<SetupMenu> previous)
{
    if (const std::optional<SetupMenu> opened = m_draft.openMenu()) {
        setMenuHighlight(SetupMenus::openingHighlight(SetupMenus::options(m_draft, *opened),
                                                      SetupMenus::selection(m_draft, *opened)));
        setFocus(SetupFocus::list(*opened));
        return;
    }
    if (previous && (!m_focus || *m_focus == SetupFocus::list(*previous)))
        setFocus(SetupFocus::toggle(*previous));
}

void SetupFocusState::refocusRequested()
{
    const std::optional<SetupMenu> menu = m_draft.refocusToggle();
    if (!menu)
        return;
    m_draft.setRefocusToggle(std::nullopt);
    setFocus(SetupFocus::toggle(*menu));
}

} // namespace tollix
