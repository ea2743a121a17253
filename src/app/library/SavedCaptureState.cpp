#include "app/library/SavedCaptureState.h"

#include "app/marking/QuickCaptureState.h"

#include "model/AgentCLI.h"
#include "model/MutedErrors.h"
#include "model/ObservableProperty.h"

#include <QHash>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace tollix {

QString retainLabel(RetainDuration retain, double clipSeconds)
{
    if (std::isnan(clipSeconds)) {
        switch (retain) {
        case RetainDuration::twentySeconds:
            return QStringLiteral("20 sec");
        case RetainDuration::oneMinute:
            return QStringLiteral("1 min");
        case RetainDuration::fiveMinutes:
            return QStringLiteral("5 min");
        case RetainDuration::fullBuffer:
            break;
        }
        return QStringLiteral("Full buffer");
    }
    switch (retain) {
    case RetainDuration::twentySeconds:
        if (clipSeconds > 20)
            return QStringLiteral("20 sec");
        break;
    case RetainDuration::oneMinute:
        if (clipSeconds > 60)
            return QStringLiteral("1 min");
        break;
    case RetainDuration::fiveMinutes:
        if (clipSeconds > 300)
            return QStringLiteral("5 min");
        break;
    case RetainDuration::fullBuffer:
        break;
    }
    return SavedCaptureState::clipLengthText(clipSeconds);
}

SavedCaptureState::SavedCaptureState(QObject *parent) : QObject(parent) {}

void SavedCaptureState::setNote(const QString &note)
{
    assignProperty(this, m_note, note, &SavedCaptureState::noteChanged);
}

void SavedCaptureState::setAction(CaptureAction action)
{
    assignProperty(this, m_action, action, &SavedCaptureState::actionChanged);
}

void SavedCaptureState::setEvidence(const CaptureEvidence &evidence)
{
    assignProperty(this, m_evidence, evidence, &SavedCaptureState::evidenceChanged);
}

void SavedCaptureState::setFixTargets(const QList<FixTarget> &targets)
{
    assignProperty(this, m_fixTargets, targets, &SavedCaptureState::fixTargetsChanged);
}

void SavedCaptureState::setAgentScanFailure(const std::optional<QString> &failure)
{
    assignProperty(this, m_agentScanFailure, failure, &SavedCaptureState::fixTargetsChanged);
}

void SavedCaptureState::setFixTarget(const std::optional<FixTarget> &target)
{
    assignProperty(this, m_fixTarget, target, &SavedCaptureState::fixTargetChanged);
}

void SavedCaptureState::setErrors(const QList<InputEvent> &errors)
{
    assignProperty(this, m_errors, errors, &SavedCaptureState::errorsChanged);
}

void SavedCaptureState::setAttachedErrorKeys(const QSet<QString> &keys)
{
    assignProperty(this, m_attachedErrorKeys, keys, &SavedCaptureState::attachedErrorKeysChanged);
}

void SavedCaptureState::setErrorsOpen(bool open)
{
    assignProperty(this, m_isErrorsOpen, open, &SavedCaptureState::isErrorsOpenChanged);
}

void SavedCaptureState::setOpenMenu(const std::optional<Menu> &menu)
{
    assignProperty(this, m_openMenu, menu, &SavedCaptureState::openMenuChanged);
}

void SavedCaptureState::setConnectorOnLeft(bool onLeft)
{
    assignProperty(this, m_connectorOnLeft, onLeft, &SavedCaptureState::connectorChanged);
}

void SavedCaptureState::setConnectorTop(double top)
{
    assignProperty(this, m_connectorTop, top, &SavedCaptureState::connectorChanged);
}

void SavedCaptureState::setDictating(bool dictating)
{
    assignProperty(this, m_isDictating, dictating, &SavedCaptureState::isDictatingChanged);
}

void SavedCaptureState::setDictationText(const QString &text)
{
    assignProperty(this, m_dictationText, text, &SavedCaptureState::dictationTextChanged);
}

void SavedCaptureState::setSendWhenDictationEnds(bool send)
{
    assignProperty(this, m_sendWhenDictationEnds, send,
                   &SavedCaptureState::sendWhenDictationEndsChanged);
}

