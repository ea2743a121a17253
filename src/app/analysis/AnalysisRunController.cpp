#include "app/analysis/AnalysisRunController.h"

#include "ai/AIAnalysisResult.h"
#include "ai/AIProvider.h"
#include "ai/BugAnalysisContext.h"
#include "ai/DuplicateTitles.h"
#include "app/Toasts.h"
#include "app/analysis/AnalysisProviders.h"
#include "app/filing/FilingController.h"
#include "app/filing/KeyringSnapshot.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"
#include "app/problems/ProblemsController.h"
#include "capture/ExportedClip.h"
#include "model/AppLog.h"
#include "model/BugWindowTrim.h"
#include "model/CancellationError.h"
#include "model/CaptureEvidence.h"
#include "model/HexColor.h"
#include "model/JsonCoding.h"
#include "model/KnownReport.h"
#include "model/TimestampNote.h"
#include "platform/clock/Clock.h"
#include "platform/files/FolderDescriptor.h"
#include "platform/files/GuardedRoots.h"
#include "platform/media/FrameGrabber.h"
#include "storage/AppSettings.h"
#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtConcurrent>

#include <QCoro/QCoroFuture>

#include <exception>
#include <stdexcept>

namespace tollix {

namespace {

// Reports of earlier captures offered to the provider for duplicate hints.
constexpr qsizetype knownReportLimit = 25;

const QString voiceNoteLead = QStringLiteral("Voice note (transcribed): ");
const QString sweepNote = QStringLiteral(
    "SWEEP MODE: nobody marked a specific bug \u2013 review the ENTIRE clip for any visible "
    "defect, error, console/network failure, broken layout or suspicious behavior the tester "
    "may have missed. If you find one, report the clearest one (mention others in "
    "uncertainty_notes). If you find nothing wrong, set title to \"No bug found in this "
    "segment\", confidence to 0, and say what you checked in the summary.");
const QString browserNote = QStringLiteral(
    "Note: this capture was triggered AUTOMATICALLY because the browser reported an error near "
    "the mark \u2013 there was no human keypress. Locate the error in the timeline and treat it "
    "as the bug.");
const QString spokenNote = QStringLiteral(
    "SPOKEN CAPTURE: the tester said the text above ALOUD while testing \u2013 it was captured "
    "automatically, with no button press. Decide whether it describes a bug, an improvement, or "
    "a feature, and analyze the recording for it. If neither the words nor the video show "
    "anything actionable, set the title to \"Nothing to report\", report_type to bug, and "
    "confidence to 0.");

void appendBlock(QString &text, const QString &block)
{
    if (!text.isEmpty())
        text += QStringLiteral("\n\n");
    text += block;
}

// Why a queued capture cannot be analysed at all.
QString unanalysableReason(bool hasSession, bool hasClip)
{
    if (!hasSession)
        return QStringLiteral("Its recording session is missing from the library, so it can't "
                              "be analyzed.");
    if (!hasClip)
        return QStringLiteral("It has no recording, so it can't be analyzed.");
    return QStringLiteral("Its recording can't be found in the library, so it can't be "
                          "analyzed.");
}

const QString agentProviderID = QStringLiteral("agent");
// Confidence at or below which a "nothing found" title counts.
constexpr double nothingConfidence = 0.05;

QCoro::Task<void> makeEvidenceTask(QPointer<AnalysisRunController> controller, QUuid id)
{
    if (!controller)
        co_return;
    co_await controller->makeEvidence(id);
}

QCoro::Task<void> fanOutTask(QPointer<AnalysisRunController> controller, QUuid id,
                             QList<BugReport> items)
{
    if (!controller)
        co_return;
    co_await controller->fanOutAdditionalItems(id, items);
}

// Removes the item of that plain name inside folder; a failure is ignored. A
// stored name never reaches outside the capture's folder.
void removeFile(const std::optional<QString> &fileName, const QString &folder)
{
    if (!fileName || !LibraryStore::isPlainName(*fileName))
        return;
    static_cast<void>(
        platform::FolderDescriptor::removePath(folder + QLatin1Char('/') + *fileName));
}

bool autoFilingOn(const std::optional<Project> &project, const AppSettings &settings)
{
    if (project && project->autoCreateIssues)
        return *project->autoCreateIssues;
    return settings.githubAutoCreate();
}

BugReport withResolvedDuplicate(BugReport report, const QString &answeredKey,
                                const QList<KnownReport> &known)
{
    report.duplicateOf = KnownReport::captureIDForKey(answeredKey, known);
    return report;
}

const QString evidenceClipName = QStringLiteral("evidence.mp4");
const QString evidenceImageName = QStringLiteral("evidence.jpg");
// The evidence clip widens the bug window by this much on each side.
constexpr double clipMargin = 1.0;
constexpr double shortestClip = 0.8;
// A clip that would keep more than the whole clip less this is no evidence.
constexpr double leastCut = 0.1;
constexpr int largestImageSide = 2000;
constexpr double frameTolerance = 0.5;
constexpr double jpegQuality = 0.8;

std::optional<double> clipSeconds(const QString &text)
{
    TimestampNote note;
    note.time = text;
    return note.seconds();
}

// Writes the frame near time as a JPEG; the failure's text, or nothing.
std::optional<QString> writeStill(const QString &clip, double time, double duration,
                                  const QString &output)
{
    const double at = std::max(std::min(std::max(time, 0.0), duration - leastCut), 0.0);
    platform::FrameGrabber grabber(clip, QSize(largestImageSide, largestImageSide), frameTolerance);
    const std::optional<QImage> image = grabber.imageAt(at);
    if (!image)
        return grabber.errorText().isEmpty()
                   ? QStringLiteral("No frame of the recording near that time")
                   : grabber.errorText();
    const std::optional<QByteArray> jpeg = ExportedClip::jpegData(*image, jpegQuality);
    if (!jpeg)
        return QStringLiteral("Could not encode thumbnail");
    QString error;
    if (!LibraryStore::writeAtomically(output, *jpeg, &error))
        return error;
    return std::nullopt;
}

// Further problems of one report that become captures of their own.
constexpr qsizetype splitItemLimit = 5;

// The parent's clip at destination: a hard link, or a copy where the library
// spans file systems. Throws std::runtime_error when neither works.
void shareClip(const QString &source, const QString &destination)
{
    QString reason;
    if (!platform::GuardedRoots::copyFile(source, destination, true, &reason))
        throw std::runtime_error(
            QStringLiteral("Could not link or copy the recording (%1)").arg(reason).toStdString());
}

bool workedOn(const CaptureSummary &capture)
{
    const bool claimed = capture.handoff && capture.handoff->state != HandoffInfo::State::pending;
    return capture.reportEditedByUser || claimed || !capture.issues.isEmpty();
}

} // namespace

AnalysisRunController::AnalysisRunController(CaptureLibrary &library, ProblemsController &problems,
                                             CaptureEventsController &captureEvents,
                                             FilingController &filing, AppSettings &settings,
                                             AnalysisProviders *providers,
                                             const platform::Clock &clock, ToastSink *toasts,
                                             QObject *parent)
    : QObject(parent), m_library(library), m_problems(problems), m_captureEvents(captureEvents),
      m_filing(filing), m_settings(settings), m_providers(providers), m_clock(clock),
      m_toasts(toasts)
{}

AnalysisRunController::~AnalysisRunController() = default;

std::shared_ptr<const AIProvider> AnalysisRunController::makeProvider() const
{
    // Whether a key is stored comes from the keyring as last read; the
    // provider reads the key itself at each request, away from here.
    return m_providers ? m_providers->makeProvider(m_settings, m_filing.keyring().contents().stored)
                       : nullptr;
}

bool AnalysisRunController::trimMatchesBugWindow(const BugCapture &capture)
{
    if (!capture.clip || !capture.trimStart || !capture.trimEnd || !capture.report ||
        !capture.report->bugWindow)
        return false;
    const auto trim =
        BugWindowTrim::around(*capture.report->bugWindow, capture.clip->durationSeconds);
    return trim && trim->matches(*capture.trimStart, *capture.trimEnd);
}

void AnalysisRunController::showToast(const Toast &toast)
{
    if (m_toasts)
        m_toasts->show(toast);
}

QCoro::Task<void> AnalysisRunController::fileIssue(QPointer<AnalysisRunController> controller,
                                                   QUuid id, bool handOff)
{
    if (!controller)
        co_return;
    std::exception_ptr failure;
    try {
        const IssueLink filed = co_await controller->m_filing.fileIssue(id);
        Q_UNUSED(filed);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!controller)
        co_return;
    if (failure) {
        controller->m_filing.reportIssueFilingFailure(id,
                                                      FilingController::filingFailureText(failure));
        co_return;
    }
    if (handOff)
        emit controller->handoffRequested(id);
}

QString AnalysisRunController::analysisComment(const BugCapture &capture)
{
    QString text = capture.comment;
    if (capture.voiceTranscript && !capture.voiceTranscript->isEmpty())
        appendBlock(text, voiceNoteLead + *capture.voiceTranscript);
    if (capture.sweep.value_or(false)) {
        appendBlock(text, sweepNote);
    } else if (capture.autoTriggered.value_or(false)) {
        if (capture.comment.isEmpty() && !capture.parentID)
            appendBlock(text, browserNote);
        else if (!capture.spokenStart)
            appendBlock(text, spokenNote);
    }
    return text;
}

QCoro::Task<void> AnalysisRunController::runAnalysis(QUuid id, CancellationToken cancellation)
{
    const auto capture = m_library.bug(id);
    if (!capture)
        co_return;
    const auto owner = m_library.session(capture->sessionID);
    std::optional<QString> clipPath;
    std::optional<QString> folder;
    if (owner && capture->clip) {
        clipPath = m_library.store().clipURL(*capture, *owner);
        folder = m_library.store().bugFolderPath(*capture, *owner);
    }
    if (!clipPath || !folder) {
        // Left queued it would never run, and nobody would learn why.
        const QString reason = unanalysableReason(owner.has_value(), capture->clip.has_value());
        AppLog::ai().error(QStringLiteral("Analysis of bug #%1 not started: %2"), capture->number,
                           reason);
        m_library.setBugStatus(id, BugStatus::failed(reason));
        co_return;
    }

    std::shared_ptr<const AIProvider> provider = makeProvider();
    if (!provider) {
        BugCapture waiting = *capture;
        waiting.status = BugStatus::waitingForProvider();
        m_library.updateBug(waiting);
        co_return;
    }

    BugCapture analysing = *capture;
    analysing.status = BugStatus::analyzing();
    AnalysisInfo info;
    info.providerID = provider->id();
    info.model = provider->modelLabel();
    info.startedAt = m_clock.now();
    info.progressMessage = QStringLiteral("Starting…");
    analysing.analysis = info;
    m_library.updateBug(analysing);

    QPointer<AnalysisRunController> self(this);
    const QList<InputEvent> heldEvents = co_await m_captureEvents.eventsOf(analysing);
    if (!self || !m_library.bugInPlace(id))
        co_return;

    BugAnalysisContext context;
    context.bugID = analysing.id;
    context.bugNumber = analysing.number;
    context.clipURL = QUrl::fromLocalFile(*clipPath);
    context.clipDuration = analysing.clip->durationSeconds;
    context.markOffset = analysing.clip->markOffset;
    context.framesFolder = QUrl::fromLocalFile(*folder + QStringLiteral("/frames"));
    context.annotationsFolder = QUrl::fromLocalFile(*folder + QStringLiteral("/annotations"));
    context.libraryRoot = m_library.store().root();
    context.events =
        CaptureEvidence::filterEvents(heldEvents, analysing.evidence, analysing.attachedErrorKeys);
    context.environment = analysing.environment;
    context.comment = analysisComment(analysing);
    context.annotations = analysing.annotations;
    context.maxFrames = m_settings.maxFrames();
    context.frameMaxWidth = m_settings.frameMaxWidth();
    context.includeTimeline = m_settings.includeEventTimelineInPrompt();
    context.spokenStart = analysing.spokenStart;
    const QList<KnownReport> knownReports =
        KnownReport::make(m_filing.knownReportCaptures(analysing, knownReportLimit));
    context.knownReports = knownReports;

    ProgressCallback progress = [self, id](const QString &text) {
        // Called from any thread; the model is only touched on its own.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, id, text] {
                if (self)
                    self->applyAnalysisProgress(id, text);
            },
            Qt::QueuedConnection);
    };

    std::optional<BugAnalysisContext::RunResult> outcome;
    QString failure;
    bool cancelled = false;
    try {
        BugAnalysisContext::RunResult answered =
            co_await BugAnalysisContext::prepareRequest(context, provider, progress, cancellation);
        outcome = std::move(answered);
    } catch (const CancellationError &error) {
        cancelled = true;
        failure = error.description();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("The analysis failed for an unknown reason.");
    }
    if (!self)
        co_return;
    if (outcome) {
        applyAnalysisResult(id, outcome->result, outcome->frameCount, *folder, knownReports,
                            *provider);
    } else if (!m_library.bugInPlace(id)) {
        // The capture was deleted while it ran: frames written since go too.
        static_cast<void>(platform::FolderDescriptor::removePath(*folder));
        AppLog::ai().info(QStringLiteral("Analysis of a deleted capture stopped"));
    } else if (cancelled && m_keepCancelledRunsResumable) {
        AppLog::ai().info(QStringLiteral("Analysis of bug #%1 stopped for quitting; it runs "
                                         "again at the next start"),
                          capture->number);
    } else {
        handleAnalysisFailure(id, failure, cancelled, *provider);
    }
}

