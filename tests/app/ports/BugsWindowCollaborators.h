#pragma once

#include "app/AppModel.h"
#include "ui/bugs/BugsWindow.h"
#include "ui/detail/BugDetailController.h"

namespace tollix::test {

// What the Bugs window takes, from the model and a port over it.
inline BugsWindow::Collaborators bugsWindowCollaborators(AppModel &model, BugsPort &port)
{
    return {model.library(),  model.activeRecording(), model.settings(),
            model.bugList(),  model.fixableProblems(), model.captureEvents(),
            model.bugFiles(), model.filing(),          port};
}

// What a capture's detail takes, from the model and a port over it.
inline BugDetailController::Collaborators detailCollaborators(AppModel &model, BugsPort &port)
{
    return {model.library(), model.captureEvents(), model.bugFiles(),
            model.filing(),  model.settings(),      port};
}

} // namespace tollix::test
