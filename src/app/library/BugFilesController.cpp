#include "app/library/BugFilesController.h"

#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"
#include "app/library/IssueLinkRecorder.h"
#include "app/problems/ProblemsController.h"
#include "model/AppLog.h"
#include "model/CaptureEvidence.h"
#include "platform/files/FolderDescriptor.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "trackers/bundle/BugBundle.h"
#include "trackers/github/GitHubIssueTracker.h"
#include "trackers/github/IssueTrackerError.h"
#include "trackers/markdown/IssueMarkdown.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QtConcurrent>

#include <cmath>

namespace tollix {

namespace {

IssueTrackerError bugNotFound()
{
    return IssueTrackerError::notConfigured(QStringLiteral("Bug not found"));
}

IssueTrackerError stoppedByQuit()
{
    return IssueTrackerError::notConfigured(
        QStringLiteral("Tollix quit before the capture's events were read."));
}

} // namespace

BugFilesController::BugFilesController(CaptureLibrary &library, ProblemsController &problems,
                                       CaptureEventsController &captureEvents,
                                       const LibraryStore &store, AppSettings &settings,
                                       std::function<void(const QString &path)> revealFile,
                                       QObject *parent)
    : QObject(parent), m_library(library), m_problems(problems), m_captureEvents(captureEvents),
      m_store(store), m_settings(settings), m_revealFile(std::move(revealFile))
{}

std::optional<QString> BugFilesController::captureFolder(const BugCapture &capture) const
{
    const auto owner = m_library.session(capture.sessionID);
    if (!owner)
        return std::nullopt;
    return m_store.bugFolderPath(capture, *owner);
}

std::optional<QString> BugFilesController::bugFileURL(const BugCapture &capture,
                                                      const std::optional<QString> &fileName) const
{
    if (!fileName)
        return std::nullopt;
    const auto place = captureFolder(capture);
    if (!place)
        return std::nullopt;
    return *place + QLatin1Char('/') + *fileName;
}

std::optional<QString> BugFilesController::voiceNoteURL(const BugCapture &capture) const
{
    return bugFileURL(capture, capture.voiceNoteFileName);
}

std::optional<QString> BugFilesController::evidenceClipURL(const BugCapture &capture) const
{
    return bugFileURL(capture, capture.evidenceClipFileName);
}

std::optional<QString> BugFilesController::evidenceImageURL(const BugCapture &capture) const
{
    return bugFileURL(capture, capture.evidenceImageFileName);
}

void BugFilesController::removeFile(const std::optional<QString> &fileName, const QString &folder)
{
    // Only a plain name inside the folder: a stored name never reaches
    // outside the capture's folder.
    if (!fileName || fileName->isEmpty() || fileName->contains(QLatin1Char('/')) ||
        *fileName == QStringLiteral(".") || *fileName == QStringLiteral(".."))
        return;
    static_cast<void>(
        platform::FolderDescriptor::removePath(folder + QLatin1Char('/') + *fileName));
}

void BugFilesController::deleteVoiceNote(const QUuid &id)
{
    auto capture = m_library.bug(id);
    if (!capture || !m_library.session(capture->sessionID))
        return;
    if (const auto place = captureFolder(*capture))
        removeFile(capture->voiceNoteFileName, *place);
    capture->voiceNoteFileName.reset();
    capture->voiceTranscript.reset();
    m_library.updateBug(*capture);
}

void BugFilesController::setTrim(const QUuid &id, double start, double end)
{
    auto capture = m_library.bug(id);
    if (!capture || !capture->clip)
        return;
    const double duration = capture->clip->durationSeconds;
    double from = std::isnan(start) || start < 0 ? 0.0 : start;
    from = std::min(from, duration);
    double to = std::isnan(end) || end < from + 0.5 ? from + 0.5 : end;
    to = std::min(to, duration);
    capture->trimStart = from;
    capture->trimEnd = to;
    m_library.updateBug(*capture);
}

QStringList BugFilesController::issueLabels(const QString &text)
{
    QStringList labels;
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Whitespace around a label goes; line breaks stay part of it.
        qsizetype first = 0;
        qsizetype last = piece.size();
        const auto blank = [](QChar c) {
            return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r') &&
                   c != QChar(0x2028) && c != QChar(0x2029) && c != QChar(0x0B) &&
                   c != QChar(0x0C) && c != QChar(0x85);
        };
        while (first < last && blank(piece[first]))
            ++first;
        while (last > first && blank(piece[last - 1]))
            --last;
        if (last > first)
            labels.append(piece.mid(first, last - first));
    }
    return labels;
}

QCoro::Task<IssueLink> BugFilesController::fileGitHubIssue(QUuid id)
{
    const auto capture = m_library.bug(id);
    if (!capture)
        throw bugNotFound();
    std::optional<Project> project;
    if (const auto owner = m_library.session(capture->sessionID))
        project = m_library.projectForSession(*owner);
    std::optional<QString> repository;
    if (project)
        repository = project->issueRepository;
    QPointer<BugFilesController> self(this);
    const std::optional<QString> token = co_await GitHubIssueTracker::storedTokenAway();
    if (!self)
        throw stoppedByQuit();
    const GitHubIssueTracker tracker = GitHubIssueTracker::make(m_settings, repository, token);
    const QString labelText =
        project && project->issueLabels ? *project->issueLabels : m_settings.githubLabels();
    const QStringList labels = issueLabels(labelText);
    const QList<InputEvent> events = co_await m_captureEvents.eventsOf(*capture);
    if (!self)
        throw stoppedByQuit();
    const QList<InputEvent> kept =
        CaptureEvidence::filterEvents(events, capture->evidence, capture->attachedErrorKeys);
    const IssueMarkdown::TrackerBody issue = IssueMarkdown::trackerBody(*capture, kept, labels);

    const QString title = issue.title;
    const QString body = issue.body;
    const QStringList issueLabelList = issue.labels;
    const IssueLinkRecorder recorder(m_library, id);
    const IssueLink link = co_await tracker.createIssue(title, body, issueLabelList);
    recorder.record(link);
    if (!self)
        co_return link;
    m_problems.clearProblem(FixableProblem::Key::github);
    co_return link;
}

QCoro::Task<QString> BugFilesController::exportBugBundle(QUuid id, QString destination)
{
    const auto capture = m_library.bug(id);
    if (!capture)
        throw bugNotFound();
    const auto owner = m_library.session(capture->sessionID);
    if (!owner)
        throw bugNotFound();
    QPointer<BugFilesController> self(this);
    const QList<InputEvent> captureEvents = co_await m_captureEvents.eventsOf(*capture);
    if (!self)
        throw stoppedByQuit();
    if (!m_library.bugInPlace(id))
        throw bugNotFound();
    const BugCapture exported = *capture;
    const Session exportedSession = *owner;
    const LibraryStore *store = &m_store;
    QFuture<QString> running =
        QtConcurrent::run([exported, exportedSession, store, captureEvents, destination] {
            return BugBundle::exportBundle(exported, exportedSession, *store, captureEvents,
                                           destination);
        });
    const QString bundle = co_await running;
    co_return bundle;
}

void BugFilesController::revealInFinder(const QUuid &id)
{
    const auto capture = m_library.bug(id);
    if (!capture)
        return;
    std::optional<QString> target;
    if (const auto owner = m_library.session(capture->sessionID); owner && capture->clip)
        target = m_store.clipURL(*capture, *owner);
    if (!target)
        target = captureFolder(*capture);
    if (!target)
        return;
    if (m_revealFile)
        m_revealFile(*target);
}

} // namespace tollix