void AnalysisRunController::applyAnalysisProgress(const QUuid &id, const QString &text)
{
    m_library.setAnalysisProgress(id, text);
}

bool AnalysisRunController::isNothingToReport(const BugReport &report)
{
    if (report.confidence > nothingConfidence)
        return false;
    const QString title = report.title.trimmed().toLower();
    if (title.isEmpty())
        return false;
    return title.contains(u"nothing to report") || title.contains(u"no bug") ||
           title.contains(u"no issue") || title.contains(u"nothing found") || title == u"none";
}

void AnalysisRunController::applyAnalysisResult(const QUuid &id, const AIAnalysisResult &result,
                                                qint64 frameCount, const QString &folder,
                                                const QList<KnownReport> &knownReports,
                                                const AIProvider &provider)
{
    auto capture = m_library.bug(id);
    if (!capture) {
        // The run wrote frames into the folder of a capture deleted meanwhile.
        static_cast<void>(platform::FolderDescriptor::removePath(folder));
        AppLog::ai().info(
            QStringLiteral("Analysis finished for a deleted capture — discarded its folder"));
        return;
    }

    const std::optional<BugReport> previous = capture->report;
    const bool edited = capture->reportEditedByUser;
    BugReport stored = edited ? BugReport::merged(previous, result.report) : result.report;
    stored.duplicateOf = KnownReport::captureIDForKey(result.report.duplicateOf, knownReports);

    QList<BugReport> kept;
    for (const BugReport &item : result.report.additionalItems.value_or(QList<BugReport>{})) {
        if (item.title.isEmpty() || item.outcome == ReportOutcome::noIssue)
            continue;
        kept.append(withResolvedDuplicate(item, item.duplicateOf, knownReports));
    }
    stored.additionalItems.reset();
    capture->report = stored;

    const bool autoTriggered = capture->autoTriggered.value_or(false);
    if (autoTriggered && !previous && !edited && kept.isEmpty() &&
        isNothingToReport(result.report)) {
        AppLog::ai().info(QStringLiteral("Hiding auto-capture #%1: AI found nothing actionable"),
                          capture->number);
        capture->report->outcome = ReportOutcome::noIssue;
        capture->status = BugStatus::analyzed();
        if (capture->analysis) {
            capture->analysis->finishedAt = m_clock.now();
            capture->analysis->frameCount = frameCount;
            capture->analysis->progressMessage.reset();
            capture->analysis->error.reset();
        }
        m_library.updateBug(*capture);
        if (!capture->comment.isEmpty()) {
            showToast(Toasts(m_settings.toastPosition())
                          .notice(QStringLiteral("Nothing to capture there"),
                                  QStringLiteral("What you said didn't point to a bug or feature"),
                                  QStringLiteral("text.bubble"), hexColor(u"8E8E93"), 1.8));
        }
        return;
    }

    capture->status = BugStatus::analyzed();
    if (capture->analysis) {
        capture->analysis->finishedAt = m_clock.now();
        capture->analysis->frameCount = frameCount;
        capture->analysis->inputTokens = result.inputTokens;
        capture->analysis->outputTokens = result.outputTokens;
        capture->analysis->progressMessage.reset();
        capture->analysis->error.reset();
    }
    m_library.updateBug(*capture);

    const ProblemsController::ProblemMap &problems = m_problems.problems();
    const auto problem = problems.constFind(FixableProblem::Key::aiProvider);
    if (problem != problems.constEnd() && problem->isAgentFailure())
        m_problems.clearProblem(FixableProblem::Key::aiProvider);
    if (provider.id() == agentProviderID) {
        emit agentStatusReported(
            AgentStatus::ok(provider.modelLabel() + QStringLiteral(" answered.")), true);
    }

    trimToBugWindow(id);
    AppLog::ai().info(QStringLiteral("Bug #%1 analyzed: %2"), capture->number, result.report.title);

    QPointer<AnalysisRunController> self(this);
    makeEvidenceTask(self, id);
    if (!kept.isEmpty())
        fanOutTask(self, id, kept);
    else if (previous)
        pruneSplitItems(id);

    if (stored.outcome != ReportOutcome::confirmed)
        return;
    const BugCapture current = m_library.bug(id).value_or(*capture);
    const bool filed = !current.issues.isEmpty();
    if (!current.action) {
        if (!filed && autoFilingOn(m_library.projectOf(current.sessionID), m_settings))
            fileIssue(self, id, false);
        return;
    }
    switch (*current.action) {
    case CaptureAction::saveForLater:
        return;
    case CaptureAction::fix:
        emit handoffRequested(id);
        return;
    case CaptureAction::issue:
        if (current.issueThenFix.value_or(false)) {
            if (filed)
                emit handoffRequested(id);
            else
                fileIssue(self, id, true);
        } else if (!filed) {
            fileIssue(self, id, false);
        }
        return;
    }
}

