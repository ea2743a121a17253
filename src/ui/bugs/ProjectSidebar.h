#pragma once

#include "ui/bugs/SidebarFooterController.h"

#include <QWidget>

class QDialog;
class QLabel;
class QListView;
class QMenu;
class QStandardItemModel;

namespace tollix {

class ActiveRecording;
class AppSettings;
class BugListController;
class BugsPort;
class CaptureLibrary;
class KitButton;
class KitConfirmDialog;
class ProjectSidebarModel;
class ProjectsController;
class SidebarFooter;

// The left column of the Bugs window: every project with its status line and
// capture count, the project being recorded marked in red, "New Project…"
// and the status footer. Choosing a row selects the project in the model; a
// row's menu makes it the destination of new recordings, renames it or
// deletes it after a confirmation.
class ProjectSidebar final : public QWidget
{
    Q_OBJECT

public:
    ProjectSidebar(CaptureLibrary &library, const ActiveRecording &recording,
                   const AppSettings &settings, BugListController &bugList,
                   ProjectsController &projects, BugsPort &port, QWidget *parent = nullptr);
    // lookups: how the footer reads the keyring and finds the agent.
    ProjectSidebar(CaptureLibrary &library, const ActiveRecording &recording,
                   const AppSettings &settings, BugListController &bugList,
                   ProjectsController &projects, BugsPort &port,
                   SidebarFooterController::Lookups lookups, QWidget *parent = nullptr);
    ~ProjectSidebar() override;

    ProjectSidebarModel &sidebarModel() const { return *m_sidebar; }
    SidebarFooter &footer() const { return *m_footer; }
    QListView *listView() const { return m_view; }
    KitButton *newProjectButton() const { return m_newProject; }
    bool showsEmptyState() const;
    QMenu *menuForRow(int row);
    // The rename alert and the delete confirmation while they are up.
    QDialog *renameDialog() const { return m_renameDialog; }
    KitConfirmDialog *deleteDialog() const { return m_deleteDialog; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildRows();
    void selectFromModel();
    void selectionChangedInView();
    void showRenameDialog();
    void showDeleteDialog();
    void placeEmptyState();

    BugListController &m_bugList;
    ProjectSidebarModel *m_sidebar;
    QStandardItemModel *m_rows;
    QListView *m_view;
    QWidget *m_empty;
    KitButton *m_newProject;
    SidebarFooter *m_footer;
    QDialog *m_renameDialog = nullptr;
    KitConfirmDialog *m_deleteDialog = nullptr;
    bool m_syncing = false;
};

} // namespace tollix
