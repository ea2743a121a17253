#pragma once

#include "model/ProjectSection.h"

class QWidget;

namespace tollix {

class ApplicationSettingsPort;
class AppUpdater;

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
        // None when this build runs without an updater.
        AppUpdater *updater = nullptr;
        const platform::Clock *clock = nullptr;
    };

    explicit SettingsPages(Sources sources) : m_sources(sources) {}

    // The section's page; none for a section without one here.
    QWidget *make(ProjectSection section) const;

private:
    Sources m_sources;
};

} // namespace tollix
