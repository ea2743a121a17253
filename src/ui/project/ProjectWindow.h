#pragma once

#include "model/ProjectSection.h"
#include "ui/project/ProjectWindowState.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QListWidget;
class QScrollArea;

namespace tollix {

class AppModel;
class CapturesPanel;
class CapturesPanelWidget;
class ToastSink;

namespace platform {
class TimerSource;
class Clock;
} // namespace platform

// The project window: a sidebar of sections beside a scrolling page. The
// Captures page is the captures panel; the other sections show their
// heading and the line under it. The sidebar, the page and the panel talk
// through the window's state: the section shown, keyboard focus requests
// and the Escape hook of a page's pop-up.
class ProjectWindow final : public QWidget
{
    Q_OBJECT

public:
    struct Environment
    {
        const platform::Clock *clock = nullptr;
        platform::TimerSource *timers = nullptr;
        ToastSink *toasts = nullptr;
        std::function<void(const QUrl &)> openURL;
    };

    ProjectWindow(AppModel &model, Environment environment, QWidget *parent = nullptr);
    ~ProjectWindow() override;

    ProjectWindowState &state() { return m_state; }
    // Shows a section (none keeps the current one) and hands the keyboard
    // to its page, or to the sidebar when no section is named.
    void showSection(std::optional<ProjectSection> section);

    // The Captures page while it is shown.
    CapturesPanel *capturesPanel() const;
    CapturesPanelWidget *capturesWidget() const;
    QListWidget *sidebar() const { return m_sidebar; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildPage();
    void focusRequested();

    AppModel &m_model;
    Environment m_environment;
    ProjectWindowState m_state;
    QListWidget *m_sidebar = nullptr;
    QScrollArea *m_scroll = nullptr;
    QPointer<CapturesPanel> m_panel;
    QPointer<CapturesPanelWidget> m_panelWidget;
};

} // namespace tollix
