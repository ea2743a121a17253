#include "model/CaptureEvidence.h"

#include "model/Hashing.h"
#include "model/JsonCoding.h"
#include "model/MutedErrors.h"

#include <QSet>

namespace tollix {

QJsonObject CaptureEvidence::toJson() const
{
    return QJsonObject{
        {QStringLiteral("screenshot"), screenshot},
        {QStringLiteral("replay"), replay},
        {QStringLiteral("retain"), retainDurationText.encode(retain)},
        {QStringLiteral("logs"), logs},
        {QStringLiteral("network"), network},
        {QStringLiteral("errors"), errors},
    };
}

CaptureEvidence CaptureEvidence::fromJson(const QJsonValue &value)
{
    const QJsonObject object = json::decodeObject(value);
    const auto decodeRetain = [](const QJsonValue &v) { return retainDurationText.decode(v); };
    CaptureEvidence evidence;
    evidence.screenshot = json::required(object, QStringLiteral("screenshot"), json::decodeBool);
    evidence.replay = json::required(object, QStringLiteral("replay"), json::decodeBool);
    evidence.retain = json::required(object, QStringLiteral("retain"), decodeRetain);
    evidence.logs = json::required(object, QStringLiteral("logs"), json::decodeBool);
    evidence.network = json::required(object, QStringLiteral("network"), json::decodeBool);
    evidence.errors = json::required(object, QStringLiteral("errors"), json::decodeBool);
    return evidence;
}

QList<InputEvent> CaptureEvidence::filterEvents(const QList<InputEvent> &events,
                                                const std::optional<CaptureEvidence> &evidence,
                                                const QList<QString> &attachedErrorKeys)
{
    if (!evidence)
        return events;
    const QSet<QString> attached(attachedErrorKeys.cbegin(), attachedErrorKeys.cend());
    QList<InputEvent> kept;
    for (const InputEvent &event : events) {
        switch (event.kind) {
        case InputEventKind::consoleLog:
            if (!evidence->logs)
                continue;
            break;
        case InputEventKind::networkRequest:
            if (!evidence->network)
                continue;
            break;
        case InputEventKind::consoleError:
        case InputEventKind::jsError:
        case InputEventKind::networkError:
            if (!evidence->errors || !attached.contains(errorKey(event)))
                continue;
            break;
        default:
            break;
        }
        kept.append(event);
    }
    return kept;
}

QString CaptureEvidence::errorKey(const InputEvent &event)
{
    return toText(event.kind) + u'|' + MutedErrors::signatureSource(event) + u'|' +
           MutedErrors::normalizedMessage(event.text.value_or(QString()));
}

size_t qHash(const CaptureEvidence &evidence, size_t seed)
{
    return hashFields(seed, evidence.screenshot, evidence.replay, toText(evidence.retain),
                      evidence.logs, evidence.network, evidence.errors);
}

} // namespace tollix
