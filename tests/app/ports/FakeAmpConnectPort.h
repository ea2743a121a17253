#pragma once

#include "app/ports/AmpConnectPort.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "support/FindByID.h"
#include "trackers/model/TrackerError.h"

#include <QCoro/QCoroTimer>

#include <chrono>

namespace tollix::test {

// Projects in a list and an amp search that answers when the test says.
class FakeAmpConnectPort final : public AmpConnectPort
{
public:
    platform::UserDefaults defaults;
    AppSettings store{defaults};
    QList<Project> projects;
    std::optional<QUuid> active;
    // What the next search finds; none throws the not-installed error.
    std::optional<AmpInstallation> tool;
    bool holdSearches = false;
    int searches = 0;
    int saves = 0;

    AppSettings &settings() override { return store; }
    std::optional<Project> activeProject() const override
    {
        if (active)
            return project(*active);
        return projects.isEmpty() ? std::nullopt : std::optional(projects.first());
    }
    std::optional<Project> project(const QUuid &id) const override
    {
        return test::withID(projects, id);
    }
    void editProject(const QUuid &id, const std::function<void(Project &)> &change) override
    {
        for (Project &project : projects) {
            if (project.id == id) {
                change(project);
                ++saves;
                emit projectsChanged();
            }
        }
    }
    QCoro::Task<AmpInstallation> detectAmp() override
    {
        ++searches;
        if (holdSearches) {
            const int ticket = ++held;
            while (answered < ticket)
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        }
        if (!tool)
            throw TrackerError::notConfigured(
                AmpInstallation::notInstalledMessage(AmpInstallation::defaultInstallScript));
        // A copy: co_return of a member would move out of it.
        AmpInstallation answer = *tool;
        co_return answer;
    }

    Project &addProject(const QString &name, const QString &repository, const QString &size)
    {
        Project project;
        project.id = QUuid::createUuid();
        project.name = name;
        project.ampProject = repository;
        project.ampOrbSize = size;
        projects.append(project);
        return projects.last();
    }

    // A held search goes on once the test has answered it.
    int held = 0;
    int answered = 0;
    void answerSearch() { answered = held; }
};

} // namespace tollix::test
