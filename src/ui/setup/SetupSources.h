#pragma once

namespace tollix {

class AppSettings;
class CaptureLibrary;
class PermissionsController;
class ProblemsController;
class ProjectsController;
class SetupPort;

// What the setup window and the new-project window show and change; each
// outlives them.
struct SetupSources
{
    AppSettings &settings;
    // The projects, the active one and the library's folder.
    CaptureLibrary &library;
    // Makes a new project from its choices.
    ProjectsController &projects;
    // Whether the library could be written.
    const ProblemsController &problems;
    PermissionsController &permissions;
    // The trackers, the agent check and the sources to record.
    SetupPort &port;
};

} // namespace tollix
