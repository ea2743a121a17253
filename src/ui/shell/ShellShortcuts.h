#pragma once

#include "input/ShortcutModel.h"
#include "input/ShortcutRouter.h"
#include "input/ShortcutWindows.h"
#include "platform/clock/Clock.h"
#include "ui/shell/TraySources.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tollix {

// The in-application shortcuts of the running application: the router over
// the tray's commands and the shell's windows and panels. Each panel is reached
// through a hook, so a panel that is not there (or not made yet) simply
// reads as closed. Made once at launch; main thread.
class ShellShortcuts final : public ShortcutModel, public ShortcutWindows
{
public:
    struct Panels
    {
        // The tray icon and its menu.
        std::function<bool()> hasStatusItem;
        std::function<void(bool projectsOnly)> toggleTopMenu;
        std::function<bool()> isStatusMenuOpen;
        std::function<void()> closeStatusMenu;
        // The Latest panel: visible at all, and docked under the tray.
        std::function<bool()> isLatestVisible;
        std::function<bool()> isLatestDocked;
        std::function<void()> showLatest;
        std::function<void()> closeLatest;
        std::function<bool()> isSavedCaptureOpen;
        std::function<void()> closeSavedCapture;
        std::function<bool()> isToolWheelOpen;
        std::function<void()> closeToolWheel;
        std::function<bool()> isMarkupStripOpen;
        std::function<void()> closeMarkupStrip;
        // The windows, when they have been made.
        std::function<QWidget *()> projectWindow;
        std::function<QWidget *()> newProjectWindow;
        std::function<void()> showProjectWindow;
        std::function<void()> showNewProjectWindow;
        std::function<void()> quit;
    };

    ShellShortcuts(TraySources tray, Panels panels,
                   platform::Clock &clock = platform::Clock::system());

    ShortcutRouter &router() { return m_router; }
    // Starts watching the application's key presses.
    void install() { m_router.install(); }

    // ShortcutModel
    void markBug() override;
    void stopRecording() override;
    void startRecordingWithProjectSource() override;
    void showToolWheel() override;
    RecordingState recordingState() const override;
    QString leaderKey() const override;

    // ShortcutWindows
    bool hasTextFocus() const override;
    bool isSheetOrModalUp() const override;
    bool keyWindowHandlesEscape() const override;
    bool hasStatusItem() const override;
    void toggleTopMenu(bool projectsOnly) override;
    bool isStatusMenuOpen() const override;
    void closeStatusMenu() override;
    // A tray icon has no pressed look to keep.
    void setStatusButtonHighlighted(bool) override {}
    bool isLatestPanelVisible() const override;
    bool isLatestPanelFloating() const override;
    void showLatestPanel() override;
    void closeLatestPanel() override;
    bool isSavedCapturePanelOpen() const override;
    void closeSavedCapturePanel() override;
    bool isToolWheelOpen() const override;
    void closeToolWheel() override;
    bool isMarkupStripOpen() const override;
    void closeMarkupStrip() override;
    bool isNewProjectWindowVisible() const override;
    void showNewProjectWindow() override;
    void closeNewProjectWindow() override;
    bool isProjectWindowVisible() const override;
    void closeProjectWindow() override;
    void showProjectWindow() override;
    void openProjectSwitcher() override;
    void quitDismissingSheets() override;

private:
    static bool ask(const std::function<bool()> &hook) { return hook && hook(); }
    static void run(const std::function<void()> &hook)
    {
        if (hook)
            hook();
    }
    static QWidget *windowOf(const std::function<QWidget *()> &hook)
    {
        return hook ? hook() : nullptr;
    }

    TraySources m_tray;
    Panels m_panels;
    ShortcutRouter m_router;
};

} // namespace tollix
