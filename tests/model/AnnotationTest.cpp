#include "RecordTestSupport.h"

#include "model/Annotation.h"

#include <gtest/gtest.h>

using namespace tollix;
using namespace tollix::test;

namespace {

AnnotationShape shape(ShapeKind kind, QList<NPoint> points)
{
    return {QUuid::createUuid(), kind,        std::move(points), QStringLiteral("FF3B30"), 5,
            std::nullopt,        std::nullopt};
}

Annotation annotation()
{
    AnnotationShape label = shape(ShapeKind::text, {{0.25, 0.5}});
    label.text = QStringLiteral("Wrong total");
    label.domSelector = QStringLiteral("#cart > .total");
    return {QUuid::createUuid(),
            12.5,
            QStringLiteral("Total is off by one"),
            {shape(ShapeKind::rectangle, {{0.1, 0.2}, {0.4, 0.6}}), label},
            utc("2025-03-04T09:16:00.125Z")};
}

bool readsAsAnnotation(const QJsonValue &value)
{
    try {
        Annotation::fromJson(value);
        return true;
    } catch (const json::DecodeError &) {
        return false;
    }
}

} // namespace

TEST(Annotation, RoundTrips)
{
    const Annotation original = annotation();
    const QJsonObject written = original.toJson();
    EXPECT_EQ(written.keys(), QStringList({"createdAt", "id", "note", "shapes", "time"}));
    EXPECT_EQ(Annotation::fromJson(written), original);
    EXPECT_EQ(qHash(Annotation::fromJson(written)), qHash(original));

    const QJsonObject plainShape = written.value(u"shapes")[0].toObject();
    EXPECT_EQ(plainShape.keys(), QStringList({"colorHex", "id", "kind", "lineWidth", "points"}))
        << "absent text and selector leave no key";
    EXPECT_EQ(plainShape.value(u"kind").toString(), QStringLiteral("rectangle"));
}

TEST(Annotation, ShapesWithTooFewPointsAreStillKept)
{
    Annotation sparse = annotation();
    sparse.shapes = {shape(ShapeKind::arrow, {{0.5, 0.5}}), shape(ShapeKind::rectangle, {}),
                     shape(ShapeKind::freehand, {})};
    for (const AnnotationShape &s : sparse.shapes)
        EXPECT_FALSE(s.hasEnoughPoints()) << toText(s.kind).toStdString();
    EXPECT_EQ(Annotation::fromJson(sparse.toJson()), sparse);
    EXPECT_TRUE(shape(ShapeKind::marker, {{0, 0}}).hasEnoughPoints());
}

TEST(Annotation, EveryDamageMakesItUnreadable)
{
    const QJsonObject good = annotation().toJson();
    const auto withShapeValue = [&](const char *key, const QJsonValue &value) {
        QJsonObject object = good;
        QJsonArray shapes = object.value(u"shapes").toArray();
        QJsonObject first = shapes[0].toObject();
        if (value.isUndefined())
            first.remove(QLatin1String(key));
        else
            first.insert(QLatin1String(key), value);
        shapes[0] = first;
        object.insert(u"shapes", shapes);
        return object;
    };
    const auto withValue = [&](const char *key, const QJsonValue &value) {
        QJsonObject object = good;
        if (value.isUndefined())
            object.remove(QLatin1String(key));
        else
            object.insert(QLatin1String(key), value);
        return object;
    };
    const struct
    {
        const char *name;
        QJsonObject object;
    } cases[] = {
        {"no createdAt", withValue("createdAt", QJsonValue::Undefined)},
        {"null note", withValue("note", QJsonValue::Null)},
        {"time as text", withValue("time", u"12.5"_qs)},
        {"bad date", withValue("createdAt", u"2025-03-04 09:16"_qs)},
        {"shapes not a list", withValue("shapes", QJsonObject())},
        {"kind of another version", withShapeValue("kind", u"blur"_qs)},
        {"kind in capitals", withShapeValue("kind", u"Rectangle"_qs)},
        {"no lineWidth", withShapeValue("lineWidth", QJsonValue::Undefined)},
        {"point without y", withShapeValue("points", parseJson(R"([{"x": 0.1}])"))},
        {"text of wrong type", withShapeValue("text", 3)},
        {"selector of wrong type", withShapeValue("domSelector", QJsonArray())},
        {"shape id not a UUID", withShapeValue("id", u"shape-1"_qs)},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(readsAsAnnotation(c.object)) << c.name;

    EXPECT_TRUE(readsAsAnnotation(withShapeValue("text", QJsonValue::Null)));
    EXPECT_TRUE(readsAsAnnotation(withValue("extra", true)));
}

TEST(Annotation, EqualityIsFieldByFieldInOrder)
{
    const Annotation original = annotation();
    Annotation reordered = original;
    std::swap(reordered.shapes[0], reordered.shapes[1]);
    EXPECT_NE(reordered, original);

    AnnotationShape other = original.shapes[0];
    other.id = QUuid::createUuid();
    EXPECT_NE(other, original.shapes[0]);
}

TEST(AnnotationShape, GeometryInPictures)
{
    const AnnotationShape forward = shape(ShapeKind::rectangle, {{0.1, 0.2}, {0.4, 0.6}});
    const AnnotationShape backward = shape(ShapeKind::rectangle, {{0.4, 0.6}, {0.1, 0.2}});
    const QSizeF picture(1000, 500);
    EXPECT_EQ(forward.spannedRect(picture), QRectF(100, 100, 300, 200));
    EXPECT_EQ(backward.spannedRect(picture), forward.spannedRect(picture));
    EXPECT_FALSE(shape(ShapeKind::ellipse, {{0.1, 0.1}}).spannedRect(picture));

    EXPECT_DOUBLE_EQ(forward.strokeWidth(1000), 5);
    EXPECT_DOUBLE_EQ(forward.strokeWidth(2000), 10);
    EXPECT_EQ((NPoint{0.5, 1}.in(picture)), QPointF(500, 500));
}

TEST(ShapeKind, StoredTexts)
{
    EXPECT_EQ(allShapeKinds(),
              (QList<ShapeKind>{ShapeKind::rectangle, ShapeKind::ellipse, ShapeKind::arrow,
                                ShapeKind::freehand, ShapeKind::marker, ShapeKind::text}));
    for (ShapeKind kind : allShapeKinds())
        EXPECT_EQ(fromText<ShapeKind>(toText(kind)), kind);
    EXPECT_EQ(fromText<ShapeKind>(u"Arrow"), std::nullopt);
    EXPECT_EQ(fromText<ShapeKind>(u"arrow "), std::nullopt);
}
