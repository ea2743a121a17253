#include "app/AppModel.h"
#include "app/RecordingController.h"

#include "app/AnalysisController.h"
#include "app/AppWindows.h"
#include "app/BrowserCaptureController.h"
#include "app/MarkupOverlays.h"
#include "app/RecordingEngines.h"
#include "app/Toasts.h"
#include "capture/RecorderError.h"
#include "model/AppLog.h"
#include "model/EnvironmentInfo.h"
#include "model/HexColor.h"
#include "model/JsonCoding.h"
#include "model/TextCut.h"
#include "model/TimeFormat.h"
#include "storage/AppSettings.h"
#include "storage/LibraryError.h"
#include "storage/LibraryStore.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFileInfo>

namespace tollix {

namespace {

// Releases a clip's segment pins on every way out of the save.
class SegmentPins
{
public:
    SegmentPins(std::shared_ptr<SegmentStore> store, QList<QUuid> ids)
        : m_store(std::move(store)), m_ids(std::move(ids))
    {
        m_store->pin(m_ids);
    }
    ~SegmentPins() { m_store->unpin(m_ids); }
    SegmentPins(const SegmentPins &) = delete;
    SegmentPins &operator=(const SegmentPins &) = delete;

private:
    std::shared_ptr<SegmentStore> m_store;
    QList<QUuid> m_ids;
};

qint64 nextNumber(const QList<BugCapture> &bugs, const QUuid &sessionID)
{
    qint64 highest = 0;
    for (const BugCapture &capture : bugs) {
        if (capture.sessionID == sessionID)
            highest = std::max(highest, capture.number);
    }
    return highest + 1;
}

QString spokenLabel(const std::optional<SpeechIntent> &intent)
{
    if (intent == SpeechIntent::improvement)
        return QStringLiteral("Improvement");
    if (intent == SpeechIntent::feature)
        return QStringLiteral("Feature");
    return QStringLiteral("Bug");
}

QString spokenSymbol(const std::optional<SpeechIntent> &intent)
{
    if (!intent)
        return QStringLiteral("ladybug.fill");
    switch (*intent) {
    case SpeechIntent::bug:
        return QStringLiteral("ladybug.fill");
    case SpeechIntent::improvement:
        return QStringLiteral("wand.and.stars");
    case SpeechIntent::feature:
        return QStringLiteral("sparkles");
    case SpeechIntent::chatter:
        break;
    }
    return QStringLiteral("text.bubble");
}

} // namespace

void AppModel::markBug(const MarkRequest &request)
{
    if (m_recording->isFakeRecording()) {
        if (request.browserError || request.spoken || request.sweep)
            return;
        if (m_services.windows)
            m_services.windows->showQuickWindow(QUuid::createUuid(), 1,
                                                double(m_settings.bufferMinutes()) * 60.0);
        if (m_settings.playCaptureSound())
            playSound(QStringLiteral("Tink"));
        return;
    }
    const bool recording = m_recordingState == RecordingState::recording ||
                           m_recordingState == RecordingState::stopping;
    const std::optional<Session> active =
        m_activeSessionID ? session(*m_activeSessionID) : std::nullopt;
    const std::shared_ptr<RecordingEngine> recorder = m_recording->recorder();
    if (!recording || !recorder || !active) {
        showToast(toasts().refusal(QStringLiteral("Not recording"),
                                   QStringLiteral("Start a recording in Tollix first"),
                                   QStringLiteral("record.circle")));
        beep();
        return;
    }

    const double markHost = hostTime();
    const QDateTime createdAt = now();
    if (m_services.input)
        m_services.input->recordBugMark(markHost);
    if (m_isFrozen)
        toggleFreeze(false);
    // Kept drawings belong to this bug: from now on they fade.
    if (m_services.markup)
        m_services.markup->unpinAll();
    pulseCaptureJustTaken();

    BugCapture capture;
    capture.id = QUuid::createUuid();
    capture.sessionID = active->id;
    capture.number = nextNumber(m_bugs, active->id);
    capture.createdAt = createdAt;
    capture.status = BugStatus::saving();
    capture.folderName = QStringLiteral("bug-%1_%2")
                             .arg(capture.number, 2, 10, QLatin1Char('0'))
                             .arg(json::uuidText(capture.id).left(8).toUpper());
    capture.comment = request.transcript.value_or(QString());
    if (request.browserError || request.spoken)
        capture.autoTriggered = true;
    if (request.sweep)
        capture.sweep = true;
    QList<BugCapture> bugs = m_bugs;
    bugs.append(capture);
    setBugs(bugs);
    // A failed write is reported: the user must not believe the capture is kept.
    saveBug(capture);
    setLastMarkedBugID(capture.id);

    const double bufferSeconds = double(m_settings.bufferMinutes()) * 60.0;
    const double postRoll = m_settings.postRollSeconds();
    const bool sounds = m_settings.playCaptureSound();
    const QString number = QString::number(capture.number);
    if (request.spoken) {
        const QString transcript = request.transcript.value_or(QString());
        showToast(toasts().notice(QStringLiteral("Captured #") + number + QStringLiteral(": ") +
                                      spokenLabel(request.intent),
                                  transcript.isEmpty()
                                      ? QStringLiteral("Analyzing what you described…")
                                      : QStringLiteral("“") + leadingCharacters(transcript, 70) +
                                            QStringLiteral("…”"),
                                  spokenSymbol(request.intent), hexColor(u"0A84FF"), 2.2));
        if (sounds)
            playSound(QStringLiteral("Morse"));
    } else if (request.sweep) {
        showToast(toasts().notice(
            QStringLiteral("Scanning the last ") + TimeFormat::duration(bufferSeconds) +
                QStringLiteral(" for bugs…"),
            QStringLiteral("The AI reviews the buffer in the background — keep testing"),
            QStringLiteral("sparkles.magnifyingglass"), hexColor(u"AF52DE"), 2.5));
        if (sounds)
            playSound(QStringLiteral("Tink"));
    } else if (request.browserError) {
        showToast(toasts().notice(
            QStringLiteral("Error detected — Bug #") + number + QStringLiteral(" captured"),
            request.errorSummary ? leadingCharacters(*request.errorSummary, 80)
                                 : QStringLiteral("Browser reported an error"),
            QStringLiteral("exclamationmark.octagon.fill"), systemOrange(), 2.5));
    } else {
        if (m_services.windows)
            m_services.windows->showQuickWindow(capture.id, capture.number, bufferSeconds);
        if (sounds)
            playSound(QStringLiteral("Tink"));
    }

    setPendingCaptureCount(m_pendingCaptureCount + 1);
    saveMarkedCapture(this, capture.id, *active, recorder, markHost, bufferSeconds, postRoll,
                      request.spokenStartHost, capture.number);
}

QCoro::Task<void> AppModel::saveMarkedCapture(QPointer<AppModel> model, QUuid id, Session session,
                                              std::shared_ptr<RecordingEngine> recorder,
                                              double markHost, double preRoll, double postRoll,
                                              std::optional<double> spokenStartHost, qint64 number)
{
    if (!model)
        co_return;
    std::optional<QString> failure;
    try {
        co_await model->exportCapture(id, session, recorder, markHost, preRoll, postRoll,
                                      spokenStartHost);
    } catch (const RecorderError &error) {
        failure = error.description();
    } catch (const LibraryError &error) {
        failure = error.description();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!model)
        co_return;
    if (failure) {
        AppLog::capture().error(QStringLiteral("Capture #%1 failed: %2"), number, *failure);
        // A stop that gave up on this capture already said why it failed.
        const auto current = model->bug(id);
        if (current && current->status == BugStatus::saving()) {
            model->setBugStatus(id, BugStatus::failed(*failure));
            model->showToast(model->toasts().failure(QStringLiteral("Capture #") +
                                                         QString::number(number) +
                                                         QStringLiteral(" could not be saved"),
                                                     *failure));
        }
    }
    model->setPendingCaptureCount(model->m_pendingCaptureCount - 1);
}

QCoro::Task<void> AppModel::exportCapture(QUuid id, Session session,
                                          std::shared_ptr<RecordingEngine> recorder,
                                          double markHost, double preRoll, double postRoll,
                                          std::optional<double> spokenStartHost)
{
    QPointer<AppModel> self(this);
    co_await delay(postRoll);
    if (!self)
        co_return;
    co_await recorder->finalizeCurrentSegment();
    if (!self)
        co_return;
    const std::shared_ptr<SegmentStore> store = recorder->segments();
    const double start = store->recordedStart(preRoll, markHost);
    const QList<SegmentInfo> segments = store->segments(start, markHost + postRoll);
    if (segments.isEmpty())
        throw RecorderError::noFrames();
    QList<QUuid> ids;
    for (const SegmentInfo &segment : segments)
        ids.append(segment.id);
    const SegmentPins pins(store, ids);

    std::optional<BugCapture> capture = bug(id);
    if (!capture)
        co_return;
    m_store.bugFolder(*capture, session);
    const auto folderPath = m_store.bugFolderPath(*capture, session);
    if (!folderPath)
        throw LibraryError(QStringLiteral("The capture's folder name is not valid."));
    const QString folder = *folderPath;
    const ExportedClip clip =
        co_await m_services.capture->exportClip(segments, folder + QStringLiteral("/capture.mp4"));
    if (!self || discardIfDeleted(id, folder) || gaveUpOn(id))
        co_return;

    ClipInfo info;
    info.fileName = QStringLiteral("capture.mp4");
    info.durationSeconds = clip.durationSeconds;
    info.width = clip.width;
    info.height = clip.height;
    info.fileSize = QFileInfo(folder + QStringLiteral("/capture.mp4")).size();
    const double clipStartOffset = clip.startHost - hostTime();
    info.startDate = now().addMSecs(qint64(clipStartOffset * 1000.0));
    info.markOffset = clip.clipTime(markHost);
    info.preRollSeconds = preRoll;
    info.postRollSeconds = postRoll;

    // The clip leaves out host time between its segments, so its end in host
    // time is where its last segment ends, not its length after its start.
    const double clipEndHost = clip.map.isEmpty()
                                   ? clip.startHost + clip.durationSeconds
                                   : clip.map.constLast().startHost + clip.map.constLast().duration;
    QList<InputEvent> events =
        m_services.input ? m_services.input->eventsBetween(clip.startHost, clipEndHost + 0.5)
                         : QList<InputEvent>();
    for (InputEvent &event : events) {
        event.time = clip.clipTime(event.time);
        if (event.endTime)
            event.endTime = clip.clipTime(*event.endTime);
    }
    m_store.saveEvents(events, *capture, session);
    EventCache cache = m_eventCache;
    cache.insert(id, events);
    setEventCache(cache);

    // Every shape drawn during the clip becomes an annotation of its own.
    QList<Annotation> annotations;
    if (m_services.markup) {
        for (const MarkupOverlays::DrawnShape &drawn :
             m_services.markup->shapesBetween(clip.startHost, clipEndHost + 0.5)) {
            Annotation annotation;
            annotation.id = QUuid::createUuid();
            annotation.time = clip.clipTime(drawn.bornHost);
            if (drawn.shape.kind == ShapeKind::text)
                annotation.note = drawn.shape.text.value_or(QString());
            annotation.shapes = {drawn.shape};
            annotation.createdAt = now();
            annotations.append(annotation);
        }
    }

    const QString thumbnail = folder + QStringLiteral("/thumbnail.jpg");
    co_await m_services.capture->writeThumbnail(folder + QStringLiteral("/capture.mp4"),
                                                std::max(info.markOffset, 0.0), thumbnail);
    if (!self)
        co_return;

    capture = bug(id);
    if (!capture) {
        discardIfDeleted(id, folder);
        co_return;
    }
    if (gaveUpOn(id))
        co_return;
    capture->clip = info;
    if (spokenStartHost)
        capture->spokenStart = std::max(0.0, clip.clipTime(*spokenStartHost));
    if (QFileInfo::exists(thumbnail))
        capture->thumbnailFileName = QStringLiteral("thumbnail.jpg");
    else
        capture->thumbnailFileName.reset();
    capture->eventCount = events.size();
    capture->annotations.append(annotations);
    capture->environment =
        EnvironmentInfo::snapshot(m_activeSource, session.sourceDescription, info, events);
    m_browserCapture->addPageEntries(capture->environment);
    settleSavedCapture(*capture);
}

void AppModel::settleSavedCapture(BugCapture capture)
{
    const bool later = capture.action == CaptureAction::saveForLater;
    capture.status = later ? BugStatus::savedForLater() : BugStatus::queued();
    updateBug(capture);
    if (!later && m_settings.autoAnalyze())
        m_analysis->queueAnalysis(capture.id);
}

bool AppModel::gaveUpOn(const QUuid &id) const
{
    const auto capture = bug(id);
    if (!capture || capture->status == BugStatus::saving())
        return false;
    // The stop stopped waiting and marked it failed: a late clip must not
    // bring it back as if it had been saved in time.
    AppLog::capture().info(QStringLiteral("Capture %1 finished after its recording stopped"),
                           json::uuidText(id));
    return true;
}

bool AppModel::discardIfDeleted(const QUuid &id, const QString &folder)
{
    if (bug(id))
        return false;
    QDir(folder).removeRecursively();
    if (m_eventCache.contains(id)) {
        EventCache cache = m_eventCache;
        cache.remove(id);
        setEventCache(cache);
    }
    AppLog::capture().info(
        QStringLiteral("Capture %1 was deleted while exporting — discarded its folder"),
        json::uuidText(id));
    return true;
}

} // namespace tollix
