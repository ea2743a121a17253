#include "ClipMaker.h"

#include <QProcess>

namespace tollix::test {

namespace {

QString source(const QString &colour, double seconds, int width, int height)
{
    return QStringLiteral("color=c=%1:s=%2x%3:r=10:d=%4")
        .arg(colour)
        .arg(width)
        .arg(height)
        .arg(seconds);
}

const QStringList encoding = {QStringLiteral("-c:v"),     QStringLiteral("libx264"),
                              QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                              QStringLiteral("-g"),       QStringLiteral("20")};

} // namespace

::testing::AssertionResult ClipMaker::run(const QStringList &arguments)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} +
                     arguments);
    if (!ffmpeg.waitForFinished(120'000) || ffmpeg.exitStatus() != QProcess::NormalExit ||
        ffmpeg.exitCode() != 0)
        return ::testing::AssertionFailure()
               << "ffmpeg " << arguments.join(u' ').toStdString()
               << " failed: " << ffmpeg.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ClipMaker::plain(const QString &path, const QString &colour,
                                            double seconds, int width, int height)
{
    return run(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           source(colour, seconds, width, height)} +
               encoding + QStringList{path});
}

::testing::AssertionResult ClipMaker::cut(const QString &path, const QString &first,
                                          double firstSeconds, const QString &second,
                                          double secondSeconds, int width, int height)
{
    return run(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           source(first, firstSeconds, width, height), QStringLiteral("-f"),
                           QStringLiteral("lavfi"), QStringLiteral("-i"),
                           source(second, secondSeconds, width, height),
                           QStringLiteral("-filter_complex"),
                           QStringLiteral("[0][1]concat=n=2:v=1")} +
               encoding + QStringList{path});
}

::testing::AssertionResult ClipMaker::pattern(const QString &path, double seconds, int width,
                                              int height, int fps)
{
    return run(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc2=s=%1x%2:r=%3:d=%4")
                               .arg(width)
                               .arg(height)
                               .arg(fps)
                               .arg(seconds)} +
               encoding + QStringList{path});
}

} // namespace tollix::test
