#include "ui/project/ProjectContentController.h"

#include "ui/project/ProjectWindowState.h"

namespace tollix {

ProjectContentController::Layout ProjectContentController::layout(ProjectSection section)
{
    return isAppWideSection(section) ? Layout::ownScrolling : Layout::scrolledInPane;
}

bool ProjectContentController::pageTakesFocus(ProjectSection section)
{
    return section == ProjectSection::captures || section == ProjectSection::dictation;
}

bool ProjectContentController::takeFocus(ProjectWindowState &state)
{
    if (state.focusRequest().target != ProjectFocusTarget::content ||
        pageTakesFocus(state.section()))
        return false;
    const bool pending = state.contentFocusPending();
    state.setContentFocusPending(false);
    return pending;
}

} // namespace tollix
