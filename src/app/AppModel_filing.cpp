#include "app/AppModel.h"

#include "ai/SecretRedactor.h"
#include "app/BugFilesController.h"
#include "app/ProblemsController.h"
#include "app/Toasts.h"
#include "model/AppLog.h"
#include "model/CaptureEvidence.h"
#include "model/HexColor.h"
#include "model/IssueDestinationName.h"
#include "storage/AppSettings.h"
#include "storage/KeychainStore.h"
#include "storage/LibraryStore.h"
#include "trackers/credentials/TrackerCredentialStore.h"
#include "trackers/github/GitHubIssueTracker.h"
#include "trackers/github/IssueTrackerError.h"
#include "trackers/markdown/IssueMarkdown.h"
#include "trackers/model/FilingTarget.h"
#include "trackers/model/TrackerError.h"

#include <QCoro/QCoroFuture>
#include <QFileInfo>
#include <QPromise>

#include <algorithm>
#include <exception>

namespace tollix {

namespace {

const QString mask = QStringLiteral("•••");
// Shorter stored values are not masked: they would mask ordinary words.
constexpr qsizetype shortestSecret = 6;

QString trackerDisplayName(std::optional<IssueProvider> tracker)
{
    return tracker ? issueDestinationName(*tracker) : QStringLiteral("Issue tracker");
}

QString containerWord(IssueProvider tracker)
{
    switch (tracker) {
    case IssueProvider::linear:
        return QStringLiteral("team");
    case IssueProvider::github:
        return QStringLiteral("repository");
    case IssueProvider::gitlab:
    case IssueProvider::jira:
        return QStringLiteral("project");
    }
    return QStringLiteral("project");
}

bool githubTokenStored()
{
    const std::optional<QString> token = KeychainStore::read(KeychainStore::Key::githubToken);
    return token && !token->trimmed().isEmpty();
}

bool credentialsStored(const TrackerCredentialStore &store, IssueProvider tracker)
{
    switch (tracker) {
    case IssueProvider::github:
        return githubTokenStored();
    case IssueProvider::gitlab: {
        const auto record = store.load<GitLabCredentials>();
        return record && (record->signIn || !record->token.trimmed().isEmpty());
    }
    case IssueProvider::linear: {
        const auto record = store.load<LinearCredentials>();
        return record && (record->signIn || !record->apiKey.trimmed().isEmpty());
    }
    case IssueProvider::jira: {
        const auto record = store.load<JiraCredentials>();
        return record &&
               ((record->signIn && record->cloudID) || !record->token.trimmed().isEmpty());
    }
    }
    return false;
}

// The tracker a project files to: the one the project chose, else GitHub when
// it is connected. None when the project chose none and GitHub is not set up.
std::optional<IssueProvider> chosenTracker(const std::optional<Project> &project)
{
    if (project && project->issueProvider)
        return project->issueProvider;
    if (githubTokenStored())
        return IssueProvider::github;
    return std::nullopt;
}

std::optional<QString> firstExisting(const QList<std::optional<QString>> &paths)
{
    for (const std::optional<QString> &path : paths) {
        if (path && QFileInfo::exists(*path))
            return path;
    }
    return std::nullopt;
}

TrackerAttachment attachment(const QString &path)
{
    const QFileInfo file(path);
    return {QUrl::fromLocalFile(path), file.fileName(),
            TrackerAttachment::mimeTypeForExtension(file.suffix())};
}

} // namespace

void AppModel::setTrackerCredentials(std::shared_ptr<const TrackerCredentialStore> store)
{
    m_trackerCredentials = std::move(store);
}

std::shared_ptr<const TrackerCredentialStore> AppModel::trackerCredentials() const
{
    if (m_trackerCredentials)
        return m_trackerCredentials;
    return std::make_shared<const TrackerCredentialStore>();
}

QString AppModel::redactedFailure(const QString &text) const
{
    QString redacted = SecretRedactor::redact(text);
    QStringList secrets = trackerCredentials()->storedSecrets();
    // The longest first, so a secret that contains another is masked whole.
    std::sort(secrets.begin(), secrets.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &secret : std::as_const(secrets)) {
        if (secret.size() >= shortestSecret)
            redacted.replace(secret, mask);
    }
    return redacted;
}

QStringList AppModel::pastedImageURLs(const BugCapture &capture) const
{
    const auto owner = session(capture.sessionID);
    if (!owner)
        return {};
    QStringList paths;
    for (const QString &name : capture.pastedImageFileNames) {
        if (const auto path = m_store.bugFile(capture, *owner, name))
            paths.append(*path);
    }
    return paths;
}

QCoro::Task<IssueLink> AppModel::fileIssue(QUuid id)
{
    if (m_runningFilings.contains(id)) {
        QFuture<IssueLink> running = m_runningFilings.value(id);
        const IssueLink shared = co_await running;
        co_return shared;
    }

    auto promise = std::make_shared<QPromise<IssueLink>>();
    promise->start();
    m_runningFilings.insert(id, promise->future());
    m_filingStarts.append(id);
    QPointer<AppModel> model(this);
    std::exception_ptr failure;
    IssueLink link;
    try {
        link = co_await performIssueFiling(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (model) {
        model->m_runningFilings.remove(id);
        model->m_filingStarts.removeOne(id);
    }
    if (failure) {
        promise->setException(failure);
        promise->finish();
        std::rethrow_exception(failure);
    }
    promise->addResult(link);
    promise->finish();
    co_return link;
}

QString AppModel::filingFailureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Filing failed for an unknown reason.");
    }
}

QCoro::Task<IssueLink> AppModel::performIssueFiling(QUuid id)
{
    const auto capture = bug(id);
    if (!capture)
        throw IssueTrackerError::notConfigured(QStringLiteral("Bug not found"));
    const auto owner = session(capture->sessionID);
    const std::optional<Project> project = owner ? projectForSession(*owner) : std::nullopt;
    const std::optional<IssueProvider> tracker = chosenTracker(project);
    if (!tracker)
        throw IssueTrackerError::notConfigured(
            QStringLiteral("Connect Linear, GitHub, GitLab or Jira under Issues first."));
    const std::shared_ptr<const TrackerCredentialStore> credentials = trackerCredentials();
    // Never another tracker in its place: the recording and the tester's
    // words go only where the user chose to send them.
    if (!credentialsStored(*credentials, *tracker))
        throw TrackerError::notConfigured(
            TrackerCredentialStore::notConnectedText(tollix::trackerName(*tracker)));

    QPointer<AppModel> model(this);
    const QString trackerName = toText(*tracker);
    const std::optional<IssueLink> linked = co_await linkFiledDuplicate(id, trackerName);
    if (linked)
        co_return *linked;
    if (!model)
        throw IssueTrackerError::notConfigured(QStringLiteral("Bug not found"));

    if (*tracker == IssueProvider::github) {
        const IssueLink filed = co_await bugFiles().fileGitHubIssue(id);
        co_return filed;
    }

    const std::shared_ptr<TrackerClient> client = co_await makeTracker(*tracker);
    if (!model)
        throw IssueTrackerError::notConfigured(QStringLiteral("Bug not found"));

    const auto current = model->bug(id);
    if (!current)
        throw IssueTrackerError::notConfigured(QStringLiteral("Bug not found"));
    const auto currentOwner = model->session(current->sessionID);
    const std::optional<Project> currentProject =
        currentOwner ? model->projectForSession(*currentOwner) : std::nullopt;
    std::optional<TrackerDefault> projectDefault;
    if (currentProject)
        projectDefault = currentProject->trackerDefault(*tracker);
    std::optional<TrackerDefault> globalDefault;
    const IssueTrackerDefaults defaults = model->m_settings.issueTrackerDefaults();
    if (defaults.contains(trackerName))
        globalDefault = defaults.value(trackerName);
    const std::optional<FilingTarget> target =
        FilingTarget::resolve(*tracker, projectDefault, globalDefault);
    if (!target)
        throw TrackerError::notConfigured(QStringLiteral("Choose a ") + containerWord(*tracker) +
                                          QStringLiteral(" for ") + trackerDisplayName(*tracker) +
                                          QStringLiteral(" under Issues."));

    const std::optional<QString> clip =
        currentOwner ? model->m_store.clipURL(*current, *currentOwner) : std::nullopt;
    const QList<InputEvent> kept = CaptureEvidence::filterEvents(
        model->events(*current), current->evidence, current->attachedErrorKeys);
    const IssueMarkdown::TrackerBody text = IssueMarkdown::trackerBody(*current, kept, {});

    TrackerIssueDraft draft;
    draft.title = text.title;
    draft.body = text.body;
    draft.labels = text.labels;
    const bool screenshot = !current->evidence || current->evidence->screenshot;
    const bool video = !current->evidence || current->evidence->replay;
    if (screenshot) {
        std::optional<QString> thumbnail;
        if (currentOwner && current->thumbnailFileName)
            thumbnail =
                model->m_store.bugFile(*current, *currentOwner, *current->thumbnailFileName);
        if (const auto file =
                firstExisting({model->bugFiles().evidenceImageURL(*current), thumbnail}))
            draft.attachments.append(attachment(*file));
    }
    if (video) {
        if (const auto file = firstExisting({model->bugFiles().evidenceClipURL(*current), clip}))
            draft.attachments.append(attachment(*file));
    }
    for (const QString &pasted : model->pastedImageURLs(*current)) {
        if (QFileInfo::exists(pasted))
            draft.attachments.append(attachment(pasted));
    }

    const TrackerContainer container = target->container;
    const std::optional<TrackerIssueType> issueType = target->issueType;
    const CreatedIssue created = co_await client->createIssue(draft, container, issueType);

    const IssueLink link = IssueLink::create(trackerName, created.identifier, created.url);
    if (!model)
        co_return link;
    if (auto filed = model->bug(id)) {
        filed->issues.append(link);
        model->updateBug(*filed);
    }
    model->fixableProblems().clearProblem(FixableProblem::Key::github);
    if (!created.warnings.isEmpty()) {
        // Filed, but with something the user should know about.
        model->showToast(model->toasts().failure(created.identifier + QStringLiteral(" created"),
                                                 created.warnings.first(), 4,
                                                 QStringLiteral("exclamationmark.circle")));
    }
    co_return link;
}

void AppModel::reportIssueFilingFailure(const QUuid &id, const QString &description)
{
    std::optional<IssueProvider> tracker;
    std::optional<QUuid> projectID;
    if (const auto capture = bug(id)) {
        if (const auto owner = session(capture->sessionID)) {
            const std::optional<Project> project = projectForSession(*owner);
            if (project)
                projectID = project->id;
            tracker = chosenTracker(project);
        }
    }
    const QString message = redactedFailure(description);
    FixableProblem problem;
    problem.key = FixableProblem::Key::github;
    problem.title = trackerDisplayName(tracker) + QStringLiteral(" issue not created");
    problem.message = message;
    problem.place = FixableProblem::ProjectPlace{ProjectSection::issues, projectID};
    problem.symbol = QStringLiteral("arrow.up.right.square");
    fixableProblems().reportProblem(problem, true, 10);
}

} // namespace tollix
