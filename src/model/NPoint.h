#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QPointF>
#include <QSizeF>

namespace tollix {

// A point normalised to its picture: x a fraction of the width from the left
// edge, y a fraction of the height from the top edge.
struct NPoint
{
    double x = 0;
    double y = 0;

    bool operator==(const NPoint &) const = default;

    // The point in an area of the given size.
    QPointF in(const QSizeF &size) const { return {x * size.width(), y * size.height()}; }

    // Both keys are required numbers.
    static NPoint fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
};

size_t qHash(const NPoint &point, size_t seed = 0);

} // namespace tollix
