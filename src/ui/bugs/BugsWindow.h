#pragma once

#include "app/problems/FixableProblem.h"
#include "model/OnboardingStep.h"
#include "model/ProjectSection.h"
#include "ui/detail/BugDetailView.h"
#include "ui/shell/AppCommands.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

class QAction;
class QSplitter;
class QVBoxLayout;

namespace tollix {

class ActiveRecording;
class AppSettings;
class AppUpdater;
class BugFilesController;
class BugListController;
class BugsPort;
class CaptureEventsController;
class CaptureLibrary;
class EmptyDetailView;
class FilingController;
class ProblemBanner;
class ProblemsController;
class RecordingToolbar;
class SearchOverlay;
class UpdateCommands;

// The main window, "Bugs": the projects on the left, the selected project's
// captures in the middle and the selected capture's detail on the right,
// under the problem and update banners, with the recording toolbar above
// and the search layer over it all. The selection lives in the model, so
// other views move it too. Also carries the application's menu-bar commands.
class BugsWindow final : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr QSize defaultSize{1320, 820};
    static constexpr QSize minimumContentSize{1000, 640};

    // The model the window and the views it makes read and change.
    struct Collaborators
    {
        CaptureLibrary &library;
        const ActiveRecording &recording;
        const AppSettings &settings;
        // The selection and showing a capture.
        BugListController &bugList;
        // The banners.
        ProblemsController &problems;
        // What a capture's detail also takes.
        CaptureEventsController &events;
        BugFilesController &files;
        FilingController &filing;
        BugsPort &port;
    };

    struct Environment
    {
        // Opens another window of the application by its id ("sourcePicker").
        std::function<void(const QString &id)> openWindow;
        // The project window, at a section, or where it was without one.
        std::function<void(std::optional<ProjectSection> section)> showProjectWindow;
        std::function<void(OnboardingStep step)> showSetupWindow;
        // The banner's updater; none shows no update banner.
        AppUpdater *updater = nullptr;
        // "Check for Updates…"; disabled without.
        UpdateCommands *updates = nullptr;
        // How a capture's detail is built.
        BugDetailView::Environment detail;
    };

    BugsWindow(const Collaborators &model, Environment environment, QWidget *parent = nullptr);
    ~BugsWindow() override;

    // The projects column and the captures column; each replaces a
    // placeholder (or the widget given before), and the window owns it.
    void setSidebar(QWidget *sidebar);
    void setBugList(QWidget *list);

    // Asks for the window "Choose what to record".
    void requestSourcePicker();
    // Opens the search layer.
    void showSearch();

    // The parts, for tests.
    RecordingToolbar *recordingToolbar() const { return m_toolbar; }
    SearchOverlay *searchOverlay() const { return m_search; }
    QWidget *sidebarColumn() const { return m_sidebarColumn; }
    QWidget *listColumn() const { return m_listColumn; }
    // The detail shown now: a BugDetailView or the EmptyDetailView.
    QWidget *shownDetail() const;
    BugDetailView *bugDetail() const { return m_detail; }
    EmptyDetailView *emptyDetail() const { return m_empty; }
    QList<ProblemBanner *> banners() const;
    QAction *commandAction(AppCommand::Id id) const { return m_commands.value(id); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void refreshCommands();
    void runCommand(AppCommand::Id id);
    void refreshBanners();
    void refreshDetail();
    void keepSelectionInProject();
    void applyCinemaMode();
    BugDetailController::Collaborators detailModel() const;
    static void fill(QWidget *column, QWidget *content);

    Collaborators m_model;
    Environment m_environment;
    RecordingToolbar *m_toolbar;
    QVBoxLayout *m_bannerStack;
    QSplitter *m_split;
    QWidget *m_sidebarColumn;
    QWidget *m_listColumn;
    QWidget *m_detailColumn;
    EmptyDetailView *m_empty;
    QPointer<BugDetailView> m_detail;
    SearchOverlay *m_search;
    QMap<AppCommand::Id, QAction *> m_commands;
};

} // namespace tollix
