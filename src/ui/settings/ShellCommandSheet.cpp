#include "ui/settings/ShellCommandSheet.h"

#include "app/library/CaptureLibrary.h"

#include <QPointer>

namespace tollix {

ShellCommandSheet::ShellCommandSheet(CaptureLibrary &library, FolderChooser chooseFolder,
                                     QObject *parent)
    : QObject(parent), m_library(library), m_chooseFolder(std::move(chooseFolder))
{
    connect(&library, &CaptureLibrary::projectsChanged, this, &ShellCommandSheet::changed);
}

void ShellCommandSheet::setCommand(const QString &command)
{
    if (command == m_command)
        return;
    m_command = command;
    emit changed();
}

QString ShellCommandSheet::projectName() const
{
    if (m_projectID) {
        if (const auto project = m_library.projectWithID(*m_projectID))
            return project->name;
    }
    return QStringLiteral("this project");
}

QString ShellCommandSheet::subtitle() const
{
    return QStringLiteral("The command and folder saved for ") + projectName() +
           QStringLiteral("'s shell fix target. Other projects keep their own.");
}

QString ShellCommandSheet::folderText() const
{
    return m_folder.isEmpty() ? QStringLiteral("Not chosen") : m_folder;
}

void ShellCommandSheet::loadProject()
{
    const std::optional<Project> project = m_library.activeProject();
    if (!project)
        return;
    m_projectID = project->id;
    m_command = project->shellCommand;
    m_folder = project->workingDirectory;
    emit changed();
}

void ShellCommandSheet::chooseFolder()
{
    if (!m_chooseFolder)
        return;
    // The chooser runs an event loop of its own, in which the sheet may go.
    QPointer<ShellCommandSheet> self(this);
    const std::optional<QString> chosen = m_chooseFolder(m_folder);
    if (!self || !chosen || *chosen == m_folder)
        return;
    m_folder = *chosen;
    emit changed();
}

void ShellCommandSheet::save()
{
    if (!m_projectID)
        return;
    const QString command = m_command.trimmed();
    const QString folder = m_folder;
    m_library.editProject(*m_projectID, [&](Project &project) {
        project.shellCommand = command;
        project.workingDirectory = folder;
    });
    emit done();
}

void ShellCommandSheet::cancel()
{
    emit done();
}

} // namespace tollix
