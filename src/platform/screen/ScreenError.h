#pragma once

#include <QByteArray>
#include <QException>
#include <QString>

namespace tollix::platform {

// A failure of the X server layer: no display to connect to, a missing
// extension, or a recorded window or monitor that is gone. The description is
// the text the user sees. A QException, so it keeps its type across QFuture
// boundaries.
class ScreenError : public QException
{
public:
    explicit ScreenError(QString description)
        : m_description(std::move(description)), m_utf8(m_description.toUtf8())
    {}

    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    void raise() const override { throw *this; }
    ScreenError *clone() const override { return new ScreenError(*this); }

private:
    QString m_description;
    QByteArray m_utf8;
};

} // namespace tollix::platform
