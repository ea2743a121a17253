#pragma once

#include "app/projects/ProjectsController.h"
#include "app/recording/ActiveRecording.h"
#include "support/LibraryAlone.h"

#include <QFile>
#include <QUuid>

namespace tollix::test {

// What of the model a settings page reads, over a library in a
// temporary folder and settings in memory: the library with its projects,
// what is being recorded, the problems and the projects' operations.
struct SettingsPageModel : LibraryAlone
{
    ActiveRecording recording;
    ProjectsController projects{library, problems, recording, settings, clock, nullptr};

    // Changes a project in memory, as if it had been loaded so.
    void changeProject(const QUuid &id, const std::function<void(Project &)> &change)
    {
        QList<Project> list = library.projects();
        for (Project &project : list) {
            if (project.id == id)
                change(project);
        }
        library.setProjects(list);
    }

    // The project as the library holds it now.
    Project project(const QUuid &id) const { return library.projectWithID(id).value_or(Project()); }

    // Whether projects.json was written since the last call; forgets the
    // write, so the next call tells of the writes after this one.
    bool projectsStored() const
    {
        QFile file(store.root() + QStringLiteral("/projects.json"));
        return file.exists() && file.remove();
    }
};

} // namespace tollix::test
