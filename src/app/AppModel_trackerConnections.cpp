#include "app/AppModel.h"
#include "app/ProjectsController.h"

#include "model/AppLog.h"
#include "platform/secrets/SecretStoreError.h"
#include "storage/AppSettings.h"
#include "storage/KeychainStore.h"
#include "trackers/credentials/TrackerCredentialStore.h"
#include "trackers/gitlab/GitLabTracker.h"
#include "trackers/model/TrackerError.h"

namespace tollix {

namespace {

bool gitHubTokenStored()
{
    const std::optional<QString> token = KeychainStore::read(KeychainStore::Key::githubToken);
    return token && !token->isEmpty();
}

QString containerNoun(IssueProvider tracker)
{
    return tracker == IssueProvider::linear ? QStringLiteral("team") : QStringLiteral("project");
}

} // namespace

std::shared_ptr<const TrackerCredentialStore> AppModel::trackerCredentialStore() const
{
    return trackerCredentials();
}

bool AppModel::isTrackerConnected(IssueProvider tracker) const
{
    const std::shared_ptr<const TrackerCredentialStore> store = trackerCredentials();
    switch (tracker) {
    case IssueProvider::github:
        return gitHubTokenStored();
    case IssueProvider::linear:
        return store->load<LinearCredentials>().has_value();
    case IssueProvider::gitlab:
        return store->load<GitLabCredentials>().has_value();
    case IssueProvider::jira:
        return store->load<JiraCredentials>().has_value();
    }
    return false;
}

std::optional<IssueProvider> AppModel::connectedTracker(const std::optional<Project> &project) const
{
    if (project && project->issueProvider && isTrackerConnected(*project->issueProvider))
        return project->issueProvider;
    if (gitHubTokenStored())
        return IssueProvider::github;
    return std::nullopt;
}

QString AppModel::trackerStatusText(IssueProvider tracker,
                                    const std::optional<Project> &project) const
{
    if (!isTrackerConnected(tracker)) {
        switch (tracker) {
        case IssueProvider::linear:
            return QStringLiteral("Teams and workspaces");
        case IssueProvider::github:
            return QStringLiteral("Repository issues");
        case IssueProvider::gitlab:
            return QStringLiteral("Project issues");
        case IssueProvider::jira:
            return QStringLiteral("Projects and issue types");
        }
    }
    if (tracker == IssueProvider::github) {
        QString repository = project ? project->issueRepository : QString();
        if (repository.isEmpty())
            repository = m_settings.githubRepository();
        return repository.isEmpty() ? QStringLiteral("Connected · no repository chosen")
                                    : repository;
    }
    std::optional<TrackerDefault> destination =
        project ? project->trackerDefault(tracker) : std::nullopt;
    if (!destination) {
        const IssueTrackerDefaults defaults = m_settings.issueTrackerDefaults();
        const auto entry = defaults.constFind(toText(tracker));
        if (entry != defaults.constEnd())
            destination = *entry;
    }
    if (destination)
        return destination->displayLabel();
    return QStringLiteral("Connected · choose a ") + containerNoun(tracker);
}

QCoro::Task<std::shared_ptr<TrackerClient>> AppModel::makeTracker(IssueProvider tracker)
{
    const std::shared_ptr<const TrackerCredentialStore> store = trackerCredentials();
    const TrackerHTTP http;
    switch (tracker) {
    case IssueProvider::gitlab: {
        GitLabTracker made = co_await store->gitLabTracker(http);
        co_return std::make_shared<GitLabTracker>(std::move(made));
    }
    case IssueProvider::linear: {
        LinearTracker made = co_await store->linearTracker(http);
        co_return std::make_shared<LinearTracker>(std::move(made));
    }
    case IssueProvider::jira: {
        JiraTracker made = co_await store->jiraTracker(http);
        co_return std::make_shared<JiraTracker>(std::move(made));
    }
    case IssueProvider::github:
        break;
    }
    throw TrackerError::notConfigured(
        QStringLiteral("GitHub files its issues through its own connection."));
}

std::optional<QString> AppModel::disconnectTracker(IssueProvider tracker)
{
    const QString name = toText(tracker);
    try {
        const std::shared_ptr<const TrackerCredentialStore> store = trackerCredentials();
        switch (tracker) {
        case IssueProvider::github:
            KeychainStore::secretStore()->remove(
                KeychainStore::service(),
                KeychainStore::accountName(KeychainStore::Key::githubToken));
            break;
        case IssueProvider::linear:
            store->clear<LinearCredentials>();
            break;
        case IssueProvider::gitlab:
            store->clear<GitLabCredentials>();
            break;
        case IssueProvider::jira:
            store->clear<JiraCredentials>();
            break;
        }
    } catch (const KeychainStore::KeychainError &error) {
        AppLog::app().error(QStringLiteral("Disconnecting %1 left its secret stored: %2"), name,
                            error.description());
        return error.description();
    } catch (const platform::SecretStoreError &error) {
        AppLog::app().error(QStringLiteral("Disconnecting %1 left its secret stored: %2"), name,
                            error.description());
        return error.description();
    }

    m_settings.changeIssueTrackerDefaults(
        [&name](IssueTrackerDefaults &defaults) { defaults.remove(name); });

    for (const Project &listed : QList<Project>(projects())) {
        if (listed.issueProvider != tracker && !listed.trackerDefaults.contains(name))
            continue;
        m_projectsController->editProject(listed.id, [&](Project &project) {
            if (project.issueProvider == tracker)
                project.issueProvider.reset();
            project.trackerDefaults.remove(name);
        });
    }
    AppLog::app().info(QStringLiteral("Disconnected %1"), name);
    return std::nullopt;
}

void AppModel::requestTrackerConnection(IssueProvider tracker)
{
    emit trackerConnectionRequested(tracker);
}

} // namespace tollix
