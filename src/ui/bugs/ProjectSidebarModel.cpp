#include "ui/bugs/ProjectSidebarModel.h"

#include "app/AppModel.h"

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

ProjectSidebarModel::ProjectSidebarModel(AppModel &model, QObject *parent)
    : QObject(parent), m_model(model)
{
    for (auto changed :
         {&AppModel::projectsChanged, &AppModel::activeProjectIDChanged,
          &AppModel::activeSessionIDChanged, &AppModel::sessionsChanged, &AppModel::bugsChanged})
        connect(&model, changed, this, &ProjectSidebarModel::rowsChanged);
    connect(&model, &AppModel::activeSessionIDChanged, this, &ProjectSidebarModel::followRecording);
}

QList<ProjectSidebarRow> ProjectSidebarModel::rows() const
{
    const std::optional<QUuid> recordingProject = m_model.recordingProjectID();
    QString source;
    if (recordingProject) {
        if (const auto recording = m_model.session(*m_model.activeSessionID()))
            source = recording->sourceDescription;
    }
    const std::optional<QUuid> active = idOf(m_model.activeProject());

    // Counted in one pass over the model's captures, none of them copied: a
    // library may hold thousands.
    const QHash<QUuid, qsizetype> counts = m_model.visibleBugCountsByProject();

    QList<ProjectSidebarRow> rows;
    rows.reserve(m_model.projects().size());
    for (const Project &project : m_model.projects()) {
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
    return idOf(m_model.activeProject()) != projectID;
}

bool ProjectSidebarModel::canDelete() const
{
    return m_model.projects().size() >= 2;
}

void ProjectSidebarModel::useForNewRecordings(const QUuid &projectID)
{
    m_model.setActiveProjectID(projectID);
}

void ProjectSidebarModel::beginRename(const QUuid &projectID)
{
    const auto project = m_model.projectWithID(projectID);
    if (!project)
        return;
    m_renamingID = projectID;
    m_renameText = project->name;
    emit renamingChanged();
}

void ProjectSidebarModel::commitRename()
{
    if (m_renamingID)
        m_model.renameProject(*m_renamingID, m_renameText);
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
    m_deleteCandidate = m_model.projectWithID(projectID);
    emit deleteCandidateChanged();
}

QString ProjectSidebarModel::deleteTitle() const
{
    const QString plain = QStringLiteral("Delete this project?");
    if (!m_deleteCandidate)
        return plain;
    // The model gives the sessions to the first project left.
    for (const Project &other : m_model.projects()) {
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
        m_model.deleteProject(id);
        // Also when the model refused the deletion.
        if (m_model.selectedProjectID() == id)
            m_model.setSelectedProjectID(idOf(m_model.activeProject()));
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
    if (!m_model.projectWithID(m_model.selectedProjectID()))
        m_model.setSelectedProjectID(idOf(m_model.activeProject()));
}

void ProjectSidebarModel::followRecording()
{
    const auto sessionID = m_model.activeSessionID();
    if (!sessionID)
        return;
    const auto recording = m_model.session(*sessionID);
    if (!recording)
        return;
    m_model.setSelectedProjectID(idOf(m_model.projectForSession(*recording)));
}

} // namespace tollix
