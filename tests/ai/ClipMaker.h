#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace tollix::test {

// Small H.264 clips made with the ffmpeg command, at 10 frames a second.
class ClipMaker
{
public:
    // seconds of one colour (an ffmpeg colour name).
    static ::testing::AssertionResult plain(const QString &path, const QString &colour,
                                            double seconds, int width = 160, int height = 100);
    // firstSeconds of one colour, then secondSeconds of another.
    static ::testing::AssertionResult cut(const QString &path, const QString &first,
                                          double firstSeconds, const QString &second,
                                          double secondSeconds, int width = 160, int height = 100);
    // A moving test pattern, so that every frame differs.
    static ::testing::AssertionResult pattern(const QString &path, double seconds, int width = 160,
                                              int height = 100, int fps = 10);

    static ::testing::AssertionResult run(const QStringList &arguments);
};

} // namespace tollix::test
