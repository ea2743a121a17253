#include "model/ClipInfo.h"

#include "model/Hashing.h"
#include "model/JsonCoding.h"

namespace tollix {

namespace {
namespace Key {
const QString fileName = QStringLiteral("fileName");
const QString durationSeconds = QStringLiteral("durationSeconds");
const QString width = QStringLiteral("width");
const QString height = QStringLiteral("height");
const QString fileSize = QStringLiteral("fileSize");
const QString startDate = QStringLiteral("startDate");
const QString markOffset = QStringLiteral("markOffset");
const QString preRollSeconds = QStringLiteral("preRollSeconds");
const QString postRollSeconds = QStringLiteral("postRollSeconds");
} // namespace Key
} // namespace

ClipInfo ClipInfo::fromJson(const QJsonValue &value)
{
    using namespace json;
    const QJsonObject object = decodeObject(value);
    ClipInfo clip;
    clip.fileName = required(object, Key::fileName, decodeString);
    clip.durationSeconds = required(object, Key::durationSeconds, decodeDouble);
    clip.width = required(object, Key::width, decodeInt);
    clip.height = required(object, Key::height, decodeInt);
    clip.fileSize = required(object, Key::fileSize, decodeInt);
    clip.startDate = required(object, Key::startDate, decodeDate);
    clip.markOffset = required(object, Key::markOffset, decodeDouble);
    clip.preRollSeconds = required(object, Key::preRollSeconds, decodeDouble);
    clip.postRollSeconds = required(object, Key::postRollSeconds, decodeDouble);
    return clip;
}

QJsonObject ClipInfo::toJson() const
{
    return {
        {Key::fileName, fileName},
        {Key::durationSeconds, durationSeconds},
        {Key::width, width},
        {Key::height, height},
        {Key::fileSize, fileSize},
        {Key::startDate, json::encodeDate(startDate)},
        {Key::markOffset, markOffset},
        {Key::preRollSeconds, preRollSeconds},
        {Key::postRollSeconds, postRollSeconds},
    };
}

size_t qHash(const ClipInfo &clip, size_t seed)
{
    return hashFields(seed, clip.fileName, clip.durationSeconds, clip.width, clip.height,
                      clip.fileSize, clip.startDate, clip.markOffset, clip.preRollSeconds,
                      clip.postRollSeconds);
}

} // namespace tollix
