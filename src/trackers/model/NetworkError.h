#pragma once

#include <QByteArray>
#include <QException>
#include <QNetworkReply>
#include <QString>

namespace tollix {

// A request that got no HTTP answer: the network, the connection, the
// server's certificate or a time-out failed. Carries the network layer's own
// text.
class NetworkError : public QException
{
public:
    NetworkError(QNetworkReply::NetworkError code, QString description);

    static NetworkError timedOut();

    QNetworkReply::NetworkError code() const { return m_code; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    void raise() const override { throw *this; }
    NetworkError *clone() const override { return new NetworkError(*this); }

private:
    QNetworkReply::NetworkError m_code;
    QString m_description;
    QByteArray m_utf8;
};

} // namespace tollix