void AnalysisRunController::handleAnalysisFailure(const QUuid &id, const QString &description,
                                                  bool cancelled, const AIProvider &provider)
{
    const QString message = m_filing.redactedFailure(description);
    AppLog::ai().error(QStringLiteral("Analysis failed: %1"), message);
    m_library.setBugStatus(id, BugStatus::failed(message));
    if (provider.id() != agentProviderID || cancelled)
        return;

    emit agentStatusReported(AgentStatus::failed(message), false);
    std::optional<QUuid> projectID;
    if (const auto capture = m_library.bug(id)) {
        if (const auto project = m_library.projectOf(capture->sessionID))
            projectID = project->id;
    }
    FixableProblem problem;
    problem.key = FixableProblem::Key::aiProvider;
    problem.title = provider.displayName() + QStringLiteral(" can't analyze captures right now");
    problem.message =
        message +
        QStringLiteral(" Captures are still saved; fix it under AI analysis, then Re-analyze.");
    problem.place = FixableProblem::ProjectPlace{ProjectSection::analysis, projectID};
    problem.chip = FixableProblem::agentFailureChip;
    problem.symbol = QStringLiteral("terminal");
    m_problems.reportProblem(problem, false, 10);
}

QCoro::Task<void> AnalysisRunController::makeEvidence(QUuid id)
{
    const auto capture = m_library.bug(id);
    if (!capture || !capture->clip || !capture->report)
        co_return;
    const auto owner = m_library.session(capture->sessionID);
    if (!owner)
        co_return;
    const std::optional<QString> clip = m_library.store().clipURL(*capture, *owner);
    const std::optional<QString> found = m_library.store().bugFolderPath(*capture, *owner);
    if (!clip || !found)
        co_return;
    const QString folder = *found;
    const EvidenceChoice choice = capture->report->evidence;
    const std::optional<BugWindow> window = capture->report->bugWindow;
    const QString screenshotTime = capture->report->screenshotTime;
    const double duration = capture->clip->durationSeconds;
    const double markOffset = capture->clip->markOffset;
    QPointer<AnalysisRunController> self(this);

    bool clipMade = false;
    if (choice != EvidenceChoice::screenshot && window) {
        const auto start = clipSeconds(window->start);
        const auto end = clipSeconds(window->end);
        if (start && end) {
            const double from = std::max(*start - clipMargin, 0.0);
            const double to = std::min(*end + clipMargin, duration);
            if (to - from >= shortestClip && to - from <= duration - leastCut) {
                const QString output = folder + u'/' + evidenceClipName;
                try {
                    QFuture<void> trimmed = ExportedClip::trim(*clip, from, to, output);
                    co_await trimmed;
                    clipMade = true;
                } catch (const std::exception &error) {
                    AppLog::ai().error(QStringLiteral("Evidence trim failed: %1"),
                                       QString::fromUtf8(error.what()));
                }
            }
        }
    }

    bool imageMade = false;
    if (choice != EvidenceChoice::video) {
        std::optional<double> time = clipSeconds(screenshotTime);
        if (!time && window)
            time = clipSeconds(window->end);
        const double at = time.value_or(markOffset);
        const QString source = *clip;
        const QString output = folder + u'/' + evidenceImageName;
        QFuture<std::optional<QString>> still = QtConcurrent::run(
            [source, at, duration, output] { return writeStill(source, at, duration, output); });
        const std::optional<QString> failure = co_await still;
        if (failure)
            AppLog::ai().error(QStringLiteral("Evidence screenshot failed: %1"), *failure);
        imageMade = !failure;
    }

    if (!self)
        co_return;
    auto current = self->m_library.bug(id);
    if (!current)
        co_return;
    if (choice != EvidenceChoice::screenshot && clipMade) {
        if (current->evidenceClipFileName != evidenceClipName)
            removeFile(current->evidenceClipFileName, folder);
        current->evidenceClipFileName = evidenceClipName;
    }
    if (choice == EvidenceChoice::video) {
        removeFile(current->evidenceImageFileName, folder);
        current->evidenceImageFileName.reset();
    }
    if (choice == EvidenceChoice::screenshot) {
        removeFile(current->evidenceClipFileName, folder);
        current->evidenceClipFileName.reset();
    }
    if (imageMade) {
        if (current->evidenceImageFileName != evidenceImageName)
            removeFile(current->evidenceImageFileName, folder);
        current->evidenceImageFileName = evidenceImageName;
    }
    self->m_library.updateBug(*current);
}

