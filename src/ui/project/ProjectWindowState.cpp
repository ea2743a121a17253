#include "ui/project/ProjectWindowState.h"

namespace tollix {

void ProjectWindowState::setSection(ProjectSection section)
{
    if (m_section == section)
        return;
    m_section = section;
    emit sectionChanged();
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

} // namespace tollix
