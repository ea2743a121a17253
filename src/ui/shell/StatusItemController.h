#pragma once

#include "app/Toast.h"
#include "ui/shell/StatusGlyph.h"
#include "ui/shell/TrayClick.h"
#include "ui/shell/TraySources.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>
#include <memory>

namespace tollix {

class StatusMenuController;

// The application's icon in the tray: its picture follows the model, a
// click marks a bug while recording and otherwise opens the menu (the rules
// are trayClickSteps), a right click opens the menu. Main thread.
class StatusItemController final : public QObject
{
    Q_OBJECT

public:
    // The panels a click may close or open; an unset one is not there.
    struct Panels
    {
        std::function<bool()> quickWindowVisible;
        std::function<void()> dismissQuickWindow;
        std::function<bool()> anchoredLatestVisible;
        std::function<void()> closeLatest;
        std::function<void()> showLatest;
    };

    StatusItemController(TraySources tray, StatusMenuController &menu, Panels panels = {},
                         QObject *parent = nullptr);
    ~StatusItemController() override;

    QSystemTrayIcon &trayIcon() { return m_icon; }
    // The picture's state as last drawn.
    const StatusGlyphState &glyphState() const { return m_state; }
    // Whether an animation is running (only while one is shown).
    bool isAnimating() const { return m_animation.isActive(); }

    // A click with the given modifiers, as the tray reported it.
    void handleClick(bool secondary, bool alternate);
    // Opens the menu (or the projects alone) at the icon; a second request
    // for the full menu closes it.
    void showMenu(bool projectsOnly);

    // What a desktop without a tray host is told at start: where Tollix
    // went, and how to get a tray.
    static Toast missingTrayToast(ToastPosition position);

private:
    void activated(QSystemTrayIcon::ActivationReason reason);
    void refreshGlyph();
    void drawGlyph();
    void updateToolTip();

    TraySources m_tray;
    StatusMenuController &m_menu;
    Panels m_panels;
    QSystemTrayIcon m_icon;
    StatusGlyphState m_state;
    bool m_drawn = false;
    QTimer m_animation;
    QElapsedTimer m_animationClock;
};

} // namespace tollix
