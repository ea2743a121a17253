#pragma once

#include "trackers/model/TrackerAttachment.h"

#include <QString>
#include <QUrl>

namespace tollix {

// A "multipart/form-data" request body with one file part, written to a
// temporary file so that neither building nor uploading it holds the
// attachment in memory. The file stays until removeFile() is called.
struct MultipartBody
{
    // The temporary file that holds the whole body.
    QUrl fileURL;
    // The request's Content-Type: "multipart/form-data; boundary=" and the
    // boundary.
    QString contentType;
    // The size of the body file.
    qint64 byteCount = 0;

    // Writes the body into a new file "tollix-multipart-<UUID>" in directory,
    // readable by the user alone, copying the attachment in chunks. Blocks
    // the calling thread for the copy. Throws TrackerError (invalidResponse)
    // when the file cannot be created, FileError when the attachment or the
    // body file fails to read or write.
    MultipartBody(const QString &name, const TrackerAttachment &attachment, const QString &boundary,
                  const QString &directory);

    // Deletes the body file; never fails, also when it is already gone.
    void removeFile() const;
};

} // namespace tollix
