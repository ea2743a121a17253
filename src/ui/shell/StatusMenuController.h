#pragma once

#include "ui/shell/TraySources.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUuid>

#include <functional>
#include <memory>

namespace tollix {

class ToastSink;
class UpdateCommands;

// The tray's menu: built afresh from the model at every opening, so no row
// is ever updated in place, and carried out when a row is chosen. Main
// thread.
class StatusMenuController final : public QObject
{
    Q_OBJECT

public:
    // The commands that open things the menu does not own; an unset one
    // leaves its row without effect.
    struct Hooks
    {
        std::function<void()> openLatest;
        // Brings the Bugs window to the front, making it when it is not
        // there yet.
        std::function<void()> openBugsWindow;
        std::function<void()> openSettings;
        // The setup window on its first step.
        std::function<void()> openSetup;
        std::function<void()> newProject;
        std::function<void()> quit;
        // The recording interface without a recording; its row is disabled
        // while this is unset.
        std::function<void()> startFakeRecording;
    };

    StatusMenuController(TraySources tray, ToastSink *toasts, UpdateCommands *updates, Hooks hooks,
                         QObject *parent = nullptr);
    ~StatusMenuController() override;

    // Opens the full menu, or the projects alone, at anchor (the tray
    // icon's rectangle; empty for the top right of the primary screen).
    // Nothing while a menu is open.
    void showMenu(bool projectsOnly, const QRect &anchor);
    // Closes the open menu, if any.
    void closeMenu();
    bool isOpen() const { return m_isOpen; }
    QMenu *openMenu() const { return m_openMenu; }
    // The menu that closed last, kept until the next one opens.
    QMenu *closedMenu() const;

    // The menus as they would open now; the caller owns them.
    QMenu *makeMenu();
    QMenu *makeProjectsMenu(bool withHeader);

    // The row commands. A chosen row runs its command from the event loop,
    // after the menu's own handling of the choice has returned.
    void openQuickWindow();
    void startRecording();
    void stopRecording();
    void switchProject(const QUuid &id);

private:
    void runLater(QAction *action, std::function<void()> command);
    void menuOpened(QMenu *menu);
    void menuClosed(QMenu *menu);
    void showToast(const QString &title, const std::optional<QString> &subtitle,
                   const QString &symbol);

    TraySources m_tray;
    ToastSink *m_toasts;
    UpdateCommands *m_updates;
    Hooks m_hooks;
    bool m_isOpen = false;
    QPointer<QMenu> m_openMenu;
    std::unique_ptr<QMenu> m_closedMenu;
};

} // namespace tollix
