#pragma once

#include "app/library/CaptureLibrary.h"
#include "app/problems/ProblemsController.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "support/AppFakes.h"
#include "support/ManualClock.h"
#include "support/TemporaryLibrary.h"

namespace tollix::test {

// The library over a temporary folder, with in-memory settings and the
// problems it reports to; nothing else of the model.
struct LibraryAlone
{
    TemporaryLibrary folder;
    LibraryStore store{folder.root()};
    platform::UserDefaults defaults;
    AppSettings settings{defaults};
    ProblemsController problems{settings, nullptr, nullptr, [](const FixableProblem::Place &) {}};
    ManualTimers timers;
    ManualClock clock;
    CaptureLibrary library{store, settings, problems, timers, clock};

    // A project named name, added last.
    Project addProject(const QString &name)
    {
        Project project;
        project.id = QUuid::createUuid();
        project.name = name;
        QList<Project> projects = library.projects();
        projects.append(project);
        library.setProjects(projects);
        return project;
    }
};

} // namespace tollix::test
