#include "app/filing/FilingController.h"

#include "app/Toasts.h"
#include "app/library/BugFilesController.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"
#include "app/library/IssueLinkRecorder.h"
#include "app/problems/ProblemsController.h"
#include "capture/ClipShrinker.h"
#include "model/AppLog.h"
#include "model/CancellationError.h"
#include "model/CaptureEvidence.h"
#include "model/HexColor.h"
#include "model/IssueDestinationName.h"
#include "model/JsonCoding.h"
#include "platform/clock/Clock.h"
#include "platform/media/MediaError.h"
#include "platform/secrets/SecretStoreError.h"
#include "storage/AppSettings.h"
#include "storage/KeychainStore.h"
#include "storage/LibraryStore.h"
#include "trackers/credentials/TrackerCredentialStore.h"
#include "trackers/github/GitHubIssueTracker.h"
#include "trackers/github/IssueTrackerError.h"
#include "trackers/gitlab/GitLabTracker.h"
#include "trackers/markdown/IssueMarkdown.h"
#include "trackers/model/FilingTarget.h"
#include "trackers/model/TrackerClient.h"
#include "trackers/model/TrackerError.h"

#include <QCoro/QCoroFuture>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QPromise>

#include <algorithm>

namespace tollix {

namespace {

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

// The tracker a project files to: the one the project chose, else GitHub when
// it is connected. None when the project chose none and GitHub is not set up.
std::optional<IssueProvider> chosenTracker(const std::optional<Project> &project,
                                           const KeyringSnapshot::Contents &keyring)
{
    if (project && project->issueProvider)
        return project->issueProvider;
    if (keyring.connected.contains(IssueProvider::github))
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

// The draft's videos, each one over the tracker's upload limit swapped for
// a smaller copy.
struct FittedVideos
{
    QList<TrackerAttachment> attachments;
    // What the filing tells the user about the copies.
    QStringList notes;
    // The copies, kept until the filing ends.
    QList<ClipShrinker::Shrunk> copies;
};

QString madeSmallerText(const QString &filename, const QString &tracker, qint64 limit)
{
    return filename + QStringLiteral(" was made smaller to fit ") + tracker +
           QStringLiteral("'s ") +
           QLocale().formattedDataSize(limit, 1, QLocale::DataSizeSIFormat) +
           QStringLiteral(" upload limit.");
}

// A video that cannot be made to fit goes as it is: the tracker leaves it
// out and says why, as for any file over its limit.
QCoro::Task<FittedVideos> fitVideos(QList<TrackerAttachment> attachments,
                                    std::shared_ptr<TrackerClient> client,
                                    CancellationToken cancellation)
{
    FittedVideos fitted;
    std::optional<std::optional<qint64>> limit;
    for (TrackerAttachment attachment : attachments) {
        const QString path = attachment.fileURL.toLocalFile();
        if (attachment.mimeType.startsWith(QLatin1String("video/"))) {
            if (!limit)
                limit = co_await client->attachmentSizeLimit();
            if (*limit && QFileInfo(path).size() > **limit) {
                std::optional<ClipShrinker::Shrunk> shrunk;
                try {
                    shrunk = co_await ClipShrinker::shrink(path, **limit, cancellation);
                } catch (const platform::MediaError &error) {
                    AppLog::app().error(QStringLiteral("No smaller copy of %1: %2"),
                                        attachment.filename, error.description());
                }
                if (shrunk) {
                    AppLog::app().info(QStringLiteral("%1 made smaller for %2: %3 bytes"),
                                       attachment.filename, client->displayName(), shrunk->bytes);
                    attachment.fileURL = QUrl::fromLocalFile(shrunk->path);
                    fitted.notes << madeSmallerText(attachment.filename, client->displayName(),
                                                    **limit);
                    fitted.copies << *shrunk;
                }
            }
        }
        fitted.attachments << attachment;
    }
    co_return fitted;
}

// The strict order of captures in a duplicate group: earlier first.
template<class A, class B> bool isEarlier(const A &a, const B &b)
{
    if (a.createdAt != b.createdAt)
        return a.createdAt < b.createdAt;
    if (a.number != b.number)
        return a.number < b.number;
    return json::uuidText(a.id) < json::uuidText(b.id);
}

// What a filing says when the model ended before anything was sent.
IssueTrackerError filingStoppedByQuit()
{
    return IssueTrackerError::notConfigured(
        QStringLiteral("Tollix quit before the issue was filed; nothing was sent to the tracker."));
}

// Newest first by createdAt; equal dates keep their order.
void sortNewestFirst(QList<CaptureSummary> &captures)
{
    std::stable_sort(
        captures.begin(), captures.end(),
        [](const CaptureSummary &a, const CaptureSummary &b) { return a.createdAt > b.createdAt; });
}

} // namespace

FilingController::FilingController(CaptureLibrary &library, ProblemsController &problems,
                                   CaptureEventsController &captureEvents,
                                   BugFilesController &bugFiles, AppSettings &settings,
                                   const platform::Clock &clock, ToastSink *toasts, QObject *parent)
    : QObject(parent), m_library(library), m_problems(problems), m_captureEvents(captureEvents),
      m_bugFiles(bugFiles), m_settings(settings), m_clock(clock), m_toasts(toasts),
      m_keyring(trackerCredentialStore())
{}

FilingController::~FilingController()
{
    stopShrinkingClips();
}

void FilingController::stopShrinkingClips()
{
    m_shrinking.cancel();
    m_shrinking = CancellationToken();
}

void FilingController::showToast(const Toast &toast)
{
    if (m_toasts)
        m_toasts->show(toast);
}

// --- Filing

QCoro::Task<IssueLink> FilingController::fileIssue(QUuid id)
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
    QPointer<FilingController> controller(this);
    std::exception_ptr failure;
    IssueLink link;
    try {
        link = co_await performIssueFiling(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (controller) {
        controller->m_runningFilings.remove(id);
        controller->m_filingStarts.removeOne(id);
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

bool FilingController::hasFilingsInFlight() const
{
    return !m_runningFilings.isEmpty();
}

QList<QUuid> FilingController::filingsInFlight() const
{
    return m_filingStarts;
}

QString FilingController::filingFailureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Filing failed for an unknown reason.");
    }
}

QCoro::Task<IssueLink> FilingController::performIssueFiling(QUuid id)
{
    if (!m_library.bugInPlace(id))
        throw IssueTrackerError::notConfigured(QStringLiteral("Bug not found"));
    QPointer<FilingController> controller(this);
    // Read afresh, off this thread: a credential saved a moment ago counts.
    QFuture<KeyringSnapshot::Contents> reading = m_keyring.fresh();
    const KeyringSnapshot::Contents keyring = co_await reading;
    if (!controller)
        throw filingStoppedByQuit();
    const auto capture = controller->m_library.bug(id);
    if (!capture)
        throw IssueTrackerError::notConfigured(QStringLiteral("Bug not found"));
    const auto owner = controller->m_library.session(capture->sessionID);
    const std::optional<Project> project =
        owner ? controller->m_library.projectForSession(*owner) : std::nullopt;
    const std::optional<IssueProvider> tracker = chosenTracker(project, keyring);
    if (!tracker)
        throw IssueTrackerError::notConfigured(
            QStringLiteral("Connect Linear, GitHub, GitLab or Jira under Issues first."));
    // Never another tracker in its place: the recording and the tester's
    // words go only where the user chose to send them.
    if (!keyring.connected.contains(*tracker))
        throw TrackerError::notConfigured(
            TrackerCredentialStore::notConnectedText(tollix::trackerName(*tracker)));

    const QString trackerName = toText(*tracker);
    const std::optional<IssueLink> linked =
        co_await controller->linkFiledDuplicate(id, trackerName);
    if (linked)
        co_return *linked;
    if (!controller)
        throw filingStoppedByQuit();

    if (*tracker == IssueProvider::github) {
        const IssueLink filed = co_await controller->m_bugFiles.fileGitHubIssue(id);
        co_return filed;
    }

    const std::shared_ptr<TrackerClient> client = co_await controller->makeTracker(*tracker);
    if (!controller)
        throw filingStoppedByQuit();
    const auto described = controller->m_library.bug(id);
    if (!described)
        throw IssueTrackerError::notConfigured(QStringLiteral("Bug not found"));
    const QList<InputEvent> events = co_await controller->m_captureEvents.eventsOf(*described);
    if (!controller)
        throw filingStoppedByQuit();
    CaptureLibrary &library = controller->m_library;

    const auto current = library.bug(id);
    if (!current)
        throw IssueTrackerError::notConfigured(QStringLiteral("Bug not found"));
    const auto currentOwner = library.session(current->sessionID);
    const std::optional<Project> currentProject =
        currentOwner ? library.projectForSession(*currentOwner) : std::nullopt;
    std::optional<TrackerDefault> projectDefault;
    if (currentProject)
        projectDefault = currentProject->trackerDefault(*tracker);
    std::optional<TrackerDefault> globalDefault;
    const IssueTrackerDefaults defaults = controller->m_settings.issueTrackerDefaults();
    if (defaults.contains(trackerName))
        globalDefault = defaults.value(trackerName);
    const std::optional<FilingTarget> target =
        FilingTarget::resolve(*tracker, projectDefault, globalDefault);
    if (!target)
        throw TrackerError::notConfigured(QStringLiteral("Choose a ") + containerWord(*tracker) +
                                          QStringLiteral(" for ") + trackerDisplayName(*tracker) +
                                          QStringLiteral(" under Issues."));

    const LibraryStore &store = library.store();
    const std::optional<QString> clip =
        currentOwner ? store.clipURL(*current, *currentOwner) : std::nullopt;
    const QList<InputEvent> kept =
        CaptureEvidence::filterEvents(events, current->evidence, current->attachedErrorKeys);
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
            thumbnail = store.bugFile(*current, *currentOwner, *current->thumbnailFileName);
        if (const auto file =
                firstExisting({controller->m_bugFiles.evidenceImageURL(*current), thumbnail}))
            draft.attachments.append(attachment(*file));
    }
    if (video) {
        if (const auto file =
                firstExisting({controller->m_bugFiles.evidenceClipURL(*current), clip}))
            draft.attachments.append(attachment(*file));
    }
    for (const QString &pasted : controller->pastedImageURLs(*current)) {
        if (QFileInfo::exists(pasted))
            draft.attachments.append(attachment(pasted));
    }

    const TrackerContainer container = target->container;
    const std::optional<TrackerIssueType> issueType = target->issueType;
    const IssueLinkRecorder recorder(library, id);
    FittedVideos fitted;
    try {
        fitted = co_await fitVideos(draft.attachments, client, controller->m_shrinking);
    } catch (const CancellationError &) {
        throw filingStoppedByQuit();
    }
    if (!controller)
        throw filingStoppedByQuit();
    draft.attachments = fitted.attachments;
    const CreatedIssue created = co_await client->createIssue(draft, container, issueType);

    const IssueLink link = IssueLink::create(trackerName, created.identifier, created.url);
    recorder.record(link);
    if (!controller)
        co_return link;
    controller->m_problems.clearProblem(FixableProblem::trackerKey(*tracker));
    if (!created.warnings.isEmpty()) {
        // Filed, but with something the user should know about.
        controller->showToast(Toasts(controller->m_settings.toastPosition())
                                  .failure(created.identifier + QStringLiteral(" created"),
                                           created.warnings.first(), 4,
                                           QStringLiteral("exclamationmark.circle")));
    } else if (!fitted.notes.isEmpty()) {
        controller->showToast(Toasts(controller->m_settings.toastPosition())
                                  .confirmation(created.identifier + QStringLiteral(" created"),
                                                fitted.notes.first(), 4));
    }
    co_return link;
}

void FilingController::reportIssueFilingFailure(const QUuid &id, const QString &description)
{
    std::optional<IssueProvider> tracker;
    std::optional<QUuid> projectID;
    if (const auto capture = m_library.bug(id)) {
        if (const auto owner = m_library.session(capture->sessionID)) {
            const std::optional<Project> project = m_library.projectForSession(*owner);
            if (project)
                projectID = project->id;
            tracker = chosenTracker(project, m_keyring.contents());
        }
    }
    const QString message = redactedFailure(description);
    FixableProblem problem;
    problem.key = FixableProblem::trackerKey(tracker);
    problem.title = tracker ? trackerName(*tracker) + QStringLiteral(" issue not created")
                            : QStringLiteral("Issue not created");
    problem.message = message;
    problem.place = FixableProblem::ProjectPlace{ProjectSection::issues, projectID};
    problem.symbol = QStringLiteral("arrow.up.right.square");
    m_problems.reportProblem(problem, true, 10);
}

QStringList FilingController::pastedImageURLs(const BugCapture &capture) const
{
    const auto owner = m_library.session(capture.sessionID);
    if (!owner)
        return {};
    QStringList paths;
    for (const QString &name : capture.pastedImageFileNames) {
        if (const auto path = m_library.store().bugFile(capture, *owner, name))
            paths.append(*path);
    }
    return paths;
}

// --- Duplicates

QList<BugCapture> FilingController::knownReportCaptures(const BugCapture &capture,
                                                        qsizetype maximum) const
{
    const auto projectOf = [this](const QUuid &sessionID) -> std::optional<QUuid> {
        const auto owner = m_library.session(sessionID);
        if (!owner)
            return std::nullopt;
        const auto project = m_library.projectForSession(*owner);
        return project ? std::optional<QUuid>(project->id) : std::nullopt;
    };
    const std::optional<QUuid> projectID = projectOf(capture.sessionID);

    QList<CaptureSummary> listed;
    for (const CaptureSummary &other : m_library.bugs()) {
        if (other.id == capture.id || other.parentID == capture.id || capture.parentID == other.id)
            continue;
        if (!other.report || other.report->outcome != ReportOutcome::confirmed ||
            other.report->title.trimmed().isEmpty())
            continue;
        const bool sameProject = projectID ? projectOf(other.sessionID) == projectID
                                           : other.sessionID == capture.sessionID;
        if (sameProject)
            listed.append(other);
    }
    sortNewestFirst(listed);
    // The known reports give their summaries, which only the whole record has.
    QList<BugCapture> known;
    for (const CaptureSummary &kept : listed.mid(0, maximum))
        known.append(kept.whole());
    return known;
}

QCoro::Task<std::optional<IssueLink>> FilingController::linkFiledDuplicate(QUuid id,
                                                                           QString tracker)
{
    const auto capture = m_library.bug(id);
    if (!capture)
        co_return std::nullopt;
    QPointer<FilingController> controller(this);
    const QList<CaptureSummary> group = CaptureSummary::duplicateGroup(id, m_library.bugs());
    for (const CaptureSummary &member : group) {
        if (!controller)
            co_return std::nullopt;
        if (!controller->m_runningFilings.contains(member.id))
            continue;
        // Also a later capture whose filing started first: else two captures
        // of one problem filed together, the later one first, would make two
        // issues. Waiting only for filings that started earlier (or, for
        // captures filed from nowhere else, for earlier captures) never
        // forms a cycle.
        const qsizetype own = controller->m_filingStarts.indexOf(id);
        const qsizetype theirs = controller->m_filingStarts.indexOf(member.id);
        const bool startedFirst = own >= 0 ? theirs < own : isEarlier(member, *capture);
        if (!startedFirst)
            continue;
        QFuture<IssueLink> running = controller->m_runningFilings.value(member.id);
        try {
            const IssueLink ignored = co_await running;
            Q_UNUSED(ignored);
        } catch (...) {
            // Its failure is its own; this capture then files by itself.
        }
    }
    if (!controller)
        co_return std::nullopt;

    CaptureLibrary &library = controller->m_library;
    auto current = library.bug(id);
    if (!current)
        co_return std::nullopt;
    const auto found = CaptureSummary::duplicateIssueLink(id, library.bugs(), tracker);
    if (!found)
        co_return std::nullopt;
    const IssueLink &link = found->first;
    const CaptureSummary &earlier = found->second;
    const bool holdsIt = std::any_of(current->issues.cbegin(), current->issues.cend(),
                                     [&link](const IssueLink &own) { return own.url == link.url; });
    if (!holdsIt) {
        IssueLink copy = link;
        copy.id = QUuid::createUuid();
        copy.createdAt = controller->m_clock.now();
        current->issues.append(copy);
        library.updateBug(*current);
    }
    AppLog::app().info(QStringLiteral("Bug #%1 repeats #%2: linked to %3 instead of filing again"),
                       current->number, earlier.number, link.identifier);

    controller->showToast(Toasts(controller->m_settings.toastPosition())
                              .notice(QStringLiteral("Already filed as ") + link.identifier,
                                      QStringLiteral("Bug #%1 is the same problem as #%2, so it "
                                                     "was linked, not filed twice")
                                          .arg(current->number)
                                          .arg(earlier.number),
                                      QStringLiteral("link"), hexColor(u"0A84FF"), 4));
    co_return link;
}

// --- Tracker connections

void FilingController::setTrackerCredentials(std::shared_ptr<const TrackerCredentialStore> store)
{
    m_trackerCredentials = std::move(store);
    m_keyring.setTrackerCredentials(trackerCredentialStore());
}

std::shared_ptr<const TrackerCredentialStore> FilingController::trackerCredentialStore() const
{
    if (m_trackerCredentials)
        return m_trackerCredentials;
    return std::make_shared<const TrackerCredentialStore>();
}

bool FilingController::isTrackerConnected(IssueProvider tracker) const
{
    return m_keyring.isConnected(tracker);
}

void FilingController::watchConnections(QObject *context, std::function<void()> changed)
{
    connect(&m_keyring, &KeyringSnapshot::changed, context, std::move(changed));
}

std::optional<IssueProvider>
FilingController::connectedTracker(const std::optional<Project> &project) const
{
    if (project && project->issueProvider && isTrackerConnected(*project->issueProvider))
        return project->issueProvider;
    if (isTrackerConnected(IssueProvider::github))
        return IssueProvider::github;
    return std::nullopt;
}

QString FilingController::trackerStatusText(IssueProvider tracker,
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
    return QStringLiteral("Connected · choose a ") + containerWord(tracker);
}

QCoro::Task<std::shared_ptr<TrackerClient>> FilingController::makeTracker(IssueProvider tracker)
{
    const std::shared_ptr<const TrackerCredentialStore> store = trackerCredentialStore();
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

void FilingController::disconnectTracker(IssueProvider tracker,
                                         std::function<void(std::optional<QString>)> landed)
{
    const std::shared_ptr<const TrackerCredentialStore> store = trackerCredentialStore();
    m_keyringQueue.write(
        [tracker, store] {
            switch (tracker) {
            case IssueProvider::github:
                // Straight to the store: KeychainStore::remove reports no refusal.
                try {
                    KeychainStore::secretStore()->remove(
                        KeychainStore::service(),
                        KeychainStore::accountName(KeychainStore::Key::githubToken));
                } catch (const platform::SecretStoreError &) {
                    KeychainStore::noteWritten();
                    throw;
                }
                KeychainStore::noteWritten();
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
        },
        [this, tracker, landed = std::move(landed)](std::optional<QString> kept) {
            if (!kept)
                forgetTracker(tracker);
            else
                AppLog::app().error(QStringLiteral("Disconnecting %1 left its secret stored: %2"),
                                    toText(tracker), *kept);
            if (landed)
                landed(kept);
        });
}

void FilingController::forgetTracker(IssueProvider tracker)
{
    const QString name = toText(tracker);
    m_settings.changeIssueTrackerDefaults(
        [&name](IssueTrackerDefaults &defaults) { defaults.remove(name); });

    // A copy: each edit changes the library's list of projects under the loop.
    const QList<Project> projects = m_library.projects();
    for (const Project &listed : projects) {
        if (listed.issueProvider != tracker && !listed.trackerDefaults.contains(name))
            continue;
        m_library.editProject(listed.id, [&](Project &project) {
            if (project.issueProvider == tracker)
                project.issueProvider.reset();
            project.trackerDefaults.remove(name);
        });
    }
    AppLog::app().info(QStringLiteral("Disconnected %1"), name);
}

QString FilingController::redactedFailure(const QString &text) const
{
    return m_keyring.redact(text);
}

} // namespace tollix
