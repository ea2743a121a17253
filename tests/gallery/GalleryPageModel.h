#pragma once

#include "app/library/CaptureLibrary.h"
#include "app/problems/ProblemsController.h"
#include "app/projects/ProjectsController.h"
#include "app/recording/ActiveRecording.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"

#include <QTemporaryDir>

#include <functional>

namespace tollix::gallery {

// What of the model a settings page reads, over a library of its own
// in a temporary folder and settings in memory: the projects, what is being
// recorded and the problems.
struct PageModel
{
    PageModel();
    ~PageModel();

    // A project named name at the end of the list, in memory only.
    QUuid addProject(const QString &name);
    // Changes a project in memory, as if it had been loaded so.
    void changeProject(const QUuid &id, const std::function<void(Project &)> &change);

    QTemporaryDir folder;
    LibraryStore store;
    platform::UserDefaults defaults;
    AppSettings settings;
    ProblemsController problems;
    CaptureLibrary library;
    ActiveRecording recording;
    ProjectsController projects;
};

} // namespace tollix::gallery
