#pragma once

#include "model/IssueProvider.h"
#include "model/ProjectSection.h"

#include <functional>

class QDialog;
class QWidget;

namespace tollix {

class ActionsPort;
class AnalysisSettingsPort;
class AppUpdater;
class ApplicationSettingsPort;
class RecordingPort;

namespace platform {
class Clock;
}

// Makes the page of a settings section from what the pages read.
class SettingsPages
{
public:
    struct Sources
    {
        ApplicationSettingsPort *application = nullptr;
        AnalysisSettingsPort *analysis = nullptr;
        ActionsPort *actions = nullptr;
        RecordingPort *recording = nullptr;
        // None when this build runs without an updater.
        AppUpdater *updater = nullptr;
        const platform::Clock *clock = nullptr;
        // The connect sheets the actions page opens, not yet shown.
        std::function<QDialog *(IssueProvider tracker, QWidget *parent)> trackerSheet;
        std::function<QDialog *(QWidget *parent)> ampSheet;
    };

    explicit SettingsPages(Sources sources) : m_sources(std::move(sources)) {}

    // The section's page; none for a section without one here.
    QWidget *make(ProjectSection section) const;

private:
    QWidget *actionsPage(ProjectSection section) const;

    Sources m_sources;
};

} // namespace tollix
