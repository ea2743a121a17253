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
class BrowserErrorsPort;
class ProjectWindowState;
class RecordingPort;
class ToastSink;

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
        BrowserErrorsPort *browser = nullptr;
        // Where pages confirm what they saved; none shows nothing.
        ToastSink *toasts = nullptr;
        // None when this build runs without an updater.
        AppUpdater *updater = nullptr;
        const platform::Clock *clock = nullptr;
        // The connect sheets the actions page opens, not yet shown.
        std::function<QDialog *(IssueProvider tracker, QWidget *parent)> trackerSheet;
        std::function<QDialog *(QWidget *parent)> ampSheet;
    };

    explicit SettingsPages(Sources sources) : m_sources(std::move(sources)) {}

    // The section's page; none for a section without one here. With the
    // window's state, a page that places the keyboard itself follows its
    // focus requests.
    QWidget *make(ProjectSection section, ProjectWindowState *window = nullptr) const;

private:
    QWidget *actionsPage(ProjectSection section) const;

    Sources m_sources;
};

} // namespace tollix
