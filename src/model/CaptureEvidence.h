#pragma once

#include "model/RetainDuration.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>

namespace tollix {

// Which attachments a capture carries (Part 1.105). Read strictly: all six
// keys are required with the right types, or the value cannot be read.
struct CaptureEvidence
{
    bool screenshot = false;                       // attach a screenshot of the issue
    bool replay = false;                           // attach a replay video
    RetainDuration retain = RetainDuration::fullBuffer; // how long the replay is
    bool logs = false;                             // include the browser's console log messages
    bool network = false;                          // include the browser's network requests
    bool errors = false;                           // include the attached browser errors

    friend bool operator==(const CaptureEvidence &, const CaptureEvidence &) = default;

    QJsonObject toJson() const;
    // Throws json::DecodeError when a key is missing, null or of the wrong
    // type, or retain is not a stored RetainDuration text.
    static CaptureEvidence fromJson(const QJsonValue &value);
};

// Covers the six fields in order, retain by its stored text.
size_t qHash(const CaptureEvidence &evidence, size_t seed = 0);

} // namespace tollix
