#pragma once

#include "capture/AudioServices.h"
#include "support/ManualClock.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tollix::test {

// Timers that fire only when the test moves the manual clock on, in due order.
class ManualTimers final : public CaptureTimers
{
public:
    explicit ManualTimers(ManualClock &clock) : m_clock(clock) {}

    std::unique_ptr<TimerHandle> repeating(double intervalSeconds,
                                           std::function<void()> tick) override;
    std::unique_ptr<TimerHandle> once(double delaySeconds, std::function<void()> fire) override;

    // Moves the clock on by seconds, firing every timer that falls due on
    // the way at its own due time.
    void advance(double seconds);
    // Fires every repeating timer now, without moving the clock.
    void fireRepeating();
    int liveCount() const;

private:
    struct Entry
    {
        double due = 0;
        double interval = 0;
        bool repeat = false;
        std::function<void()> action;
        bool alive = true;
    };
    class Handle;

    ManualClock &m_clock;
    std::vector<std::shared_ptr<Entry>> m_entries;
};

// What the fake microphone of a test is and does; shared with the captures
// that the narrator or recorder make.
struct FakeMicrophone
{
    platform::AudioFormat format{48000, 1};
    QStringList deviceIDs{QStringLiteral("usb-mic")};
    QString name = QStringLiteral("USB Microphone");
    std::optional<QString> startFailure;
    int capturesMade = 0;
    int starts = 0;
    bool running = false;
    std::optional<QString> selected;
    platform::AudioCapture::Tap tap;
    std::function<void()> onConfigurationChange;
    std::function<void(const QString &)> onFailure;

    // Hands the running tap one buffer of frames at a constant value.
    void feed(qsizetype frames = 2048, float value = 0.1f);
    // Tells the running capture that inputs changed.
    void changeConfiguration();
    // The running stream fails, as when the sound server goes away.
    void fail(const QString &reason);
};

struct RecognitionTaskRecord
{
    platform::SpeechTaskOptions options;
    platform::SpeechRecognizer::Handler handler;
    bool cancelled = false;
    bool audioEnded = false;
    qsizetype buffers = 0;
};

// A recogniser whose results the test scripts. Results go through the same
// hop to the main thread as real ones; deliver() runs it.
struct ScriptedRecognizer
{
    std::optional<QString> unavailable;
    std::vector<std::shared_ptr<RecognitionTaskRecord>> tasks;
    // The answer to every question about the words it guesses, given at once.
    QStringList approximateWords;

    std::shared_ptr<RecognitionTaskRecord> latest() const { return tasks.back(); }
    void partial(const QString &text) { send(latest(), platform::SpeechResult{text, false}, {}); }
    void final(const QString &text) { send(latest(), platform::SpeechResult{text, true}, {}); }
    void error(const QString &text) { send(latest(), std::nullopt, text); }
    static void send(const std::shared_ptr<RecognitionTaskRecord> &task,
                     std::optional<platform::SpeechResult> result, std::optional<QString> error);
};

struct FakeFiles
{
    std::optional<QString> openFailure;
    bool writesFail = false;
    QStringList opened;
    qsizetype writes = 0;
    // Creates an empty file at the path so existence checks see it.
    bool createOnDisk = true;
};

struct AudioFakes
{
    ManualClock clock;
    ManualTimers timers{clock};
    std::shared_ptr<FakeMicrophone> microphone = std::make_shared<FakeMicrophone>();
    std::shared_ptr<ScriptedRecognizer> recognizer = std::make_shared<ScriptedRecognizer>();
    std::shared_ptr<FakeFiles> files = std::make_shared<FakeFiles>();
    std::optional<QString> missingPermission;
    QStringList vocabulary;
    std::optional<QPointF> pointer;

    AudioServices services();
};

// Runs queued main-thread work (recognition results) until none is left.
void deliver();

} // namespace tollix::test
