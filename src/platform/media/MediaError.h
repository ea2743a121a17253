#pragma once

#include <QByteArray>
#include <QException>
#include <QString>

namespace tollix::platform {

// A failure of the video layer: a file that cannot be opened, read, decoded,
// encoded or written. Its message names what failed and the library's reason.
// A QException, so it crosses QFuture boundaries with its type intact.
class MediaError : public QException
{
public:
    explicit MediaError(QString message);

    const QString &description() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    void raise() const override { throw *this; }
    MediaError *clone() const override { return new MediaError(*this); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace tollix::platform