void SavedCaptureState::setMicrophones(const QList<AudioInputDevices::Device> &devices)
{
    assignProperty(this, m_microphones, devices, &SavedCaptureState::microphonesChanged);
}

void SavedCaptureState::setMicrophoneUID(const std::optional<QString> &uid)
{
    assignProperty(this, m_microphoneUID, uid, &SavedCaptureState::microphoneUIDChanged);
}

QString SavedCaptureState::fixTargetName(const std::optional<FixTarget> &target)
{
    if (!target)
        return QStringLiteral("your agent");
    return tollix::fixTargetName(*target);
}

QString SavedCaptureState::actionLabel() const
{
    switch (m_action) {
    case CaptureAction::saveForLater:
        return QStringLiteral("Keep saved for later");
    case CaptureAction::issue:
        return QStringLiteral("Create issue");
    case CaptureAction::fix:
        break;
    }
    return QStringLiteral("Start fix with ") + fixTargetName(m_fixTarget);
}

QString SavedCaptureState::replaySummary() const
{
    if (!m_evidence.replay)
        return QStringLiteral("No replay");
    return QStringLiteral("Keep ") + retainLabel(m_evidence.retain, clipSeconds);
}

QString SavedCaptureState::clipLengthText(double seconds)
{
    const qint64 r = std::max<qint64>(0, std::llround(seconds));
    if (r <= 59)
        return QString::number(r) + QStringLiteral(" sec");
    const qint64 m = r / 60;
    const qint64 s = r - 60 * m;
    if (s == 0)
        return QString::number(m) + QStringLiteral(" min");
    return QString::asprintf("%lld:%02lld", m, s);
}

void SavedCaptureState::appendHeardText(const QString &heard)
{
    const QString trimmed = heard.trimmed();
    if (trimmed.isEmpty())
        return;
    if (m_note.isEmpty() || m_note.back().isSpace())
        setNote(m_note + trimmed);
    else
        setNote(m_note + u' ' + trimmed);
}

QList<InputEvent>
SavedCaptureState::browserErrors(const QList<InputEvent> &events,
                                 const std::function<bool(const ErrorSignature &)> &isMuted)
{
    QList<InputEvent> candidates;
    for (const InputEvent &event : events) {
        if (isBrowserError(event.kind))
            candidates.append(event);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const InputEvent &a, const InputEvent &b) { return a.time > b.time; });
    QList<InputEvent> rows;
    QHash<QString, qsizetype> rowOfKey;
    for (const InputEvent &event : candidates) {
        if (isMuted && isMuted(MutedErrors::signature(event)))
            continue;
        const QString key = CaptureEvidence::errorKey(event);
        const qint64 count = std::max<qint64>(event.count, 1);
        if (const auto found = rowOfKey.constFind(key); found != rowOfKey.cend()) {
            rows[*found].count += count;
            continue;
        }
        InputEvent row = event;
        row.count = count;
        rowOfKey.insert(key, rows.size());
        rows.append(row);
    }
    return rows;
}

std::optional<QString> SavedCaptureState::errorKey(const InputEvent &event)
{
    if (!isBrowserError(event.kind))
        return std::nullopt;
    return CaptureEvidence::errorKey(event);
}

QString SavedCaptureState::errorTitle(const InputEvent &event)
{
    const QString text = event.text.value_or(QString()).trimmed();
    if (!text.isEmpty())
        return text;
    if (event.method && event.url) {
        const QUrl url(*event.url);
        QString path = *event.url;
        if (url.isValid() && !url.isRelative())
            path = url.path().isEmpty() ? QStringLiteral("/") : url.path();
        QString title = *event.method + u' ' + path;
        if (event.status)
            title += QStringLiteral(" — ") + QString::number(*event.status);
        return title;
    }
    return event.summary();
}

