#include "app/AppModel.h"

#include "app/ProblemsController.h"
#include "app/RecordingEngines.h"
#include "app/SpeechEngines.h"
#include "app/Toast.h"
#include "app/VoiceNoteController.h"
#include "capture/SpeechIntent.h"
#include "model/AppLog.h"
#include "model/HexColor.h"
#include "platform/clock/TimerSource.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"

#include <QFileInfo>

#include <algorithm>

namespace tollix {

namespace {

QString narrationFileName()
{
    return QStringLiteral("narration-") +
           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(8) +
           QStringLiteral(".m4a");
}

// Trims spaces and tabs only, as the gathered text is joined from
// utterances that hold no other white space.
QString trimmedBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

} // namespace

bool AppModel::isNarrating() const
{
    return m_services.speech && m_services.speech->narrator().isRunning();
}

void AppModel::startNarration(const Session &session, bool announce)
{
    if (!m_services.speech)
        return;
    if (m_narrationStarting) {
        AppLog::input().info(QStringLiteral("Narration is still starting — not started again"));
        return;
    }
    NarrationEngine &narrator = m_services.speech->narrator();
    QPointer<AppModel> model(this);
    narrator.setHandlers(
        [model](const InputEvent &event) {
            if (model)
                model->handleUtterance(event);
        },
        [model](const QString &message) {
            if (model)
                model->handleNarrationFailure(message);
        },
        [model]() -> std::optional<QRectF> {
            if (!model || !model->m_availableContent || !model->m_activeSource)
                return std::nullopt;
            const QRect frame = model->m_availableContent->frameRect(*model->m_activeSource);
            if (frame.isEmpty())
                return std::nullopt;
            return QRectF(frame);
        });
    setHandsFreeActive(m_settings.handsFreeCapture());

    const std::optional<QString> folder = m_store.sessionFolder(session);
    if (!folder)
        return;
    const QString path = *folder + QLatin1Char('/') + narrationFileName();
    setActiveNarrationURL(path);
    setActiveNarrationSessionID(session.id);
    const QString microphone = m_settings.dictationMicrophoneUID();
    narrator.setInputDeviceUID(microphone.isEmpty() ? std::nullopt
                                                    : std::optional<QString>(microphone));
    m_narrationStarting = true;
    runNarrationStart(model, path, session.id, announce);
}

QCoro::Task<void> AppModel::runNarrationStart(QPointer<AppModel> model, QString path,
                                              QUuid sessionID, bool announce)
{
    NarrationEngine &narrator = model->m_services.speech->narrator();
    co_await narrator.start(path);
    if (!model)
        co_return;
    model->m_narrationStarting = false;
    const RecordingState state = model->m_recordingState;
    if (model->m_activeNarrationSessionID != sessionID ||
        (state != RecordingState::starting && state != RecordingState::recording)) {
        if (narrator.isRunning())
            narrator.stop();
        AppLog::input().info(
            QStringLiteral("Narration start finished after its recording ended — stopped again"));
        co_return;
    }
    if (const std::optional<QString> error = narrator.lastError()) {
        model->setHandsFreeActive(false);
        model->setLastError(QStringLiteral("Talk to capture couldn't start: ") + *error);
        AppLog::input().error(QStringLiteral("Narration failed to start: %1"), logPublic(*error));
        // Linux has no settings page for the microphone or speech: the
        // problem points at the section that shows what Tollix may record,
        // and its text says what to check.
        model->fixableProblems().reportProblem(FixableProblem::narrationOff(*error), true, 10);
        model->setActiveNarrationURL(std::nullopt);
        co_return;
    }
    if (!narrator.isRunning())
        co_return;
    model->fixableProblems().clearProblem(FixableProblem::Key::narration);
    AppLog::input().info(
        QStringLiteral("Narration running; hands-free capture %1"),
        logPublic(model->m_handsFreeActive ? QStringLiteral("on") : QStringLiteral("off")));
    if (announce) {
        Toast toast;
        toast.title = QStringLiteral("Narration on");
        toast.subtitle = QStringLiteral("Speak while testing – audio is saved and transcribed");
        toast.symbol = QStringLiteral("waveform");
        toast.tint = systemGreen();
        toast.position = model->m_settings.toastPosition();
        toast.duration = 1.6;
        model->showToast(toast);
    }
}

void AppModel::reportNoSound(const QString &deviceName)
{
    Toast toast;
    toast.title = QStringLiteral("No sound from ") +
                  (deviceName.isEmpty() ? QStringLiteral("the microphone") : deviceName);
    toast.subtitle = QStringLiteral("Check that it is on and not muted – Tollix keeps listening");
    toast.symbol = QStringLiteral("mic.slash");
    toast.tint = systemOrange();
    toast.position = m_settings.toastPosition();
    toast.duration = 3.0;
    showToast(toast);
}

void AppModel::handleUtterance(const InputEvent &event)
{
    // Every utterance is on the timeline, whatever talk to capture makes of it.
    if (m_services.input)
        m_services.input->append(event);
    handleSpokenUtterance(event);
}

void AppModel::handleSpokenUtterance(const InputEvent &event)
{
    if (!m_settings.handsFreeCapture() || !event.text || event.text->isEmpty())
        return;
    // A voice note or dictation has the microphone.
    if (m_voiceNotes->isRecordingVoiceNote())
        return;
    if (m_narrationGroup.isEmpty())
        setNarrationGroupStartHost(event.time);
    setNarrationGroup(m_narrationGroup + QStringList{*event.text});
    if (m_narrationDebounce)
        m_narrationDebounce->cancel();
    QPointer<AppModel> model(this);
    m_narrationDebounce = m_services.timers->schedule(m_settings.handsFreePauseSeconds(), [model] {
        if (model)
            model->flushNarrationGroup(false);
    });
}

void AppModel::flushNarrationGroup(bool force)
{
    if (m_narrationDebounce)
        m_narrationDebounce->cancel();
    m_narrationDebounce.reset();
    const QString text = trimmedBlanks(m_narrationGroup.join(QLatin1Char(' ')));
    setNarrationGroup({});
    if (text.isEmpty())
        return;
    if (!force && m_recordingState != RecordingState::recording)
        return;
    const SpeechIntentResult result = SpeechIntentClassifier::classify(text);
    if (result.intent == SpeechIntent::chatter ||
        (m_settings.handsFreeRequireActionable() && result.confidence < 0.5)) {
        AppLog::app().info(QStringLiteral("Hands-free: skipped chatter “%1”"), text.left(40));
        return;
    }
    MarkRequest request;
    request.spoken = true;
    request.transcript = text;
    request.intent = result.intent;
    request.spokenStartHost = m_narrationGroupStartHost;
    markBug(request);
}

void AppModel::stopHandsFree()
{
    flushNarrationGroup(m_recordingState == RecordingState::starting ||
                        m_recordingState == RecordingState::recording);
    setHandsFreeActive(false);
    if (m_narrationDebounce)
        m_narrationDebounce->cancel();
    m_narrationDebounce.reset();
    setNarrationGroup({});
}

void AppModel::handleNarrationFailure(const QString &message)
{
    stopHandsFree();
    setLastError(message);
    closeNarrationSegment();
    fixableProblems().reportProblem(FixableProblem::narrationOff(message), true, 12);
}

void AppModel::closeNarrationSegment()
{
    const std::optional<QString> path = m_activeNarrationURL;
    const std::optional<QUuid> sessionID = m_activeNarrationSessionID;
    setActiveNarrationURL(std::nullopt);
    setActiveNarrationSessionID(std::nullopt);
    if (!path || !sessionID || !m_services.speech)
        return;
    const std::optional<double> firstSample = m_services.speech->narrator().firstSampleHost();
    if (!firstSample || !QFileInfo::exists(*path))
        return;
    QList<Session> sessions = m_sessions;
    for (Session &session : sessions) {
        if (session.id != *sessionID)
            continue;
        const QDateTime end = now();
        NarrationSegment segment;
        segment.fileName = QFileInfo(*path).fileName();
        segment.startDate =
            end.addMSecs(-qRound64(std::max(0.0, hostTime() - *firstSample) * 1000.0));
        segment.endDate = end;
        QList<NarrationSegment> segments =
            session.narrationSegments.value_or(QList<NarrationSegment>());
        segments.append(segment);
        session.narrationSegments = segments;
        setSessions(sessions);
        // A failed write leaves the segment in memory; the session's next
        // write takes it along.
        writeSessionFile(session, false);
        return;
    }
}

void AppModel::takeDownNarration()
{
    if (m_narrationDebounce)
        m_narrationDebounce->cancel();
    m_narrationDebounce.reset();
    if (isNarrating())
        m_services.speech->narrator().stop();
    flushNarrationGroup(true);
    closeNarrationSegment();
    setHandsFreeActive(false);
}

void AppModel::toggleTalkToCapture(bool on)
{
    m_settings.setHandsFreeCapture(on);
    setHandsFreeActive(on);
    Toast toast;
    toast.position = m_settings.toastPosition();
    if (on) {
        const std::optional<Session> running =
            m_activeSessionID ? session(*m_activeSessionID) : std::nullopt;
        if (running && !isNarrating())
            startNarration(*running, false);
        toast.title = QStringLiteral("Talk to capture: on");
        toast.subtitle =
            QStringLiteral("Just talk – each bug or feature you mention becomes an item");
        toast.symbol = QStringLiteral("mic.fill");
        toast.tint = hexColor(u"0A84FF");
        toast.duration = 2.2;
    } else {
        if (m_narrationDebounce)
            m_narrationDebounce->cancel();
        m_narrationDebounce.reset();
        setNarrationGroup({});
        if (!m_settings.narrateSessions() && isNarrating()) {
            m_services.speech->narrator().stop();
            closeNarrationSegment();
        }
        toast.title = QStringLiteral("Talk to capture: off");
        toast.symbol = QStringLiteral("mic.slash");
        toast.tint = secondaryInk();
        toast.duration = 1.6;
    }
    showToast(toast);
}

void AppModel::setSessionNarration(bool on)
{
    m_settings.setNarrateSessions(on);
    const std::optional<Session> running =
        m_activeSessionID ? session(*m_activeSessionID) : std::nullopt;
    if (!running)
        return;
    if (on) {
        if (!isNarrating())
            startNarration(*running, true);
        return;
    }
    if (!m_settings.handsFreeCapture() && isNarrating()) {
        m_services.speech->narrator().stop();
        closeNarrationSegment();
        stopHandsFree();
    }
}

void AppModel::selectAudioSource(const std::optional<QString> &uid)
{
    m_settings.setDictationMicrophoneUID(uid.value_or(QString()));
    const std::optional<Session> running =
        m_activeSessionID ? session(*m_activeSessionID) : std::nullopt;
    if (!running || !isNarrating())
        return;
    // One file per microphone: the session gets a segment for each.
    m_services.speech->narrator().stop();
    closeNarrationSegment();
    startNarration(*running, false);
}

std::optional<std::pair<QString, double>> AppModel::narrationURL(const BugCapture &capture,
                                                                 double offset) const
{
    if (!capture.clip)
        return std::nullopt;
    const std::optional<Session> owner = session(capture.sessionID);
    if (!owner || !owner->narrationSegments)
        return std::nullopt;
    const QDateTime moment = capture.clip->startDate.addMSecs(qint64(offset * 1000.0));
    const std::optional<NarrationPosition> position =
        tollix::narrationPosition(*owner->narrationSegments, moment);
    const std::optional<QString> folder = m_store.sessionFolder(*owner);
    if (!position || !folder)
        return std::nullopt;
    const QString path = *folder + QLatin1Char('/') + position->fileName;
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return std::pair{path, position->offset};
}

bool AppModel::hasNarration(const BugCapture &capture) const
{
    if (!capture.clip)
        return false;
    const double probe = std::min(capture.clip->durationSeconds / 2.0, 1.0);
    return narrationURL(capture, probe) || narrationURL(capture, 0);
}

} // namespace tollix
