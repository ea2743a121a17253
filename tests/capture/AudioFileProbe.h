#pragma once

#include <QString>

namespace tollix::test {

// What ffprobe reads from an audio file; empty fields when it reads nothing.
struct AudioFileProbe
{
    QString codec;
    int sampleRate = 0;
    int channels = 0;
    double duration = 0;

    static AudioFileProbe of(const QString &path);
};

} // namespace tollix::test
