#pragma once

#include "model/InputEventKind.h"

#include <QString>

namespace tollix {

// The identity of one browser error: its kind, its message
// after MutedErrors::normalizedMessage and its source after
// MutedErrors::signatureSource. Build it with MutedErrors::signature so that
// a key made at one place matches at another.
struct ErrorSignature
{
    InputEventKind kind = InputEventKind::consoleError;
    QString message;
    QString source;

    bool operator==(const ErrorSignature &) const = default;
};

size_t qHash(const ErrorSignature &signature, size_t seed = 0);

} // namespace tollix
