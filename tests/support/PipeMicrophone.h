#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace tollix::test {

// The test services' microphone: whatever 16 kHz mono 16-bit audio is
// written into its pipe is what the microphone hears. Writes never block
// the event loop: a full pipe (the sound server stops reading while nobody
// records) keeps the rest for the next turn.
class PipeMicrophone
{
public:
    static constexpr int rate = 16000;

    PipeMicrophone();
    ~PipeMicrophone();

    bool available() const;

    // Queues text spoken by espeak-ng (with its options, such as a voice),
    // then silence every 100 ms, as a real microphone keeps delivering.
    // Returns the speech's length in seconds, 0 when it could not be made.
    double say(const QString &text, const QString &folder, const QStringList &voice = {});

    // Stops feeding it and drops what the pipe still holds.
    void stop();

private:
    void drain();
    void pump();

    QString m_fifo;
    int m_fd = -1;
    QByteArray m_pending;
    QTimer m_pump;
};

} // namespace tollix::test
