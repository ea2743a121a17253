#include "GalleryPageModel.h"

#include "platform/clock/Clock.h"
#include "platform/clock/TimerSource.h"

namespace tollix::gallery {

PageModel::PageModel()
    : store(folder.path()), settings(defaults),
      problems(settings, nullptr, nullptr, [](const FixableProblem::Place &) {}),
      library(store, settings, problems, platform::TimerSource::system(),
              platform::Clock::system()),
      projects(library, problems, recording, settings, platform::Clock::system(), nullptr)
{}

PageModel::~PageModel() = default;

QUuid PageModel::addProject(const QString &name)
{
    Project project;
    project.id = QUuid::createUuid();
    project.name = name;
    QList<Project> list = library.projects();
    list.append(project);
    library.setProjects(list);
    return project.id;
}

void PageModel::changeProject(const QUuid &id, const std::function<void(Project &)> &change)
{
    QList<Project> list = library.projects();
    for (Project &project : list) {
        if (project.id == id)
            change(project);
    }
    library.setProjects(list);
}

} // namespace tollix::gallery
