#include "model/TimestampNote.h"

#include "model/Hashing.h"
#include "model/JsonCoding.h"
#include "platform/json/CLocaleNumber.h"

#include <QRegularExpression>

#include <cmath>

namespace tollix {

namespace {

const QString timeKey = QStringLiteral("time");
const QString descriptionKey = QStringLiteral("description");
// The name space of the identities made from a note's texts.
const QUuid noteIdentities(0x5d1c2a47, 0x8e0b, 0x4f63, 0x9a, 0x1e, 0x27, 0xc4, 0x6b, 0x90, 0x3d,
                           0xf8);

QStringView trimmedBlanks(QStringView text)
{
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// A decimal number as C's strtod reads it in the "C" locale: a sign, digits,
// a fraction and an exponent, nothing else. A number too small for a double
// is what strtod makes of it (zero or a subnormal); infinities, NaNs,
// hexadecimal forms and numbers too large for a double are refused, since
// no clip time is written that way.
std::optional<double> parseCNumber(QStringView text)
{
    static const QRegularExpression syntax(
        QStringLiteral(R"(^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$)"));
    if (!syntax.match(text).hasMatch())
        return std::nullopt;
    const QByteArray latin1 = text.toLatin1();
    char *stop = nullptr;
    const double number = platform::strtodInCLocale(latin1.constData(), &stop);
    if (stop != latin1.constData() + latin1.size() || std::isinf(number))
        return std::nullopt;
    return number;
}

} // namespace

std::optional<double> TimestampNote::seconds() const
{
    double total = 0;
    for (QStringView piece : QStringView(time).split(u':')) {
        const std::optional<double> number = parseCNumber(trimmedBlanks(piece));
        if (!number)
            return std::nullopt;
        total = total * 60 + *number;
    }
    return total;
}

TimestampNote TimestampNote::fromJson(const QJsonValue &value)
{
    const QJsonObject object = json::decodeObject(value);
    TimestampNote note;
    note.time = json::lenient(object, timeKey, json::decodeString, QString());
    note.description = json::lenient(object, descriptionKey, json::decodeString, QString());
    note.id = QUuid::createUuidV5(noteIdentities, note.time + QChar(u'\n') + note.description);
    return note;
}

QJsonObject TimestampNote::toJson() const
{
    return {{timeKey, time}, {descriptionKey, description}};
}

size_t qHash(const TimestampNote &note, size_t seed)
{
    return hashFields(seed, note.id, note.time, note.description);
}

} // namespace tollix
