// Offline speech recognition cost: CPU seconds per second of audio.
//
// Makes about 30 seconds of speech with espeak-ng, converts it to 48 kHz
// float buffers of 2048 frames (what a microphone tap delivers), feeds them
// to the speech recogniser as fast as it takes them, and waits for the final
// text. Prints the process's CPU seconds per second of audio (the goal is
// under 0.3 on one core), the wall time, and how many words came back.
//
//   ninja -C build bench_speech && build/bench/bench_speech

#include "platform/speech/SpeechRecognizer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::vector<float> speechSamples(const QString &folder, int rate)
{
    const QString text = QStringLiteral(
        "Now I open the settings window and click the save button. The save button is broken, "
        "nothing happens when I press it. The list of projects is too slow to scroll and the "
        "header text is hard to read. It would be nice to export the report as a file. ");
    const QString wav = folder + QStringLiteral("/speech.wav");
    const QString raw = folder + QStringLiteral("/speech.raw");
    if (QProcess::execute(QStringLiteral("espeak-ng"),
                          {QStringLiteral("-w"), wav, text.repeated(3)}) != 0 ||
        QProcess::execute(QStringLiteral("sox"),
                          {wav, QStringLiteral("-r"), QString::number(rate), QStringLiteral("-c"),
                           QStringLiteral("1"), QStringLiteral("-e"),
                           QStringLiteral("floating-point"), QStringLiteral("-b"),
                           QStringLiteral("32"), QStringLiteral("-t"), QStringLiteral("raw"),
                           raw}) != 0)
        return {};
    QFile file(raw);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    constexpr int rate = 48000;
    const std::vector<float> samples = speechSamples(dir.path(), rate);
    if (samples.empty()) {
        std::fprintf(stderr, "bench_speech: espeak-ng and sox are needed\n");
        return 1;
    }
    const double audioSeconds = double(samples.size()) / rate;

    auto recognizer = tollix::platform::makeSystemSpeechRecognizer();
    if (const auto reason = recognizer->unavailableReason()) {
        std::fprintf(stderr, "bench_speech: %s\n", qPrintable(*reason));
        return 1;
    }

    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    QString text;
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    tollix::platform::SpeechTaskOptions options;
    options.finalAtUtteranceEnd = false;
    auto task = recognizer->startTask(
        options, [&](std::optional<tollix::platform::SpeechResult> result, std::optional<QString>) {
            if (!result || !result->isFinal)
                return;
            std::lock_guard lock(mutex);
            text = result->text;
            done = true;
            finished.notify_all();
        });
    for (size_t offset = 0; offset < samples.size(); offset += 2048) {
        const qsizetype frames = qsizetype(std::min<size_t>(2048, samples.size() - offset));
        task->append({samples.data() + offset, frames, {rate, 1}});
    }
    task->endAudio();
    {
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return done; });
    }
    const double cpu = cpuSeconds() - cpuBefore;
    std::printf("audio            %.1f s\n", audioSeconds);
    std::printf("recognition CPU  %.2f s (%.3f of real time; goal under 0.3)\n", cpu,
                cpu / audioSeconds);
    std::printf("wall time        %.2f s (model loading included)\n",
                double(wall.elapsed()) / 1000.0);
    std::printf("words            %lld\n",
                static_cast<long long>(text.split(' ', Qt::SkipEmptyParts).size()));
    return 0;
}
