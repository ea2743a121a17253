// Offline speech recognition cost and what narration adds to a recording.
//
// Makes about 40 seconds of speech with espeak-ng, converts it to 48 kHz
// float buffers of 2048 frames (what a microphone tap delivers) and, after
// the speech model is loaded:
//  - feeds them to the speech recogniser as fast as it takes them and waits
//    for the final text: the process's CPU seconds per second of audio (the
//    goal is under 0.3 on one core), the wall time and how many words came
//    back;
//  - feeds them through narration's own path (the tap sink writing the AAC
//    narration file while recognising), once as speech and once as the same
//    length of silence: the share of one core that narration adds to a
//    recording while the tester talks and while the tester is quiet.
//
//   ninja -C build bench_speech && build/bench/bench_speech

#include "capture/AudioTapSink.h"
#include "platform/audio/AudioFileWriter.h"
#include "platform/speech/SpeechRecognizer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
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

using tollix::platform::AudioBuffer;
using tollix::platform::SpeechRecognizer;

constexpr int tapRate = 48000;
constexpr qsizetype tapFrames = 2048;

struct Outcome
{
    double cpu = 0;
    double wall = 0;
    QString text;
};

// Feeds samples as microphone buffers to deliver (a task or narration's tap
// sink), ends the audio and waits for the task's final text.
template<class Deliver>
Outcome feed(SpeechRecognizer &recognizer, const std::vector<float> &samples, Deliver deliver,
             const std::function<void()> &afterAudio = {})
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    Outcome outcome;
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    tollix::platform::SpeechTaskOptions options;
    options.finalAtUtteranceEnd = false;
    auto task = recognizer.startTask(
        options, [&](std::optional<tollix::platform::SpeechResult> result, std::optional<QString>) {
            if (!result || !result->isFinal)
                return;
            std::lock_guard lock(mutex);
            outcome.text = result->text;
            done = true;
            finished.notify_all();
        });
    for (size_t offset = 0; offset < samples.size(); offset += size_t(tapFrames)) {
        const qsizetype frames = qsizetype(std::min<size_t>(tapFrames, samples.size() - offset));
        deliver(task, AudioBuffer{samples.data() + offset, frames, {tapRate, 1}});
    }
    if (afterAudio)
        afterAudio();
    task->endAudio();
    {
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return done; });
    }
    outcome.cpu = cpuSeconds() - cpuBefore;
    outcome.wall = double(wall.elapsed()) / 1000.0;
    return outcome;
}

Outcome recognition(SpeechRecognizer &recognizer, const std::vector<float> &samples)
{
    return feed(recognizer, samples,
                [](const auto &task, const AudioBuffer &buffer) { task->append(buffer); });
}

// The tap sink with the narration file and the recognition task, as a
// narrator runs them; the file is closed before the clock stops.
Outcome narration(SpeechRecognizer &recognizer, const std::vector<float> &samples,
                  const QString &path)
{
    tollix::AudioTapSink sink;
    sink.setFile(tollix::platform::openAacFile(path, {tapRate, 1}));
    return feed(
        recognizer, samples,
        [&sink](const auto &task, const AudioBuffer &buffer) {
            sink.setRequest(task);
            sink.append(buffer);
        },
        [&sink] {
            if (const auto file = sink.file())
                file->close();
            sink.reset();
        });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const std::vector<float> samples = speechSamples(dir.path(), tapRate);
    if (samples.empty()) {
        std::fprintf(stderr, "bench_speech: espeak-ng and sox are needed\n");
        return 1;
    }
    const double audioSeconds = double(samples.size()) / tapRate;

    auto recognizer = tollix::platform::makeSystemSpeechRecognizer();
    if (const auto reason = recognizer->unavailableReason()) {
        std::fprintf(stderr, "bench_speech: %s\n", qPrintable(*reason));
        return 1;
    }
    // The model loads with the first task; narration pays that once per run
    // of the application, not per second of audio.
    QElapsedTimer loading;
    loading.start();
    recognition(*recognizer, std::vector<float>(size_t(tapRate) / 10, 0.0f));
    const double loadSeconds = double(loading.elapsed()) / 1000.0;

    const Outcome recognised = recognition(*recognizer, samples);
    std::printf("audio            %.1f s\n", audioSeconds);
    std::printf("model loading    %.2f s wall\n", loadSeconds);
    std::printf("recognition CPU  %.2f s (%.3f of real time; goal under 0.3)\n", recognised.cpu,
                recognised.cpu / audioSeconds);
    std::printf("wall time        %.2f s\n", recognised.wall);
    std::printf("words            %lld\n",
                static_cast<long long>(recognised.text.split(' ', Qt::SkipEmptyParts).size()));

    try {
        const Outcome talking =
            narration(*recognizer, samples, dir.filePath(QStringLiteral("talking.m4a")));
        const Outcome quiet = narration(*recognizer, std::vector<float>(samples.size(), 0.0f),
                                        dir.filePath(QStringLiteral("quiet.m4a")));
        std::printf("narration CPU    %.3f of one core while talking, %.3f while quiet "
                    "(recognition, resampling and the AAC file)\n",
                    talking.cpu / audioSeconds, quiet.cpu / audioSeconds);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_speech: the narration file failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
