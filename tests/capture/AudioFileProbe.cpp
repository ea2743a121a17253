#include "AudioFileProbe.h"

#include <QProcess>

namespace tollix::test {

AudioFileProbe AudioFileProbe::of(const QString &path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_name,sample_rate,channels:format=duration"),
                 QStringLiteral("-of"), QStringLiteral("default=nw=1"), path});
    probe.waitForFinished(60'000);
    AudioFileProbe result;
    for (const QString &line : QString::fromUtf8(probe.readAllStandardOutput()).split('\n')) {
        const QString key = line.section('=', 0, 0);
        const QString value = line.section('=', 1);
        if (key == QLatin1String("codec_name"))
            result.codec = value;
        else if (key == QLatin1String("sample_rate"))
            result.sampleRate = value.toInt();
        else if (key == QLatin1String("channels"))
            result.channels = value.toInt();
        else if (key == QLatin1String("duration"))
            result.duration = value.toDouble();
    }
    return result;
}

} // namespace tollix::test
