#pragma once

#include "model/Project.h"
#include "ui/bugs/ProjectCaptureCounts.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace tollix {

class ActiveRecording;
class BugListController;
class CaptureLibrary;
class ProjectsController;

// One project as the sidebar lists it.
struct ProjectSidebarRow
{
    Project project;
    // "Recording · <source>", or the capture count with " · new recordings"
    // on the active project.
    QString subtitle;
    // Visible captures of the project; the badge shows it from 1 on.
    qsizetype captureCount = 0;
    // The running recording belongs to this project.
    bool isRecording = false;
    // New recordings go to this project.
    bool isActive = false;

    bool operator==(const ProjectSidebarRow &) const = default;
};

// The rules of the project sidebar: its rows, the enabling of each row's
// menu, the rename and delete flows, and how the selected project follows
// deletions and new recordings. Everything it changes goes through the
// model; it keeps only the state of the two flows.
class ProjectSidebarModel final : public QObject
{
    Q_OBJECT

public:
    ProjectSidebarModel(CaptureLibrary &library, const ActiveRecording &recording,
                        BugListController &bugList, ProjectsController &projects,
                        QObject *parent = nullptr);

    // One row per project, in the library's order.
    QList<ProjectSidebarRow> rows() const;

    // The row menu.
    bool canUseForNewRecordings(const QUuid &projectID) const;
    bool canDelete() const;
    void useForNewRecordings(const QUuid &projectID);

    // Rename flow: up while renamingID is set.
    const std::optional<QUuid> &renamingID() const { return m_renamingID; }
    const QString &renameText() const { return m_renameText; }
    void beginRename(const QUuid &projectID);
    void setRenameText(const QString &text) { m_renameText = text; }
    void commitRename();
    void cancelRename();

    // Delete flow: up while deleteCandidate is set.
    const std::optional<Project> &deleteCandidate() const { return m_deleteCandidate; }
    void beginDelete(const QUuid &projectID);
    // Names the project that receives the candidate's captures.
    QString deleteTitle() const;
    void commitDelete();
    void cancelDelete();

    // When the sidebar shows: a selection of no existing project becomes the
    // active project.
    void reconcileSelection();

signals:
    void rowsChanged();
    void renamingChanged();
    void deleteCandidateChanged();

private:
    void followRecording();

    CaptureLibrary &m_library;
    const ActiveRecording &m_recording;
    BugListController &m_bugList;
    ProjectsController &m_projects;
    // Made before the model connects to the library: it hears of a change
    // before the rows are asked for again.
    ProjectCaptureCounts m_counts;
    std::optional<QUuid> m_renamingID;
    QString m_renameText;
    std::optional<Project> m_deleteCandidate;
};

} // namespace tollix
