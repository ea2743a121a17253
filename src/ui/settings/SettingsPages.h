#pragma once

#include "model/IssueProvider.h"
#include "model/ProjectSection.h"

#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace tollix {

class ActionsPort;
class ActiveRecording;
class AnalysisSettingsPort;
class AppSettings;
class AppUpdater;
class ApplicationSettingsPort;
class BrowserCaptureController;
class CaptureLibrary;
class LibraryStore;
class ProblemsController;
class ProjectWindowState;
class ProjectsController;
class RecordingPort;
class ToastSink;

namespace platform {
class Clock;
class SpeechRecognizer;
} // namespace platform

// Makes the page of a settings section from what the pages read.
class SettingsPages
{
public:
    struct Sources
    {
        // What every page reads and writes; none makes no page.
        AppSettings *settings = nullptr;
        // The model's objects the pages read: a page whose object is missing is
        // not made.
        CaptureLibrary *library = nullptr;
        const LibraryStore *store = nullptr;
        const ActiveRecording *activeRecording = nullptr;
        ProblemsController *problems = nullptr;
        ProjectsController *projects = nullptr;
        const BrowserCaptureController *browserCapture = nullptr;
        // What the pages do beyond them.
        ApplicationSettingsPort *application = nullptr;
        AnalysisSettingsPort *analysis = nullptr;
        ActionsPort *actions = nullptr;
        RecordingPort *recording = nullptr;
        // Where pages confirm what they saved; none shows nothing.
        ToastSink *toasts = nullptr;
        // None when this build runs without an updater.
        AppUpdater *updater = nullptr;
        const platform::Clock *clock = nullptr;
        // Makes the recogniser that the dictation page asks which of the
        // user's words it only guesses at; none names no words.
        std::function<std::shared_ptr<platform::SpeechRecognizer>()> makeRecognizer;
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
