#include "update/UpdateFeed.h"

#include "update/UpdateError.h"
#include "update/UpdateSignature.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVersionNumber>

namespace tollix::UpdateFeed {

namespace {

std::optional<UpdateItem> readItem(const QJsonObject &object)
{
    UpdateItem item;
    item.version = object.value(QLatin1String("version")).toString().trimmed();
    item.displayVersion = object.value(QLatin1String("displayVersion")).toString().trimmed();
    if (item.displayVersion.isEmpty())
        item.displayVersion = item.version;
    item.channel = object.value(QLatin1String("channel")).toString().trimmed();
    item.url = QUrl(object.value(QLatin1String("url")).toString().trimmed(), QUrl::StrictMode);
    item.length = qint64(object.value(QLatin1String("length")).toDouble(-1));
    const auto signature = QByteArray::fromBase64Encoding(
        object.value(QLatin1String("signature")).toString().trimmed().toLatin1(),
        QByteArray::AbortOnBase64DecodingErrors);
    if (signature)
        item.signature = signature.decoded;

    if (QVersionNumber::fromString(item.version).isNull() || !item.url.isValid() ||
        item.url.scheme().toLower() != QLatin1String("https") || item.url.host().isEmpty() ||
        item.length <= 0 || item.signature.size() != UpdateSignature::signatureLength)
        return std::nullopt;
    return item;
}

} // namespace

QList<UpdateItem> parse(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    const QJsonValue updates = document.object().value(QLatin1String("updates"));
    if (error.error != QJsonParseError::NoError || !document.isObject() || !updates.isArray())
        throw UpdateError(UpdateError::Code::badFeed,
                          QStringLiteral("The update feed could not be read."));
    QList<UpdateItem> items;
    for (const QJsonValue &entry : updates.toArray()) {
        if (const auto item = readItem(entry.toObject()))
            items.append(*item);
    }
    return items;
}

std::optional<UpdateItem> newest(const QList<UpdateItem> &items, const QString &current,
                                 const QSet<QString> &allowedChannels)
{
    const QVersionNumber running = QVersionNumber::fromString(current);
    std::optional<UpdateItem> best;
    QVersionNumber bestVersion = running;
    for (const UpdateItem &item : items) {
        if (!item.channel.isEmpty() && !allowedChannels.contains(item.channel))
            continue;
        const QVersionNumber version = QVersionNumber::fromString(item.version);
        if (version > bestVersion) {
            best = item;
            bestVersion = version;
        }
    }
    return best;
}

} // namespace tollix::UpdateFeed
