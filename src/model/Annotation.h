#pragma once

#include "model/AnnotationShape.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

namespace tollix {

// Drawings and a note placed on the clip's frame at one moment.
struct Annotation
{
    QUuid id;
    // Seconds from the start of the clip.
    double time = 0;
    QString note;
    // In the order they were drawn.
    QList<AnnotationShape> shapes;
    QDateTime createdAt;

    bool operator==(const Annotation &) const = default;

    // Every key is required.
    static Annotation fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
};

size_t qHash(const Annotation &annotation, size_t seed = 0);

} // namespace tollix
