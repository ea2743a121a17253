#pragma once

#include "model/Annotation.h"

#include <QByteArray>
#include <QString>

namespace tollix {

// A tester's drawing rendered over the clip's frame at its moment.
struct AnnotatedFrame
{
    Annotation annotation;
    // The frame with the shapes drawn over it.
    QByteArray jpeg;
    // The JPEG file's name inside the capture's annotations folder.
    QString fileName;

    bool operator==(const AnnotatedFrame &) const = default;

    // "annotation-" and the first 8 characters of the upper-case id, ".jpg".
    static QString fileNameFor(const QUuid &annotationID);
};

} // namespace tollix
