#pragma once

namespace tollix {

// What the shortcut router asks of the application's windows and panels: the
// menu-bar item and its menu, the Latest and saved-capture panels, the tool
// wheel and markup strip, the project and new-project windows, and the key
// window. The application shell implements it; all calls on the main
// thread.
class ShortcutWindows
{
public:
    virtual ~ShortcutWindows() = default;

    // The key window's focused widget is an editable text view or any text
    // field.
    virtual bool hasTextFocus() const = 0;
    // A modal window is up, or the key window is a sheet or has one.
    virtual bool isSheetOrModalUp() const = 0;
    // The key window is a panel, the project window or the new-project
    // window, each of which handles Escape itself.
    virtual bool keyWindowHandlesEscape() const = 0;

    // The menu-bar item's controller exists; the calls up to
    // setStatusButtonHighlighted need it.
    virtual bool hasStatusItem() const = 0;
    // Opens the menu-bar item's menu (only the project list when
    // projectsOnly), or closes it when it is open and projectsOnly is false.
    virtual void toggleTopMenu(bool projectsOnly) = 0;
    virtual bool isStatusMenuOpen() const = 0;
    // Closes the menu-bar item's menu when it is open.
    virtual void closeStatusMenu() = 0;
    virtual void setStatusButtonHighlighted(bool highlighted) = 0;
    virtual bool isLatestPanelVisible() const = 0;
    // A torn-off Latest window rather than the docked drop-down.
    virtual bool isLatestPanelFloating() const = 0;
    virtual void showLatestPanel() = 0;
    virtual void closeLatestPanel() = 0;
    virtual bool isSavedCapturePanelOpen() const = 0;
    // Writes the edited note back to its capture, then closes the panel.
    virtual void closeSavedCapturePanel() = 0;

    virtual bool isToolWheelOpen() const = 0;
    virtual void closeToolWheel() = 0;
    virtual bool isMarkupStripOpen() const = 0;
    virtual void closeMarkupStrip() = 0;

    virtual bool isNewProjectWindowVisible() const = 0;
    virtual void showNewProjectWindow() = 0;
    virtual void closeNewProjectWindow() = 0;

    virtual bool isProjectWindowVisible() const = 0;
    virtual void closeProjectWindow() = 0;
    // Shows the project window in its current section, in front.
    virtual void showProjectWindow() = 0;
    // Opens the project switcher on the current project, activates the
    // application and brings the project window in front.
    virtual void openProjectSwitcher() = 0;

    // Dismisses open sheets and quits.
    virtual void quitDismissingSheets() = 0;
};

} // namespace tollix
