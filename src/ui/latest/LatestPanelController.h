#pragma once

#include "model/CaptureSummary.h"
#include "ui/latest/LatestPanelState.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;

namespace tollix {

class ActiveRecording;
class AppSettings;
class BugListController;
class CaptureLibrary;
class LatestInboxController;
class LatestInboxView;
class LatestPanelView;
class ProjectsController;
class SavedCapturePanelController;
class SavedCapturesController;

namespace platform {
class ScheduledCall;
class TimerSource;
class Clock;
} // namespace platform

// Owns the Latest panel for the life of the process: builds it on the
// first show, hangs it under the tray icon (or over it, for a tray at the
// bottom of the screen) or floats it, closes it on a click elsewhere or
// Esc, and sends a chosen row to the saved-capture panel or the Bugs
// window. Main thread.
class LatestPanelController final : public QObject
{
    Q_OBJECT

public:
    // The model the panel and its saved-capture panel read and change.
    struct Collaborators
    {
        const CaptureLibrary &library;
        const ActiveRecording &recording;
        AppSettings &settings;
        // The Bugs window's selection.
        BugListController &bugList;
        // The saved-capture panel's.
        SavedCapturesController &savedCaptures;
        ProjectsController &projects;
    };

    struct Hooks
    {
        // The tray icon's rectangle in root coordinates, when known.
        std::function<std::optional<QRect>()> anchorRect;
        std::function<void()> openProjectSettings;
        std::function<void(const QUrl &)> openURL;
        // Opens the Bugs window (on the model's selected capture).
        std::function<void()> openBugsWindow;
    };

    LatestPanelController(const Collaborators &model, Hooks hooks, const platform::Clock &clock,
                          platform::TimerSource &timers, QObject *parent = nullptr);
    ~LatestPanelController() override;

    LatestPanelState &state() { return m_state; }
    LatestInboxController &inbox() { return *m_inbox; }
    SavedCapturePanelController &saved() { return *m_saved; }
    // The window once built.
    LatestPanelView *panel() const;
    bool isVisible() const;
    // Shown and hanging from the tray icon.
    bool isAnchoredVisible() const;

    void show();
    void close();
    void toggle();
    void select(const CaptureSummary &capture, const QRectF &rowRect);
    void togglePopOut();
    void detach();
    void openProjectSettings();
    void updateRowFrames(const QHash<QUuid, QRectF> &frames);
    void followSavedRow();
    // Shows the panel and, a moment later, activates the capture's row.
    void reveal(const CaptureSummary &capture);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makePanel();
    void layout();
    QRectF workArea() const;
    bool keyRule(QKeyEvent *event);
    bool isOurWindow(const QWidget *window) const;

    Collaborators m_model;
    Hooks m_hooks;
    platform::TimerSource &m_timers;
    LatestPanelState m_state;
    std::unique_ptr<LatestInboxController> m_inbox;
    std::unique_ptr<SavedCapturePanelController> m_saved;
    QPointer<LatestPanelView> m_panel;
    std::optional<QRectF> m_floatingFrame;
    bool m_monitoring = false;
    std::shared_ptr<platform::ScheduledCall> m_revealCall;
};

} // namespace tollix
