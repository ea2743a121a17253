#include "trackers/model/TrackerAttachment.h"

#include "model/FileError.h"
#include "model/Hashing.h"

#include <QFileInfo>
#include <QHash>

namespace tollix {

qint64 TrackerAttachment::fileSize() const
{
    const QString path = fileURL.toLocalFile();
    const QFileInfo info(path);
    if (!info.exists())
        throw FileError::noSuchFile(path);
    return info.size();
}

QString TrackerAttachment::markdownLink(const QString &url) const
{
    const QString prefix =
        mimeType.startsWith(QLatin1String("image/")) ? QStringLiteral("![") : QStringLiteral("[");
    QString label = filename;
    label.replace(u'[', QLatin1String("\\[")).replace(u']', QLatin1String("\\]"));
    return prefix + label + QStringLiteral("](") + url + u')';
}

QString TrackerAttachment::mimeTypeForExtension(const QString &extension)
{
    static const QHash<QString, QString> types{
        {QStringLiteral("mp4"), QStringLiteral("video/mp4")},
        {QStringLiteral("m4v"), QStringLiteral("video/mp4")},
        {QStringLiteral("mov"), QStringLiteral("video/quicktime")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("json"), QStringLiteral("application/json")},
        {QStringLiteral("txt"), QStringLiteral("text/plain")},
        {QStringLiteral("log"), QStringLiteral("text/plain")},
        {QStringLiteral("md"), QStringLiteral("text/markdown")},
        {QStringLiteral("zip"), QStringLiteral("application/zip")},
    };
    return types.value(extension.toLower(), QStringLiteral("application/octet-stream"));
}

size_t qHash(const TrackerAttachment &attachment, size_t seed)
{
    return hashFields(seed, attachment.fileURL, attachment.filename, attachment.mimeType);
}

} // namespace tollix