QString SavedCaptureState::errorDetail(const InputEvent &event)
{
    QString first;
    if (event.kind == InputEventKind::networkError) {
        first = QStringLiteral("Network");
    } else {
        if (event.url) {
            const QUrl url(*event.url);
            if (url.isValid() && !url.isRelative()) {
                const QString last = url.fileName();
                if (!last.isEmpty() && last != u"/")
                    first = last;
            }
        }
        if (first.isEmpty())
            first = MutedErrors::signatureSource(event);
    }
    if (event.count >= 2)
        return first + QStringLiteral(" · ×") + QString::number(event.count);
    return first;
}

void SavedCaptureState::chooseAction(CaptureAction action)
{
    setAction(action);
    setOpenMenu(std::nullopt);
}

void SavedCaptureState::toggleFixMenu()
{
    setOpenMenu(m_openMenu == Menu::fixTarget ? std::nullopt : std::optional(Menu::fixTarget));
    setErrorsOpen(false);
}

void SavedCaptureState::toggleReplayMenu()
{
    setOpenMenu(m_openMenu == Menu::replay ? std::nullopt : std::optional(Menu::replay));
    setErrorsOpen(false);
}

void SavedCaptureState::toggleErrorList()
{
    setErrorsOpen(!m_isErrorsOpen);
    setOpenMenu(std::nullopt);
}

void SavedCaptureState::pickFixTarget(const FixTarget &target)
{
    setFixTarget(target);
    setAction(CaptureAction::fix);
}

void SavedCaptureState::pickRetain(RetainDuration retain)
{
    CaptureEvidence evidence = m_evidence;
    evidence.retain = retain;
    setEvidence(evidence);
    evidence.replay = true;
    setEvidence(evidence);
}

void SavedCaptureState::toggleAttachment(Attachment attachment)
{
    CaptureEvidence evidence = m_evidence;
    switch (attachment) {
    case Attachment::screenshot:
        evidence.screenshot = !evidence.screenshot;
        break;
    case Attachment::replay:
        evidence.replay = !evidence.replay;
        break;
    case Attachment::logs:
        evidence.logs = !evidence.logs;
        break;
    case Attachment::network:
        evidence.network = !evidence.network;
        break;
    }
    setEvidence(evidence);
}

QList<RetainDuration> SavedCaptureState::replayChoices() const
{
    return retainChoices(clipSeconds);
}

bool SavedCaptureState::isAttached(const InputEvent &event) const
{
    const auto key = errorKey(event);
    return key && m_attachedErrorKeys.contains(*key);
}

qsizetype SavedCaptureState::attachedErrorCount() const
{
    return std::count_if(m_errors.cbegin(), m_errors.cend(),
                         [this](const InputEvent &event) { return isAttached(event); });
}

void SavedCaptureState::syncErrorsEvidence()
{
    m_evidence.errors = attachedErrorCount() >= 1;
    // Counts as a change for the observers whether or not the flag moved.
    emit evidenceChanged();
}

void SavedCaptureState::toggleError(const InputEvent &event)
{
    const auto key = errorKey(event);
    if (!key)
        return;
    QSet<QString> keys = m_attachedErrorKeys;
    if (keys.contains(*key))
        keys.remove(*key);
    else
        keys.insert(*key);
    setAttachedErrorKeys(keys);
    syncErrorsEvidence();
}

void SavedCaptureState::toggleAllErrors()
{
    QSet<QString> keys = m_attachedErrorKeys;
    const bool attach = attachedErrorCount() == 0;
    for (const InputEvent &event : m_errors) {
        if (const auto key = errorKey(event)) {
            if (attach)
                keys.insert(*key);
            else
                keys.remove(*key);
        }
    }
    setAttachedErrorKeys(keys);
    syncErrorsEvidence();
}

void SavedCaptureState::forgetError(const InputEvent &event)
{
    if (const auto key = errorKey(event)) {
        QSet<QString> keys = m_attachedErrorKeys;
        keys.remove(*key);
        setAttachedErrorKeys(keys);
        QList<InputEvent> kept = m_errors;
        kept.removeIf([&](const InputEvent &row) { return errorKey(row) == key; });
        setErrors(kept);
    }
    syncErrorsEvidence();
    if (m_errors.isEmpty())
        setErrorsOpen(false);
}

} // namespace tollix
