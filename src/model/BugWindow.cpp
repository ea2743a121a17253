#include "model/BugWindow.h"

#include "model/Hashing.h"
#include "model/JsonCoding.h"
#include "model/TimestampNote.h"

namespace tollix {

namespace {
const QString startKey = QStringLiteral("start");
const QString endKey = QStringLiteral("end");
} // namespace

BugWindow BugWindow::fromJson(const QJsonValue &value)
{
    const QJsonObject object = json::decodeObject(value);
    return {json::required(object, startKey, json::decodeString),
            json::required(object, endKey, json::decodeString)};
}

std::optional<std::pair<double, double>> BugWindow::seconds() const
{
    const auto clipSeconds = [](const QString &text) {
        TimestampNote note;
        note.time = text;
        return note.seconds();
    };
    const auto from = clipSeconds(start);
    const auto to = clipSeconds(end);
    if (!from || !to || !(*from < *to))
        return std::nullopt;
    return std::pair{*from, *to};
}

QJsonObject BugWindow::toJson() const
{
    return {{startKey, start}, {endKey, end}};
}

size_t qHash(const BugWindow &window, size_t seed)
{
    return hashFields(seed, window.start, window.end);
}

} // namespace tollix
