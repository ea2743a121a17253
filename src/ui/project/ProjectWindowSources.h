#pragma once

#include <QString>

#include <optional>

namespace tollix {

class AppSettings;
class BugListController;
class CaptureLibrary;
class ProjectWindowPort;
struct BugCapture;
struct CaptureSummary;

// What the settings window and its views show and change; each outlives
// the window.
struct ProjectWindowSources
{
    // The projects, the active one and the captures.
    CaptureLibrary &library;
    AppSettings &settings;
    // Which of a project's captures show.
    const BugListController &bugList;
    // The other windows its captures and projects open.
    ProjectWindowPort &windows;
};

// The name of the project the capture was recorded for; none when its
// session or every project is gone.
std::optional<QString> captureProjectName(const CaptureLibrary &library,
                                          const CaptureSummary &capture);

} // namespace tollix
