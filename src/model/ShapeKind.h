#pragma once

#include "model/EnumText.h"

#include <QList>

namespace tollix {

// What an annotation shape draws; stored as its case name.
// rectangle, ellipse and arrow use their first two points, freehand and
// marker (a highlighter stroke) all points, text its first point.
enum class ShapeKind { rectangle, ellipse, arrow, freehand, marker, text };

inline constexpr EnumText<ShapeKind, 6> shapeKindText{{{
    {ShapeKind::rectangle, u"rectangle"},
    {ShapeKind::ellipse, u"ellipse"},
    {ShapeKind::arrow, u"arrow"},
    {ShapeKind::freehand, u"freehand"},
    {ShapeKind::marker, u"marker"},
    {ShapeKind::text, u"text"},
}}};

inline QString toText(ShapeKind value)
{
    return shapeKindText.text(value);
}

template<> inline std::optional<ShapeKind> fromText<ShapeKind>(QStringView text)
{
    return shapeKindText.value(text);
}

inline QList<ShapeKind> allShapeKinds()
{
    return shapeKindText.allCases();
}

} // namespace tollix
