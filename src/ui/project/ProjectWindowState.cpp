#include "ui/project/ProjectWindowState.h"

#include "model/ObservableProperty.h"

namespace tollix {

void ProjectWindowState::setSection(ProjectSection section)
{
    assignProperty(this, m_section, section, &ProjectWindowState::sectionChanged);
}

void ProjectWindowState::setSearchOpen(bool open)
{
    assignProperty(this, m_searchOpen, open, &ProjectWindowState::searchOpenChanged);
}

void ProjectWindowState::setQuery(const QString &query)
{
    assignProperty(this, m_query, query, &ProjectWindowState::queryChanged);
}

void ProjectWindowState::setSelectedResult(int index)
{
    assignProperty(this, m_selectedResult, index, &ProjectWindowState::selectedResultChanged);
}

void ProjectWindowState::setSwitcherOpen(bool open)
{
    assignProperty(this, m_switcherOpen, open, &ProjectWindowState::switcherOpenChanged);
    if (!m_switcherOpen)
        assignProperty(this, m_switcherFocus, std::optional(SwitcherFocus::current),
                       &ProjectWindowState::switcherFocusChanged);
}

void ProjectWindowState::openSwitcher(std::optional<SwitcherFocus> focus)
{
    assignProperty(this, m_switcherFocus, focus, &ProjectWindowState::switcherFocusChanged);
    setSwitcherOpen(true);
    ++m_switcherFocusSerial;
    emit switcherFocusSerialChanged();
}

void ProjectWindowState::requestFocus(ProjectFocusTarget target)
{
    m_contentFocusPending = target == ProjectFocusTarget::content;
    m_focusRequest = ProjectFocusRequest{target, m_focusRequest.serial + 1};
    emit focusRequestChanged();
}

bool ProjectWindowState::runCloseTransient()
{
    // The hook may clear or replace itself while it runs.
    const CloseTransient close = m_closeTransient;
    return close ? close() : false;
}

void ProjectWindowState::closeTransients()
{
    setSearchOpen(false);
    setQuery({});
    m_searchResultsFocused = false;
    setSwitcherOpen(false);
}

} // namespace tollix
