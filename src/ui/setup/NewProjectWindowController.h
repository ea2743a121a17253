#pragma once

#include "model/IssueProvider.h"
#include "model/NewProjectChoices.h"
#include "ui/settings/AmpConnectSheet.h"
#include "ui/setup/NewProjectDraft.h"
#include "ui/setup/NewProjectSetupView.h"
#include "ui/setup/SetupSources.h"
#include "ui/trackers/TrackerConnectSheet.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

class SetupPort;
class ShellWindows;
class ToastSink;

// The one owner of the new-project window: a fresh draft for every
// opening, the window around the setup view (a sheet of the project window
// when that is visible, else a centred window), Esc, and Create. Main
// thread.
class NewProjectWindowController final : public QObject
{
    Q_OBJECT

public:
    // What the window reaches in the rest of the application.
    struct Environment
    {
        ToastSink *toasts = nullptr;
        // The project window when it exists and shows; none otherwise.
        std::function<QWidget *()> visibleProjectWindow;
        // Puts the visible project window on its overview section with the
        // focus in its sidebar (after Esc closed this window).
        std::function<void()> returnToProjectWindow;
        // The connect sheets, shown over the given window.
        std::function<void(QWidget *parent, IssueProvider tracker, std::function<void()> done,
                           std::function<void()> dismissed)>
            connectTracker;
        std::function<void(QWidget *parent, std::function<void()> done)> connectAmp;
        // The visible height of the screen that holds the pointer; none
        // without a screen.
        std::function<std::optional<int>()> screenHeight;
        NewProjectDraft::Environment draft = NewProjectDraft::Environment::standard();

        // The running application's: its project window, and the connect
        // sheets the makers make.
        static Environment standard(ShellWindows &windows, ToastSink *toasts,
                                    TrackerConnectSheet::Maker makeTrackerSheet,
                                    AmpConnectSheet::Maker makeAmpSheet);
    };

    static constexpr int windowWidth = 760;
    static constexpr int tallestWindow = 650;

    NewProjectWindowController(SetupSources sources, Environment environment,
                               QObject *parent = nullptr);
    ~NewProjectWindowController() override;

    // Opens the window with a fresh draft, or brings the open one forward
    // (its draft and the arguments stay as they are).
    void show(NewProjectMode mode = NewProjectMode::issue, bool openSourceMenuWhenLoaded = false);
    // Closes without creating anything; nothing of the draft is kept.
    void close();
    bool isOpen() const { return m_window != nullptr; }
    bool isVisible() const { return m_window && m_window->isVisible(); }
    QWidget *window() const { return m_window; }
    NewProjectDraft *draft() const { return m_draft; }
    NewProjectSetupView *view() const { return m_view; }
    // Whether the open window is a sheet of the project window.
    bool isSheet() const { return m_window && m_window->parentWidget() != nullptr; }

    // Creates the project from the draft, closes the window and confirms it
    // with a toast once projects.json was written.
    void create();

    // The window's height on a screen with that visible height.
    static int windowHeight(std::optional<int> visibleHeight);

signals:
    void openChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void forget();
    void handleEscape();

    SetupSources m_sources;
    Environment m_environment;
    QPointer<QWidget> m_window;
    QPointer<NewProjectDraft> m_draft;
    QPointer<NewProjectSetupView> m_view;
};

} // namespace tollix
