#include "platform/audio/AudioCapture.h"
#include "platform/audio/AudioError.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>

#include <vector>

namespace tollix::platform {

namespace {

class QtAudioCapture final : public AudioCapture
{
public:
    QtAudioCapture()
    {
        QObject::connect(&m_devices, &QMediaDevices::audioInputsChanged, &m_context,
                         [this] { configurationChanged(); });
    }

    ~QtAudioCapture() override { stop(); }

    bool selectDevice(const QString &deviceID) override
    {
        for (const QAudioDevice &device : QMediaDevices::audioInputs())
            if (QString::fromUtf8(device.id()) == deviceID) {
                m_chosenID = deviceID;
                return true;
            }
        return false;
    }

    AudioFormat format() const override
    {
        const QAudioDevice device = currentDevice();
        if (device.isNull())
            return {};
        const QAudioFormat preferred = device.preferredFormat();
        return {preferred.sampleRate(), std::min(preferred.channelCount(), 2)};
    }

    void start(Tap tap) override
    {
        stop();
        const QAudioDevice device = currentDevice();
        if (device.isNull())
            throw AudioError(QStringLiteral("No microphone is connected"));
        const AudioFormat shape = format();
        QAudioFormat wanted;
        wanted.setSampleRate(shape.sampleRate);
        wanted.setChannelCount(shape.channels);
        wanted.setSampleFormat(QAudioFormat::Float);
        if (!device.isFormatSupported(wanted))
            wanted.setSampleFormat(QAudioFormat::Int16);
        m_format = wanted;
        m_shape = shape;
        m_tap = std::move(tap);
        m_source = std::make_unique<QAudioSource>(device, wanted);
        // Short reads keep the tap close to the 2048-frame buffers of the design.
        m_source->setBufferSize(wanted.bytesForFrames(2048) * 2);
        m_io = m_source->start();
        if (!m_io || m_source->error() != QAudio::NoError) {
            m_source.reset();
            m_io = nullptr;
            throw AudioError(QStringLiteral("The microphone could not be opened"));
        }
        m_deviceID = device.id();
        QObject::connect(m_io, &QIODevice::readyRead, &m_context, [this] { readAvailable(); });
        QObject::connect(m_source.get(), &QAudioSource::stateChanged, &m_context,
                         [this](QAudio::State state) {
                             if (state == QAudio::StoppedState && m_source &&
                                 m_source->error() != QAudio::NoError)
                                 configurationChanged();
                         });
    }

    void stop() override
    {
        if (!m_source)
            return;
        QObject::disconnect(m_io, nullptr, &m_context, nullptr);
        m_source->disconnect(&m_context);
        m_source->stop();
        m_source.reset();
        m_io = nullptr;
        m_tap = {};
    }

    bool isRunning() const override
    {
        return m_source && m_source->state() != QAudio::StoppedState &&
               m_source->error() == QAudio::NoError;
    }

private:
    QAudioDevice currentDevice() const
    {
        if (!m_chosenID.isEmpty())
            for (const QAudioDevice &device : QMediaDevices::audioInputs())
                if (QString::fromUtf8(device.id()) == m_chosenID)
                    return device;
        return QMediaDevices::defaultAudioInput();
    }

    void configurationChanged()
    {
        if (m_source) {
            bool present = false;
            for (const QAudioDevice &device : QMediaDevices::audioInputs())
                present = present || device.id() == m_deviceID;
            const bool failed = m_source->error() != QAudio::NoError;
            if (present && !failed)
                return;
            stop();
        }
        if (onConfigurationChange)
            onConfigurationChange();
    }

    void readAvailable()
    {
        if (!m_io || !m_tap)
            return;
        const QByteArray bytes = m_io->readAll();
        const int bytesPerFrame = m_format.bytesPerFrame();
        if (bytesPerFrame <= 0)
            return;
        const qsizetype frames = bytes.size() / bytesPerFrame;
        if (frames == 0)
            return;
        const qsizetype count = frames * m_format.channelCount();
        m_samples.resize(size_t(count));
        if (m_format.sampleFormat() == QAudioFormat::Float) {
            std::memcpy(m_samples.data(), bytes.constData(), size_t(count) * sizeof(float));
        } else {
            const auto *input = reinterpret_cast<const qint16 *>(bytes.constData());
            for (qsizetype i = 0; i < count; ++i)
                m_samples[size_t(i)] = float(input[i]) / 32768.0f;
        }
        m_tap(AudioBuffer{m_samples.data(), frames, m_shape});
    }

    QObject m_context;
    QMediaDevices m_devices;
    QString m_chosenID;
    QByteArray m_deviceID;
    QAudioFormat m_format;
    AudioFormat m_shape;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_io = nullptr;
    Tap m_tap;
    std::vector<float> m_samples;
};

} // namespace

std::unique_ptr<AudioCapture> makeSystemAudioCapture()
{
    return std::make_unique<QtAudioCapture>();
}

} // namespace tollix::platform
