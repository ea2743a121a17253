#include "ui/bugs/ProjectSidebarModel.h"

#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/projects/ProjectsController.h"
#include "app/recording/ActiveRecording.h"

#include <QHash>

namespace tollix {

namespace {

std::optional<QUuid> idOf(const std::optional<Project> &project)
{
    if (!project)
        return std::nullopt;
    return project->id;
}

QString countText(qsizetype count)
{
    if (count == 0)
        return QStringLiteral("No captures");
    return QString::number(count) + QStringLiteral(" capture") +
           (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

ProjectSidebarModel::ProjectSidebarModel(CaptureLibrary &library, const ActiveRecording &recording,
                                         BugListController &bugList, ProjectsController &projects,
                                         QObject *parent)
    : QObject(parent), m_library(library), m_recording(recording), m_bugList(bugList),
      m_projects(projects), m_counts(library, bugList)
{
    for (auto changed : {&CaptureLibrary::projectsChanged, &CaptureLibrary::activeProjectIDChanged,
                         &CaptureLibrary::sessionsChanged, &CaptureLibrary::bugsChanged})
        connect(&library, changed, this, &ProjectSidebarModel::rowsChanged);
    connect(&recording, &ActiveRecording::activeSessionIDChanged, this,
            &ProjectSidebarModel::rowsChanged);
    connect(&recording, &ActiveRecording::activeSessionIDChanged, this,
            &ProjectSidebarModel::followRecording);
}

QList<ProjectSidebarRow> ProjectSidebarModel::rows() const
{
    const std::optional<QUuid> recordingProject = m_bugList.recordingProjectID();
    QString source;
    if (recordingProject) {
        if (const auto recording = m_library.session(*m_recording.activeSessionID()))
            source = recording->sourceDescription;
    }
    const std::optional<QUuid> active = idOf(m_library.activeProject());

    // Kept up to date by each change rather than counted again: a library
    // may hold tens of thousands.
    const QHash<QUuid, qsizetype> &counts = m_counts.counts();

    QList<ProjectSidebarRow> rows;
    rows.reserve(m_library.projects().size());
    for (const Project &project : m_library.projects()) {
        ProjectSidebarRow row;
        row.project = project;
        row.captureCount = counts.value(project.id);
        row.isRecording = recordingProject == project.id;
        row.isActive = active == project.id;
        if (row.isRecording)
            row.subtitle = QStringLiteral("Recording · ") + source;
        else
            row.subtitle = countText(row.captureCount) +
                           (row.isActive ? QStringLiteral(" · new recordings") : QString());
        rows.append(row);
    }
    return rows;
}

bool ProjectSidebarModel::canUseForNewRecordings(const QUuid &projectID) const
{
    return idOf(m_library.activeProject()) != projectID;
}

bool ProjectSidebarModel::canDelete() const
{
    return m_library.projects().size() >= 2;
}

void ProjectSidebarModel::useForNewRecordings(const QUuid &projectID)
{
    m_library.setActiveProjectID(projectID);
}

void ProjectSidebarModel::beginRename(const QUuid &projectID)
{
    const auto project = m_library.projectWithID(projectID);
    if (!project)
        return;
    m_renamingID = projectID;
    m_renameText = project->name;
    emit renamingChanged();
}

void ProjectSidebarModel::commitRename()
{
    if (m_renamingID)
        m_projects.renameProject(*m_renamingID, m_renameText);
    cancelRename();
}

void ProjectSidebarModel::cancelRename()
{
    if (!m_renamingID)
        return;
    m_renamingID.reset();
    emit renamingChanged();
}

void ProjectSidebarModel::beginDelete(const QUuid &projectID)
{
    if (!canDelete())
        return;
    m_deleteCandidate = m_library.projectWithID(projectID);
    emit deleteCandidateChanged();
}

QString ProjectSidebarModel::deleteTitle() const
{
    const QString plain = QStringLiteral("Delete this project?");
    if (!m_deleteCandidate)
        return plain;
    // The model gives the sessions to the first project left.
    for (const Project &other : m_library.projects()) {
        if (other.id == m_deleteCandidate->id)
            continue;
        return QStringLiteral("Delete “") + m_deleteCandidate->name +
               QStringLiteral("”? Its captures move to “") + other.name + QStringLiteral("”.");
    }
    return plain;
}

void ProjectSidebarModel::commitDelete()
{
    if (m_deleteCandidate) {
        const QUuid id = m_deleteCandidate->id;
        m_projects.deleteProject(id);
        // Also when the model refused the deletion.
        if (m_bugList.selectedProjectID() == id)
            m_bugList.setSelectedProjectID(idOf(m_library.activeProject()));
    }
    cancelDelete();
}

void ProjectSidebarModel::cancelDelete()
{
    if (!m_deleteCandidate)
        return;
    m_deleteCandidate.reset();
    emit deleteCandidateChanged();
}

void ProjectSidebarModel::reconcileSelection()
{
    if (!m_library.projectWithID(m_bugList.selectedProjectID()))
        m_bugList.setSelectedProjectID(idOf(m_library.activeProject()));
}

void ProjectSidebarModel::followRecording()
{
    const auto sessionID = m_recording.activeSessionID();
    if (!sessionID)
        return;
    const auto recording = m_library.session(*sessionID);
    if (!recording)
        return;
    m_bugList.setSelectedProjectID(idOf(m_library.projectForSession(*recording)));
}

} // namespace tollix
