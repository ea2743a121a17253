#pragma once

#include "model/InputEvent.h"
#include "model/RetainDuration.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace tollix {

// Which attachments a capture carries. Read strictly: all six
// keys are required with the right types, or the value cannot be read.
struct CaptureEvidence
{
    bool screenshot = false;                            // attach a screenshot of the issue
    bool replay = false;                                // attach a replay video
    RetainDuration retain = RetainDuration::fullBuffer; // how long the replay is
    bool logs = false;    // include the browser's console log messages
    bool network = false; // include the browser's network requests
    bool errors = false;  // include the attached browser errors

    friend bool operator==(const CaptureEvidence &, const CaptureEvidence &) = default;

    QJsonObject toJson() const;
    // Throws json::DecodeError when a key is missing, null or of the wrong
    // type, or retain is not a stored RetainDuration text.
    static CaptureEvidence fromJson(const QJsonValue &value);

    // The events of a capture that its evidence choices allow, in the order
    // given. Without choices every event is kept. Console logs need `logs`,
    // network requests `network`; console errors, JavaScript errors and
    // network errors need `errors` and their errorKey among attachedErrorKeys
    // (exact comparison). Every other kind is always kept.
    static QList<InputEvent> filterEvents(const QList<InputEvent> &events,
                                          const std::optional<CaptureEvidence> &evidence,
                                          const QList<QString> &attachedErrorKeys);

    // The key by which a capture attaches one browser error: the kind's
    // stored text, "|", MutedErrors::signatureSource, "|" and
    // MutedErrors::normalizedMessage of the event's text (empty without
    // one); a muted-error key of scope "sig:" without that prefix.
    static QString errorKey(const InputEvent &event);
};

// Covers the six fields in order, retain by its stored text.
size_t qHash(const CaptureEvidence &evidence, size_t seed = 0);

} // namespace tollix
