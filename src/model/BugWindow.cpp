#include "model/BugWindow.h"

#include "model/Hashing.h"
#include "model/JsonCoding.h"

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

QJsonObject BugWindow::toJson() const
{
    return {{startKey, start}, {endKey, end}};
}

size_t qHash(const BugWindow &window, size_t seed)
{
    return hashFields(seed, window.start, window.end);
}

} // namespace tollix
