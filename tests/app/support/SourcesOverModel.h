#pragma once

#include "app/AppModel.h"
#include "ui/project/ProjectWindowSources.h"
#include "ui/setup/SetupSources.h"
#include "ui/shell/TraySources.h"

namespace tollix::test {

// What the tray shows and drives, all of it the model's.
inline TraySources trayOver(AppModel &model)
{
    return {model.library(), model.settings(),  model.activeRecording(), model.trayStatus(),
            model.marking(), model.recording(), model.markup()};
}

// What the setup windows show and change: the model's, and the port.
inline SetupSources setupOver(AppModel &model, SetupPort &port)
{
    return {model.settings(),        model.library(),     model.projectsController(),
            model.fixableProblems(), model.permissions(), port};
}

// What the settings window shows and changes: the model's, and the
// windows it opens.
inline ProjectWindowSources projectWindowOver(AppModel &model, ProjectWindowPort &windows)
{
    return {model.library(), model.settings(), model.bugList(), windows};
}

} // namespace tollix::test
