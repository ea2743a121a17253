#include "ai/AnnotationRenderer.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

Annotation labelled(const QString &colorHex, const QString &text, NPoint point = {0.1, 0.1})
{
    AnnotationShape label;
    label.kind = ShapeKind::text;
    label.points = {point};
    label.colorHex = colorHex;
    label.text = text;
    Annotation annotation;
    annotation.shapes = {label};
    return annotation;
}

QImage grey(int width, int height)
{
    QImage frame(width, height, QImage::Format_RGB32);
    frame.fill(QColor(128, 128, 128));
    return frame;
}

// How many pixels of the box have exactly this colour.
int countOf(const QImage &image, const QRect &box, const QColor &colour)
{
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

} // namespace

TEST(AnnotationLabel, BoxStartsAtThePointAndHoldsContrastingText)
{
    const struct
    {
        const char *fill;
        QColor text;
    } cases[] = {{"FFD84A", Qt::black}, {"171519", Qt::white}};
    for (const auto &c : cases) {
        const QColor fill = AnnotationRenderer::shapeColor(QString::fromLatin1(c.fill));
        // 1,000 pixels wide: a 22-point font, 8.8 pixels of side padding.
        const std::optional<QImage> drawn = AnnotationRenderer::render(
            grey(1000, 400), labelled(QString::fromLatin1(c.fill), QStringLiteral("Wrong total")));
        ASSERT_TRUE(drawn);
        // Left of and above the point the frame is untouched; just inside
        // the box (past its rounded corner) the fill shows.
        EXPECT_EQ(drawn->pixelColor(98, 50), QColor(128, 128, 128)) << c.fill;
        EXPECT_EQ(drawn->pixelColor(100, 38), QColor(128, 128, 128)) << c.fill;
        EXPECT_EQ(drawn->pixelColor(102, 48), fill) << c.fill;
        const QRect textArea(110, 42, 100, 20);
        EXPECT_GT(countOf(*drawn, textArea, c.text), 20) << c.fill;
        // The box is about a line and a bit high, and ends after the text.
        EXPECT_EQ(drawn->pixelColor(102, 40 + 28), fill) << c.fill;
        EXPECT_EQ(drawn->pixelColor(102, 40 + 45), QColor(128, 128, 128)) << c.fill;
    }
}

TEST(AnnotationLabel, EmptyOrPointlessLabelsDrawNothing)
{
    const QImage frame = grey(300, 200);
    Annotation annotation = labelled(QStringLiteral("FF4554"), QString());
    annotation.shapes.append(
        labelled(QStringLiteral("FF4554"), QStringLiteral("x")).shapes.first());
    annotation.shapes.last().points.clear();
    const std::optional<QImage> drawn = AnnotationRenderer::render(frame, annotation);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->convertToFormat(QImage::Format_RGB32), frame);
}
