#include "trackers/model/MultipartBody.h"

#include "model/FileError.h"
#include "trackers/model/TrackerError.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace tollix {

namespace {

constexpr qint64 chunkSize = 1'048'576;

// Header parameters are quoted strings: backslashes and quotes are escaped,
// and a line break must not end the header early.
QString escapedParameter(QString text)
{
    return text.replace(u'\\', QLatin1String("\\\\"))
        .replace(u'"', QLatin1String("\\\""))
        .replace(u'\r', u' ')
        .replace(u'\n', u' ');
}

QByteArray head(const QString &name, const TrackerAttachment &attachment, const QString &boundary)
{
    const QString text = QStringLiteral("--") + boundary + QStringLiteral("\r\n") +
                         QStringLiteral("Content-Disposition: form-data; name=\"") +
                         escapedParameter(name) + QStringLiteral("\"; filename=\"") +
                         escapedParameter(attachment.filename) + QStringLiteral("\"\r\n") +
                         QStringLiteral("Content-Type: ") + attachment.mimeType +
                         QStringLiteral("\r\n\r\n");
    return text.toUtf8();
}

QByteArray tail(const QString &boundary)
{
    return (QStringLiteral("\r\n--") + boundary + QStringLiteral("--\r\n")).toUtf8();
}

void writeAll(QFile &body, const QByteArray &bytes)
{
    if (body.write(bytes) != bytes.size())
        throw FileError::writing(body.fileName(), body.errorString());
}

void copyContents(const QString &sourcePath, QFile &body)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        throw FileError::reading(sourcePath, source.errorString());
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 count = source.read(chunk.data(), chunkSize);
        if (count < 0)
            throw FileError::reading(sourcePath, source.errorString());
        if (count == 0)
            return;
        writeAll(body, QByteArray::fromRawData(chunk.constData(), count));
    }
}

} // namespace

MultipartBody::MultipartBody(const QString &name, const TrackerAttachment &attachment,
                             const QString &boundary, const QString &directory)
{
    const QString path =
        QDir(directory).filePath(QStringLiteral("tollix-multipart-") +
                                 QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    QFile body(path);
    // The body holds the clip itself, and the folder is usually shared: only
    // the user may read it.
    if (!body.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw TrackerError::invalidResponse(
            QStringLiteral("could not create a temporary upload file"));
    try {
        writeAll(body, head(name, attachment, boundary));
        copyContents(attachment.fileURL.toLocalFile(), body);
        writeAll(body, tail(boundary));
        if (!body.flush())
            throw FileError::writing(path, body.errorString());
    } catch (...) {
        // A body that cannot be finished is never uploaded, so it is not kept.
        body.remove();
        throw;
    }
    fileURL = QUrl::fromLocalFile(path);
    contentType = QStringLiteral("multipart/form-data; boundary=") + boundary;
    byteCount = body.pos();
}

void MultipartBody::removeFile() const
{
    QFile::remove(fileURL.toLocalFile());
}

} // namespace tollix
