#include "ai/AnnotationRenderer.h"

#include "AiTestPrinting.h"

#include <QLineF>

#include <gtest/gtest.h>

#include <cmath>

using namespace tollix;

namespace {

AnnotationShape shape(ShapeKind kind, QList<NPoint> points, double lineWidth = 5,
                      const QString &colorHex = QStringLiteral("00FF00"))
{
    AnnotationShape made;
    made.kind = kind;
    made.points = std::move(points);
    made.lineWidth = lineWidth;
    made.colorHex = colorHex;
    return made;
}

QList<QPointF> elements(const QPainterPath &path)
{
    QList<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i)
        points.append(path.elementAt(i));
    return points;
}

QImage blackFrame(int width = 100, int height = 100)
{
    QImage frame(width, height, QImage::Format_RGB32);
    frame.fill(Qt::black);
    return frame;
}

} // namespace

TEST(AnnotationRenderer, RectanglesAndEllipsesSpanTheirFirstTwoPoints)
{
    const QSizeF size(400, 200);
    const QPainterPath forward = AnnotationRenderer::path(
        shape(ShapeKind::rectangle, {{0.25, 0.25}, {0.75, 0.5}, {0.9, 0.9}}), size);
    const QPainterPath backward =
        AnnotationRenderer::path(shape(ShapeKind::rectangle, {{0.75, 0.5}, {0.25, 0.25}}), size);
    EXPECT_EQ(forward.boundingRect(), QRectF(100, 50, 200, 50));
    EXPECT_EQ(backward.boundingRect(), forward.boundingRect());
    // Rounded corners: the corner point itself lies outside the shape.
    EXPECT_FALSE(forward.contains(QPointF(100.2, 50.2)));
    EXPECT_TRUE(forward.contains(QPointF(103, 53)));

    const QPainterPath ellipse =
        AnnotationRenderer::path(shape(ShapeKind::ellipse, {{0.75, 0.5}, {0.25, 0.25}}), size);
    EXPECT_EQ(ellipse.boundingRect(), QRectF(100, 50, 200, 50));
    EXPECT_FALSE(ellipse.contains(QPointF(105, 55)));

    for (const ShapeKind kind : {ShapeKind::rectangle, ShapeKind::ellipse, ShapeKind::arrow})
        EXPECT_TRUE(AnnotationRenderer::path(shape(kind, {{0.5, 0.5}}), size).isEmpty());
    EXPECT_TRUE(AnnotationRenderer::path(shape(ShapeKind::text, {{0.5, 0.5}}), size).isEmpty());
}

TEST(AnnotationRenderer, ArrowHeadsGrowWithTheStrokeAboveAFloor)
{
    const struct
    {
        double width;
        double headLength;
        double stroke;
    } cases[] = {{1000, 22.5, 5}, {200, 10, 1}, {100, 10, 1}};
    for (const auto &c : cases) {
        const AnnotationShape arrow = shape(ShapeKind::arrow, {{0.1, 0.5}, {0.6, 0.5}});
        const QList<QPointF> points =
            elements(AnnotationRenderer::path(arrow, QSizeF(c.width, c.width)));
        ASSERT_EQ(points.size(), 5);
        const QPointF tip(0.6 * c.width, 0.5 * c.width);
        EXPECT_EQ(points[1], tip);
        EXPECT_EQ(points[3], tip);
        for (const QPointF &side : {points[2], points[4]}) {
            const QLineF line(side, tip);
            EXPECT_NEAR(line.length(), c.headLength, 1e-9) << c.width;
            EXPECT_NEAR(std::abs(line.angle() > 180 ? line.angle() - 360 : line.angle()), 180.0 / 7,
                        1e-9);
        }
        EXPECT_DOUBLE_EQ(AnnotationRenderer::strokeWidth(arrow, c.width), c.stroke);
    }
    // A marker is stroked three and a half times wider.
    EXPECT_DOUBLE_EQ(AnnotationRenderer::strokeWidth(shape(ShapeKind::marker, {{0, 0}}, 5), 1920),
                     33.6);
}

TEST(AnnotationRenderer, PolylinesFollowEveryPoint)
{
    const QSizeF size(100, 100);
    EXPECT_EQ(elements(AnnotationRenderer::path(shape(ShapeKind::freehand, {{0.1, 0.2}}), size)),
              QList<QPointF>{QPointF(10, 20)});
    EXPECT_EQ(elements(AnnotationRenderer::path(
                  shape(ShapeKind::marker, {{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.1}}), size)),
              (QList<QPointF>{QPointF(10, 20), QPointF(30, 40), QPointF(50, 10)}));
    EXPECT_TRUE(AnnotationRenderer::path(shape(ShapeKind::freehand, {}), size).isEmpty());
}

TEST(AnnotationRenderer, LabelColoursAndSizes)
{
    const struct
    {
        const char *fill;
        Qt::GlobalColor text;
    } cases[] = {
        {"FF4554", Qt::black}, {"FFD84A", Qt::black}, {"845DF9", Qt::black},
        {"FFFFFF", Qt::black}, {"171519", Qt::white}, {"CCCCCC", Qt::white},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AnnotationRenderer::labelTextColor(
                      AnnotationRenderer::shapeColor(QString::fromLatin1(c.fill))),
                  QColor(c.text))
            << c.fill;
    EXPECT_DOUBLE_EQ(AnnotationRenderer::labelFontSize(300), 10);
    EXPECT_DOUBLE_EQ(AnnotationRenderer::labelFontSize(1920), 42.24);
}

TEST(AnnotationRenderer, ColoursFromHexTextsWithRedForAnythingElse)
{
    const QColor red = AnnotationRenderer::shapeColor(QStringLiteral("nonsense"));
    EXPECT_EQ(red, QColor(255, 59, 48));
    const struct
    {
        const char *text;
        QColor colour;
    } cases[] = {
        {" #ff4554 \n", QColor(0xFF, 0x45, 0x54)},
        {"845DF9", QColor(0x84, 0x5D, 0xF9)},
        {"FF455", red},
        {"##FF4554", red},
        {"FF45540", red},
        {"GG4554", red},
        {"", red},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AnnotationRenderer::shapeColor(QString::fromLatin1(c.text)), c.colour) << c.text;
}

TEST(AnnotationRenderer, RendersStrokesOverACopyOfTheFrame)
{
    Annotation annotation;
    annotation.shapes = {
        shape(ShapeKind::rectangle, {{0.8, 0.8}, {0.2, 0.2}}, 40),
        shape(ShapeKind::arrow, {{0.5, 0.5}}),
        shape(ShapeKind::marker, {{0.1, 0.95}, {0.9, 0.95}}, 20, QStringLiteral("FFFFFF")),
        shape(ShapeKind::text, {}, 5),
    };
    const QImage frame = blackFrame();
    const std::optional<QImage> drawn = AnnotationRenderer::render(frame, annotation);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->size(), frame.size());
    EXPECT_EQ(frame.pixelColor(20, 50), QColor(Qt::black));
    // A 4-pixel green edge, nothing inside.
    EXPECT_EQ(drawn->pixelColor(20, 50), QColor(Qt::green));
    EXPECT_EQ(drawn->pixelColor(50, 50), QColor(Qt::black));
    // The marker is white at 38 % over black.
    EXPECT_NEAR(drawn->pixelColor(50, 95).red(), 97, 2);
    EXPECT_EQ(drawn->pixelColor(50, 95).red(), drawn->pixelColor(50, 95).blue());

    EXPECT_FALSE(AnnotationRenderer::render(QImage(), annotation));
}
