#include "support/PipeMicrophone.h"

#include <QFile>
#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

namespace tollix::test {

PipeMicrophone::PipeMicrophone() : m_fifo(qEnvironmentVariable("TOLLIX_TEST_MIC_FIFO"))
{
    QObject::connect(&m_pump, &QTimer::timeout, [this] { pump(); });
}

PipeMicrophone::~PipeMicrophone()
{
    stop();
}

bool PipeMicrophone::available() const
{
    return !m_fifo.isEmpty() && QFile::exists(m_fifo);
}

double PipeMicrophone::say(const QString &text, const QString &folder, const QStringList &voice)
{
    const QString wav = folder + QStringLiteral("/speech.wav");
    const QString raw = folder + QStringLiteral("/speech.raw");
    if (QProcess::execute(QStringLiteral("espeak-ng"),
                          voice + QStringList{QStringLiteral("-w"), wav, text}) != 0 ||
        QProcess::execute(QStringLiteral("sox"),
                          {wav, QStringLiteral("-r"), QString::number(rate), QStringLiteral("-c"),
                           QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"),
                           QStringLiteral("-t"), QStringLiteral("raw"), raw}) != 0)
        return 0;
    QFile speech(raw);
    if (!speech.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray samples = speech.readAll();
    if (m_fd < 0)
        m_fd = ::open(QFile::encodeName(m_fifo).constData(), O_WRONLY | O_NONBLOCK);
    if (m_fd < 0)
        return 0;
    m_pending += samples;
    pump();
    m_pump.start(100);
    return double(samples.size()) / 2.0 / rate;
}

void PipeMicrophone::stop()
{
    m_pump.stop();
    m_pending.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    drain();
}

void PipeMicrophone::drain()
{
    // The sound server stops reading the pipe while nobody records: what is
    // left in it would be heard by the next test, which may need a silent
    // microphone. Nothing else writes into it.
    const int reader = ::open(QFile::encodeName(m_fifo).constData(), O_RDONLY | O_NONBLOCK);
    if (reader < 0)
        return;
    char scrap[4096];
    while (::read(reader, scrap, sizeof scrap) > 0) {
    }
    ::close(reader);
}

void PipeMicrophone::pump()
{
    if (m_pending.isEmpty())
        m_pending = QByteArray(rate / 10 * 2, '\0');
    const ssize_t written = ::write(m_fd, m_pending.constData(), size_t(m_pending.size()));
    if (written > 0)
        m_pending.remove(0, written);
}

} // namespace tollix::test
