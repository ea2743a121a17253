#pragma once

#include "model/ProjectSection.h"
#include "ui/project/ProjectWindowSources.h"
#include "ui/project/ProjectWindowState.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;

namespace tollix {

class CapturesPanel;
class CapturesPanelWidget;
class ProjectSearchController;
class ProjectSearchView;
class ProjectSidebarController;
class ProjectSidebarView;
class ProjectSwitcherController;
class ProjectSwitcherView;
class ProjectWindowKeyController;
class ToastSink;

namespace platform {
class TimerSource;
class Clock;
} // namespace platform

// "Tollix Settings": a header bar with the search button, the sidebar of
// sections beside the page of the selected one, the project switcher and
// the search drawn over them. Its views share the window's state instead
// of calling each other. Closing it only hides it, with its frame kept in
// the settings; its keys are watched for the whole application while it is
// the active window, so they work whichever view has the keyboard.
class ProjectWindow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize defaultSize{970, 670};
    static constexpr QSize minimumSize{780, 520};

    struct Environment
    {
        const platform::Clock *clock = nullptr;
        platform::TimerSource *timers = nullptr;
        ToastSink *toasts = nullptr;
        std::function<void(const QUrl &)> openURL;
        // The page of a section, made with the window's state; none (or
        // unset) shows its heading alone.
        std::function<QWidget *(ProjectSection, ProjectWindowState &)> page;
    };

    ProjectWindow(ProjectWindowSources sources, Environment environment, QWidget *parent = nullptr);
    ~ProjectWindow() override;

    ProjectWindowState &state() { return m_state; }
    // Shows a section (none keeps the current one) and hands the keyboard
    // to its page, or to the sidebar when no section is named.
    void showSection(std::optional<ProjectSection> section);

    // The Captures page while it is shown.
    CapturesPanel *capturesPanel() const;
    CapturesPanelWidget *capturesWidget() const;
    ProjectSidebarView *sidebar() const { return m_sidebar; }
    ProjectSwitcherView *switcher() const { return m_switcherView; }
    ProjectSearchView *search() const { return m_searchView; }
    QWidget *searchButton() const { return m_searchButton; }
    // The page pane's scroll area, which holds every page.
    QScrollArea *pagePane() const { return m_scroll; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildPage();
    void focusRequested();
    void syncSwitcher();
    void syncSearch();
    void layOutOverlays();
    bool handleWindowKey(QObject *watched, QKeyEvent *event);
    bool handleKey(QKeyEvent *event);
    // Keeps the window's frame, in Qt's saved-geometry form, in the settings.
    void saveFrame();

    ProjectWindowSources m_sources;
    Environment m_environment;
    ProjectWindowState m_state;
    ProjectWindowKeyController *m_keys = nullptr;
    ProjectSidebarController *m_sidebarRules = nullptr;
    ProjectSwitcherController *m_switcherRules = nullptr;
    ProjectSearchController *m_searchRules = nullptr;
    ProjectSidebarView *m_sidebar = nullptr;
    QWidget *m_searchButton = nullptr;
    QWidget *m_switcherCatcher = nullptr;
    ProjectSwitcherView *m_switcherView = nullptr;
    ProjectSearchView *m_searchView = nullptr;
    QScrollArea *m_scroll = nullptr;
    QPointer<CapturesPanel> m_panel;
    QPointer<CapturesPanelWidget> m_panelWidget;
    QMetaObject::Connection m_focusWatch;
};

} // namespace tollix
