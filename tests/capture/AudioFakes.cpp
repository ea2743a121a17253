#include "AudioFakes.h"

#include "platform/audio/AudioError.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

namespace tollix::test {

class ManualTimers::Handle final : public TimerHandle
{
public:
    explicit Handle(std::shared_ptr<Entry> entry) : m_entry(std::move(entry)) {}
    ~Handle() override { m_entry->alive = false; }

private:
    std::shared_ptr<Entry> m_entry;
};

std::unique_ptr<TimerHandle> ManualTimers::repeating(double intervalSeconds,
                                                     std::function<void()> tick)
{
    auto entry = std::make_shared<Entry>(
        Entry{m_clock.hostTime() + intervalSeconds, intervalSeconds, true, std::move(tick)});
    m_entries.push_back(entry);
    return std::make_unique<Handle>(entry);
}

std::unique_ptr<TimerHandle> ManualTimers::once(double delaySeconds, std::function<void()> fire)
{
    auto entry = std::make_shared<Entry>(
        Entry{m_clock.hostTime() + delaySeconds, 0, false, std::move(fire)});
    m_entries.push_back(entry);
    return std::make_unique<Handle>(entry);
}

void ManualTimers::advance(double seconds)
{
    const double target = m_clock.hostTime() + seconds;
    for (;;) {
        std::erase_if(m_entries, [](const auto &entry) { return !entry->alive; });
        auto next = std::min_element(m_entries.begin(), m_entries.end(),
                                     [](const auto &a, const auto &b) { return a->due < b->due; });
        if (next == m_entries.end() || (*next)->due > target)
            break;
        std::shared_ptr<Entry> entry = *next;
        if (entry->due > m_clock.hostTime())
            m_clock.advance(entry->due - m_clock.hostTime());
        if (entry->repeat)
            entry->due += entry->interval;
        else
            entry->alive = false;
        const auto action = entry->action;
        action();
        deliver();
    }
    if (target > m_clock.hostTime())
        m_clock.advance(target - m_clock.hostTime());
}

void ManualTimers::fireRepeating()
{
    const auto entries = m_entries;
    for (const auto &entry : entries)
        if (entry->alive && entry->repeat) {
            const auto action = entry->action;
            action();
        }
    deliver();
}

int ManualTimers::liveCount() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [](const auto &entry) { return entry->alive; }));
}

void FakeMicrophone::feed(qsizetype frames, float value)
{
    if (!running || !tap)
        return;
    std::vector<float> samples(size_t(frames * format.channels), value);
    tap(platform::AudioBuffer{samples.data(), frames, format});
}

void FakeMicrophone::changeConfiguration()
{
    if (onConfigurationChange)
        onConfigurationChange();
    deliver();
}

void FakeMicrophone::fail(const QString &reason)
{
    if (running && onFailure)
        onFailure(reason);
    deliver();
}

namespace {

class FakeCapture final : public platform::AudioCapture
{
public:
    explicit FakeCapture(std::shared_ptr<FakeMicrophone> microphone)
        : m_microphone(std::move(microphone))
    {
        ++m_microphone->capturesMade;
    }
    ~FakeCapture() override { stop(); }

    bool selectDevice(const QString &deviceID) override
    {
        if (!m_microphone->deviceIDs.contains(deviceID))
            return false;
        m_microphone->selected = deviceID;
        return true;
    }
    platform::AudioFormat format() const override { return m_microphone->format; }
    QString deviceName() const override { return m_microphone->name; }
    void start(Tap tap) override
    {
        if (m_microphone->startFailure)
            throw platform::AudioError(*m_microphone->startFailure);
        ++m_microphone->starts;
        m_microphone->running = true;
        m_microphone->tap = std::move(tap);
        m_microphone->onConfigurationChange = [this] {
            if (onConfigurationChange)
                onConfigurationChange();
        };
        m_microphone->onFailure = [this](const QString &reason) {
            stop();
            if (onFailure)
                onFailure(reason);
        };
    }
    void stop() override
    {
        m_microphone->running = false;
        m_microphone->tap = {};
    }
    bool isRunning() const override { return m_microphone->running; }

private:
    std::shared_ptr<FakeMicrophone> m_microphone;
};

class FakeTask final : public platform::SpeechRecognitionTask
{
public:
    explicit FakeTask(std::shared_ptr<RecognitionTaskRecord> record) : m_record(std::move(record))
    {}
    void append(const platform::AudioBuffer &) override { ++m_record->buffers; }
    void endAudio() override { m_record->audioEnded = true; }
    void cancel() override { m_record->cancelled = true; }

private:
    std::shared_ptr<RecognitionTaskRecord> m_record;
};

class FakeRecognizer final : public platform::SpeechRecognizer
{
public:
    explicit FakeRecognizer(std::shared_ptr<ScriptedRecognizer> script)
        : m_script(std::move(script))
    {}
    std::optional<QString> unavailableReason() const override { return m_script->unavailable; }
    std::shared_ptr<platform::SpeechRecognitionTask> startTask(platform::SpeechTaskOptions options,
                                                               Handler handler) override
    {
        auto record = std::make_shared<RecognitionTaskRecord>();
        record->options = std::move(options);
        record->handler = std::move(handler);
        m_script->tasks.push_back(record);
        return std::make_shared<FakeTask>(record);
    }
    void findApproximateWords(QStringList, WordsHandler handler) override
    {
        handler(m_script->approximateWords);
    }

private:
    std::shared_ptr<ScriptedRecognizer> m_script;
};

class FakeFile final : public platform::AudioFileWriter
{
public:
    explicit FakeFile(std::shared_ptr<FakeFiles> files) : m_files(std::move(files)) {}
    bool write(const platform::AudioBuffer &) override
    {
        ++m_files->writes;
        return !m_files->writesFail;
    }
    void close() override {}

private:
    std::shared_ptr<FakeFiles> m_files;
};

QCoro::Task<std::optional<QString>> answer(std::optional<QString> missing)
{
    co_return missing;
}

} // namespace

void ScriptedRecognizer::send(const std::shared_ptr<RecognitionTaskRecord> &task,
                              std::optional<platform::SpeechResult> result,
                              std::optional<QString> error)
{
    task->handler(std::move(result), std::move(error));
    deliver();
}

AudioServices AudioFakes::services()
{
    AudioServices services;
    services.clock = &clock;
    services.timers = &timers;
    services.makeCapture = [microphone = microphone] {
        return std::make_unique<FakeCapture>(microphone);
    };
    services.makeRecognizer = [recognizer = recognizer] {
        return std::make_shared<FakeRecognizer>(recognizer);
    };
    services.openFile = [files = files](const QString &path, platform::AudioFormat) {
        if (files->openFailure)
            throw platform::AudioError(*files->openFailure);
        files->opened.append(path);
        if (files->createOnDisk) {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
        }
        return std::shared_ptr<platform::AudioFileWriter>(std::make_shared<FakeFile>(files));
    };
    services.missingPermission = [this] { return answer(missingPermission); };
    services.vocabulary = [this] { return vocabulary; };
    services.pointerLocation = [this] { return pointer; };
    return services;
}

void deliver()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace tollix::test
