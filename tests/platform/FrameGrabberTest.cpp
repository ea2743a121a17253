#include "platform/media/FrameGrabber.h"
#include "platform/media/Mp4VideoWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using tollix::platform::FrameGrabber;
using tollix::platform::Mp4VideoWriter;
using tollix::platform::VideoEncoderSettings;

namespace {

struct Shot
{
    double time;
    QColor colour;
};

// Frames at uneven times, as a screen recording has them: a still screen
// sends nothing between 1.0 and 2.5.
const QList<Shot> shots = {
    {0.0, Qt::red}, {0.5, Qt::green}, {1.0, Qt::blue}, {2.5, Qt::yellow}, {3.0, Qt::magenta}};

class FrameGrabberTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = directory.filePath(QStringLiteral("movie.mp4"));
        VideoEncoderSettings settings;
        settings.width = 320;
        settings.height = 240;
        settings.fps = 10;
        Mp4VideoWriter writer(path, settings);
        ASSERT_TRUE(writer.startWriting(0));
        for (const Shot &shot : shots) {
            QImage frame(320, 240, QImage::Format_RGB32);
            frame.fill(shot.colour);
            ASSERT_TRUE(writer.append(frame, shot.time));
        }
        ASSERT_TRUE(writer.finishWriting());
    }

    QTemporaryDir directory;
    QString path;
};

// The colour a frame was filled with, within what compression changes.
std::optional<QColor> colourOf(const std::optional<QImage> &image)
{
    if (!image)
        return std::nullopt;
    const QColor seen = image->pixelColor(image->width() / 2, image->height() / 2);
    for (const Shot &shot : shots) {
        if (qAbs(seen.red() - shot.colour.red()) < 40 &&
            qAbs(seen.green() - shot.colour.green()) < 40 &&
            qAbs(seen.blue() - shot.colour.blue()) < 40)
            return shot.colour;
    }
    return QColor();
}

} // namespace

TEST_F(FrameGrabberTest, TakesTheFrameShownAtATimeOrTheNearestWithinTheTolerance)
{
    struct Case
    {
        double time;
        double tolerance;
        std::optional<QColor> expected;
    };
    const Case cases[] = {
        {0.0, 0, QColor(Qt::red)},
        {0.25, 0, QColor(Qt::red)}, // shown from 0.0 until 0.5
        {1.9, 0, QColor(Qt::blue)}, // a still screen: shown until 2.5
        {2.5, 0, QColor(Qt::yellow)},
        {3.05, 0, QColor(Qt::magenta)}, // the last frame lasts one
                                        // interval
        {3.25, 0, std::nullopt},
        {3.25, 0.2, QColor(Qt::magenta)},
        {3.5, 0.2, std::nullopt},
        {-0.1, 0.2, QColor(Qt::red)},
        {-0.5, 0.2, std::nullopt},
    };
    for (const Case &c : cases) {
        FrameGrabber grabber(path, {}, c.tolerance);
        EXPECT_EQ(colourOf(grabber.imageAt(c.time)), c.expected)
            << c.time << " s within " << c.tolerance;
    }
}

TEST_F(FrameGrabberTest, ABatchIsAnsweredInOrderOfTimeAndScaledToFit)
{
    FrameGrabber grabber(path, QSize(100, 100), 0.2);
    const QList<FrameGrabber::Result> results = grabber.imagesAt({3.5, 0.6, 2.0, 0.6, -0.1});

    ASSERT_EQ(results.size(), 5);
    const QList<double> requested = {-0.1, 0.6, 0.6, 2.0, 3.5};
    const QList<std::optional<QColor>> colours = {
        QColor(Qt::red), QColor(Qt::green), QColor(Qt::green), QColor(Qt::blue), std::nullopt};
    const QList<double> actual = {0.0, 0.5, 0.5, 1.0};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(results[i].requestedTime, requested[i]);
        EXPECT_EQ(colourOf(results[i].image), colours[i]);
        if (results[i].image) {
            EXPECT_EQ(results[i].image->size(), QSize(100, 75));
            EXPECT_NEAR(results[i].actualTime, actual[i], 1e-6);
        }
    }
    EXPECT_TRUE(grabber.errorText().isEmpty());
}

TEST(FrameGrabber, AFileThatCannotBeReadGivesNoImages)
{
    FrameGrabber grabber(QStringLiteral("/nonexistent/movie.mp4"), {}, 1.0);
    const QList<FrameGrabber::Result> results = grabber.imagesAt({0.0, 1.0});
    ASSERT_EQ(results.size(), 2);
    EXPECT_FALSE(results[0].image);
    EXPECT_FALSE(results[1].image);
    EXPECT_FALSE(grabber.errorText().isEmpty());
}
