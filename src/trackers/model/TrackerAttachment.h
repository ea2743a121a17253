#pragma once

#include <QString>
#include <QUrl>

namespace tollix {

// One file to attach to a new issue.
struct TrackerAttachment
{
    // Where the file lies on disk.
    QUrl fileURL;
    // The name under which it is uploaded and linked.
    QString filename;
    QString mimeType;

    bool operator==(const TrackerAttachment &) const = default;

    // The size the file system reports for the file; 0 when it reports
    // none. Throws FileError when the file's attributes cannot be read.
    qint64 fileSize() const;

    // Markdown that links the uploaded file at url: an inline image for
    // image types, a plain link otherwise.
    QString markdownLink(const QString &url) const;

    // The MIME type of a file extension given without its dot, in any letter
    // case; "application/octet-stream" for any extension not known here.
    static QString mimeTypeForExtension(const QString &extension);
};

size_t qHash(const TrackerAttachment &attachment, size_t seed = 0);

} // namespace tollix