void AnalysisRunController::trimToBugWindow(const QUuid &id)
{
    auto capture = m_library.bug(id);
    if (!capture || !capture->clip || capture->trimStart || !capture->report ||
        !capture->report->bugWindow)
        return;
    const double duration = capture->clip->durationSeconds;
    const auto trim = BugWindowTrim::around(*capture->report->bugWindow, duration);
    if (!trim || !trim->isWorthApplying(duration))
        return;
    capture->trimStart = trim->start;
    capture->trimEnd = trim->end;
    m_library.updateBug(*capture);
}

void AnalysisRunController::pruneSplitItems(const QUuid &parentID)
{
    // Chosen first and deleted after: holding on to the library's list
    // while deleting would copy every capture in it.
    QList<QUuid> pruned;
    for (const CaptureSummary &capture : m_library.bugs()) {
        if (capture.parentID != parentID)
            continue;
        if (workedOn(capture)) {
            AppLog::ai().info(
                QStringLiteral("Kept edited/claimed split item #%1 across re-analysis"),
                capture.number);
            continue;
        }
        pruned.append(capture.id);
    }
    for (const QUuid &id : std::as_const(pruned))
        m_library.deleteBug(id);
}

QCoro::Task<void> AnalysisRunController::fanOutAdditionalItems(QUuid parentID,
                                                               QList<BugReport> items)
{
    const auto parent = m_library.bug(parentID);
    if (!parent)
        co_return;
    const auto owner = m_library.session(parent->sessionID);
    if (!owner || !parent->clip)
        co_return;
    const std::optional<QString> clip = m_library.store().clipURL(*parent, *owner);
    const std::optional<QString> parentFolder = m_library.store().bugFolderPath(*parent, *owner);
    if (!clip || !parentFolder)
        co_return;
    const Session session = *owner;
    QPointer<AnalysisRunController> self(this);
    const QList<InputEvent> parentEvents = co_await m_captureEvents.eventsOf(*parent);
    if (!self || !m_library.bugInPlace(parentID))
        co_return;

    pruneSplitItems(parentID);

    QStringList knownTitles;
    for (const CaptureSummary &capture : m_library.bugs()) {
        if (capture.sessionID == session.id && capture.report && !capture.report->title.isEmpty())
            knownTitles.append(capture.report->title);
    }

    const QList<BugReport> taken = items.mid(0, splitItemLimit);
    for (const BugReport &item : taken) {
        if (!self)
            co_return;
        if (const auto same = DuplicateTitles::firstSimilar(item.title, knownTitles)) {
            AppLog::ai().info(QStringLiteral("Skipped extra item from clip #%1: '%2' duplicates "
                                             "'%3'"),
                              parent->number, item.title, *same);
            continue;
        }
        knownTitles.append(item.title);

        qint64 highest = 0;
        for (const CaptureSummary &capture : self->m_library.bugs()) {
            if (capture.sessionID == session.id)
                highest = std::max(highest, capture.number);
        }
        BugCapture split;
        split.id = QUuid::createUuid();
        split.sessionID = session.id;
        split.number = highest + 1;
        split.createdAt = parent->createdAt;
        split.status = BugStatus::analyzed();
        split.folderName = QStringLiteral("bug-%1_%2")
                               .arg(split.number, 2, 10, QLatin1Char('0'))
                               .arg(json::uuidText(split.id).left(8));

        try {
            self->m_library.store().bugFolder(split, session);
            const std::optional<QString> folder =
                self->m_library.store().bugFolderPath(split, session);
            if (!folder)
                throw std::runtime_error("The split item's folder name is not usable");
            shareClip(*clip, *folder + QStringLiteral("/capture.mp4"));
            if (parent->thumbnailFileName && LibraryStore::isPlainName(*parent->thumbnailFileName))
                static_cast<void>(platform::GuardedRoots::copyFile(
                    *parentFolder + u'/' + *parent->thumbnailFileName,
                    *folder + u'/' + *parent->thumbnailFileName, false));
            self->m_library.store().saveEvents(parentEvents, split, session);
        } catch (const LibraryError &error) {
            AppLog::ai().error(QStringLiteral("Fan-out for item '%1' failed: %2"), item.title,
                               error.description());
            continue;
        } catch (const std::exception &error) {
            AppLog::ai().error(QStringLiteral("Fan-out for item '%1' failed: %2"), item.title,
                               QString::fromUtf8(error.what()));
            continue;
        }

        split.clip = parent->clip;
        split.clip->fileName = QStringLiteral("capture.mp4");
        split.thumbnailFileName = parent->thumbnailFileName;
        split.eventCount = parentEvents.size();
        split.environment = parent->environment;
        split.annotations = parent->annotations;
        split.autoTriggered = parent->autoTriggered;
        split.parentID = parent->id;
        split.report = item;
        split.report->additionalItems.reset();
        split.analysis = parent->analysis;
        if (split.analysis) {
            split.analysis->inputTokens.reset();
            split.analysis->outputTokens.reset();
        }

        // A failed write is the library problem: the item would be gone at
        // the next start.
        self->m_library.addBug(split);
        self->m_library.saveBug(split);
        self->trimToBugWindow(split.id);
        co_await self->makeEvidence(split.id);
        if (!self)
            co_return;
        AppLog::ai().info(QStringLiteral("Split out item #%1 from clip #%2: %3"), split.number,
                          parent->number, item.title);
    }
}

} // namespace tollix
