#include "app/AppModel.h"

#include "ai/BugAnalysisContext.h"
#include "app/FilingController.h"
#include "model/AppLog.h"
#include "model/CancellationError.h"
#include "model/CaptureEvidence.h"
#include "model/KnownReport.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <exception>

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

} // namespace

QString AppModel::analysisComment(const BugCapture &capture)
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

QCoro::Task<void> AppModel::runAnalysis(QUuid id, CancellationToken cancellation)
{
    const auto capture = bug(id);
    if (!capture)
        co_return;
    const auto owner = session(capture->sessionID);
    std::optional<QString> clipPath;
    std::optional<QString> folder;
    if (owner && capture->clip) {
        clipPath = m_store.clipURL(*capture, *owner);
        folder = m_store.bugFolderPath(*capture, *owner);
    }
    if (!clipPath || !folder) {
        // Left queued it would never run, and nobody would learn why.
        const QString reason = unanalysableReason(owner.has_value(), capture->clip.has_value());
        AppLog::ai().error(QStringLiteral("Analysis of bug #%1 not started: %2"), capture->number,
                           reason);
        setBugStatus(id, BugStatus::failed(reason));
        co_return;
    }

    std::shared_ptr<const AIProvider> provider = makeProvider();
    if (!provider) {
        BugCapture waiting = *capture;
        waiting.status = BugStatus::waitingForProvider();
        updateBug(waiting);
        co_return;
    }

    BugCapture analysing = *capture;
    analysing.status = BugStatus::analyzing();
    AnalysisInfo info;
    info.providerID = provider->id();
    info.model = provider->modelLabel();
    info.startedAt = now();
    info.progressMessage = QStringLiteral("Starting…");
    analysing.analysis = info;
    updateBug(analysing);

    BugAnalysisContext context;
    context.bugID = analysing.id;
    context.bugNumber = analysing.number;
    context.clipURL = QUrl::fromLocalFile(*clipPath);
    context.clipDuration = analysing.clip->durationSeconds;
    context.markOffset = analysing.clip->markOffset;
    context.framesFolder = QUrl::fromLocalFile(*folder + QStringLiteral("/frames"));
    context.annotationsFolder = QUrl::fromLocalFile(*folder + QStringLiteral("/annotations"));
    context.events = CaptureEvidence::filterEvents(events(analysing), analysing.evidence,
                                                   analysing.attachedErrorKeys);
    context.environment = analysing.environment;
    context.comment = analysisComment(analysing);
    context.annotations = analysing.annotations;
    context.maxFrames = m_settings.maxFrames();
    context.frameMaxWidth = m_settings.frameMaxWidth();
    context.includeTimeline = m_settings.includeEventTimelineInPrompt();
    context.spokenStart = analysing.spokenStart;
    const QList<KnownReport> knownReports =
        KnownReport::make(filing().knownReportCaptures(analysing, knownReportLimit));
    context.knownReports = knownReports;

    QPointer<AppModel> model(this);
    ProgressCallback progress = [model, id](const QString &text) {
        // Called from any thread; the model is only touched on its own.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [model, id, text] {
                if (model)
                    model->applyAnalysisProgress(id, text);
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
    if (!model)
        co_return;
    if (outcome)
        applyAnalysisResult(id, outcome->result, outcome->frameCount, *folder, knownReports,
                            *provider);
    else
        handleAnalysisFailure(id, failure, cancelled, *provider);
}

void AppModel::applyAnalysisProgress(const QUuid &id, const QString &text)
{
    for (BugCapture &stored : m_bugs) {
        if (stored.id != id)
            continue;
        if (stored.status.state() != BugStatus::State::analyzing)
            return;
        if (stored.analysis)
            stored.analysis->progressMessage = text;
        emit bugsChanged();
        return;
    }
}

} // namespace tollix
