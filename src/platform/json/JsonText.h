#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace tollix::platform {

// Reads JSON text with Qt's parser, mended where that parser reads text
// otherwise than the standard and C's strtod do:
// - a literal below -2^63 that Qt reads as -2^63 (an integer just below it,
//   which Qt folds into it, or a fraction or exponent form that rounds onto
//   it) reads as the next double down, so it never passes for a 64-bit
//   integer;
// - a number too small for a double, which Qt refuses, reads as strtod
//   reads it (zero or a subnormal); one too large stays refused;
// - a string that begins with U+FEFF keeps it (Qt drops the character there
//   as if it began a document).
// Text inside strings is otherwise left alone. On failure error says why.
QJsonDocument parseJsonText(const QByteArray &text, QJsonParseError *error);

} // namespace tollix::platform
