#pragma once

#include "app/AppModel.h"
#include "ui/latest/LatestPanelController.h"
#include "ui/notch/NotchReviewModel.h"
#include "ui/report/ReportPaneModel.h"

namespace tollix::test {

// What the Latest panel, the review bar and the report pane read and
// change, taken from a whole model as the application hands it to them.

inline LatestPanelController::Collaborators latestCollaborators(AppModel &model)
{
    return {model.library(), model.activeRecording(), model.settings(),
            model.bugList(), model.savedCaptures(),   model.projectsController()};
}

inline NotchReviewModel::Collaborators notchCollaborators(AppModel &model, NotchPort &port)
{
    return {model.library(),  model.settings(),        model.bugList(),
            model.analysis(), model.activeRecording(), model.fixableProblems(),
            model.bugEdits(), model.bugFiles(),        port};
}

inline ReportPaneModel::Collaborators reportPaneCollaborators(AppModel &model)
{
    return {model.library(),  model.settings(), model.captureEvents(), model.analysis(),
            model.bugEdits(), model.bugFiles(), model.voiceNotes(),    model.narration()};
}

} // namespace tollix::test
