#pragma once

#include "app/library/CaptureLibrary.h"
#include "app/problems/ProblemsController.h"
#include "app/projects/ProjectsController.h"
#include "app/recording/ActiveRecording.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "support/AppFakes.h"
#include "support/ManualClock.h"
#include "support/TemporaryLibrary.h"

#include <QFile>
#include <QUuid>

namespace tollix::test {

// What of the model a settings page reads, over a library in a
// temporary folder and settings in memory: the library with its projects,
// what is being recorded, the problems and the projects' operations.
struct SettingsPageModel
{
    TemporaryLibrary folder;
    LibraryStore store{folder.root()};
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    ProblemsController problems{settings, nullptr, nullptr, [](const FixableProblem::Place &) {}};
    ManualTimers timers;
    ManualClock clock;
    CaptureLibrary library{store, settings, problems, timers, clock};
    ActiveRecording recording;
    ProjectsController projects{library, problems, recording, settings, clock, nullptr};

    // A project named name at the end of the list, in memory only.
    Project addProject(const QString &name)
    {
        Project project;
        project.id = QUuid::createUuid();
        project.name = name;
        QList<Project> list = library.projects();
        list.append(project);
        library.setProjects(list);
        return project;
    }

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
