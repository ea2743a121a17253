#include "ui/setup/ProjectStep.h"

#include "app/library/CaptureLibrary.h"

namespace tollix {

ProjectStep::ProjectStep(CaptureLibrary &library, std::optional<RemoteFixChoice> remoteFix,
                         std::function<void()> onContinue, QObject *parent)
    : QObject(parent), m_library(library), m_remoteFix(std::move(remoteFix)),
      m_onContinue(std::move(onContinue))
{
    connect(&library, &CaptureLibrary::projectsChanged, this, &ProjectStep::changed);
}

void ProjectStep::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit changed();
}

bool ProjectStep::canContinue() const
{
    return !m_name.trimmed().isEmpty();
}

std::optional<Project> ProjectStep::existingProject() const
{
    const QString title = m_name.trimmed();
    if (title.isEmpty())
        return std::nullopt;
    for (const Project &project : m_library.projects()) {
        if (project.name.compare(title, Qt::CaseInsensitive) == 0)
            return project;
    }
    return std::nullopt;
}

QString ProjectStep::hintText() const
{
    if (const std::optional<Project> existing = existingProject())
        return QStringLiteral("Continues with your existing project “") + existing->name +
               QStringLiteral("”.");
    if (canContinue())
        return QStringLiteral("Press ↵ Enter to continue");
    return QStringLiteral("You can change this later.");
}

QString ProjectStep::remoteFixLine() const
{
    if (!m_remoteFix)
        return {};
    return QStringLiteral("Fixes run on an AmpCode Orb with ") + m_remoteFix->repository +
           QStringLiteral(".");
}

void ProjectStep::appear()
{
    if (m_name.isEmpty() && m_remoteFix)
        setName(ProjectNaming::lastPathComponent(m_remoteFix->repository));
}

void ProjectStep::submit()
{
    if (!canContinue())
        return;
    QUuid targetID;
    if (const std::optional<Project> existing = existingProject()) {
        // The project the user named is where new captures go from now on.
        targetID = existing->id;
        if (m_library.activeProjectID() != targetID)
            m_library.setActiveProjectID(targetID);
    } else {
        Project project;
        project.id = QUuid::createUuid();
        project.name = m_name.trimmed();
        project.createdAt = QDateTime::currentDateTimeUtc();
        project.defaultAction = CaptureAction::issue;
        // Appended, made active and stored.
        QList<Project> projects = m_library.projects();
        projects.append(project);
        m_library.setProjects(projects);
        m_library.setActiveProjectID(project.id);
        m_library.saveProjects();
        targetID = project.id;
    }
    if (m_remoteFix) {
        m_library.editProject(targetID, [&](Project &project) {
            project.fixTarget = FixTarget::ampOrbs();
            project.ampProject = m_remoteFix->repository;
            project.defaultAction = CaptureAction::fix;
        });
    }
    if (m_onContinue)
        m_onContinue();
}

} // namespace tollix
