#pragma once

#include <QException>
#include <QString>

namespace tollix::platform {

// A microphone or audio file that cannot be opened, started or written; the
// message says which and why.
class AudioError : public QException
{
public:
    explicit AudioError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8())
    {}

    const QString &description() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    void raise() const override { throw *this; }
    AudioError *clone() const override { return new AudioError(*this); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace tollix::platform
