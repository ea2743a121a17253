#pragma once

#include "model/BugCapture.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>

class QKeyEvent;

namespace tollix {

class AppSettings;
class BugListController;
class CaptureLibrary;
class ProjectsController;
class SavedCaptureState;
class SavedCapturesController;
class SavedCaptureView;

// The side panel that completes a capture saved for later, beside its
// row of the Latest panel: builds its state through the model, keeps the
// panel by its row and on screen, shows the replay and fix-target menus,
// turns the view's callbacks into model calls, writes the note back on
// close and the attachments as they change. Main thread.
class SavedCapturePanelController final : public QObject
{
    Q_OBJECT

public:
    // The model the panel reads and changes.
    struct Collaborators
    {
        // The panel's state, its choices, dictation and separating.
        SavedCapturesController &captures;
        const CaptureLibrary &library;
        // The dictation microphone.
        AppSettings &settings;
        // Muting an error.
        ProjectsController &projects;
        // The Bugs window's selection.
        BugListController &bugList;
    };

    struct Hooks
    {
        // Opens the Bugs window (on the model's selected capture).
        std::function<void()> openBugsWindow;
    };

    SavedCapturePanelController(const Collaborators &model, Hooks hooks = {},
                                QObject *parent = nullptr);
    ~SavedCapturePanelController() override;

    // Called after every close of an open panel.
    std::function<void()> onClose;

    // Opens the panel for capture beside row (root coordinates) of latest,
    // closing the one open before.
    void open(const BugCapture &capture, QWidget *latest, const QRectF &row);
    void close();
    // Tollix is quitting: the note, with what a running dictation heard so
    // far, is written, and the panel closes.
    void commitForQuit();
    void move();
    void send();
    void setRow(const QRectF &row) { m_row = row; }
    const QRectF &row() const { return m_row; }

    bool isVisible() const;
    bool ownsWindow(const QWidget *window) const;
    SavedCaptureView *panel() const;
    SavedCaptureState *state() const { return m_state.get(); }
    QWidget *menu() const;

    // The panel's own keys: Esc closes a menu, then the panel; Ctrl+Shift+D
    // starts or stops dictation. True when the key was taken.
    bool keyRule(QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeView();
    void stateChanged();
    void syncMenu();
    void closeMenu();

    Collaborators m_model;
    Hooks m_hooks;
    std::unique_ptr<SavedCaptureState> m_state;
    QPointer<SavedCaptureView> m_panel;
    QPointer<QWidget> m_menu;
    QPointer<QWidget> m_latest;
    QRectF m_row;
    bool m_syncQueued = false;
    bool m_monitoring = false;
};

} // namespace tollix
