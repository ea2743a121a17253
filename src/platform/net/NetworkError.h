#pragma once

#include "platform/errors/Error.h"

#include <QNetworkReply>
#include <QString>

namespace tollix {

// A request that got no HTTP answer: the network, the connection, the
// server's certificate or a time-out failed. Carries the network layer's own
// text.
class NetworkError : public platform::Error<NetworkError>
{
public:
    NetworkError(QNetworkReply::NetworkError code, QString description);

    static NetworkError timedOut();
    // An answer body past limitBytes, given up on before its end.
    static NetworkError answerTooLarge(qint64 limitBytes);
    // A line of a streamed answer past limitBytes, given up on before its end.
    static NetworkError lineTooLong(qint64 limitBytes);

    QNetworkReply::NetworkError code() const { return m_code; }
    // An answer came, but more of it, or of one of its lines, than was
    // wanted.
    bool isAnswerTooLarge() const { return m_code == QNetworkReply::UnknownContentError; }
    const QString &description() const { return m_description; }

private:
    QNetworkReply::NetworkError m_code;
    QString m_description;
};

} // namespace tollix
