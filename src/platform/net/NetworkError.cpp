#include "platform/net/NetworkError.h"

#include <QLocale>

namespace tollix {

NetworkError::NetworkError(QNetworkReply::NetworkError code, QString description)
    : m_code(code), m_description(std::move(description))
{}

NetworkError NetworkError::timedOut()
{
    return {QNetworkReply::TimeoutError, QStringLiteral("The request timed out.")};
}

namespace {

QString sizeText(qint64 bytes)
{
    return QLocale::c().formattedDataSize(bytes, 0, QLocale::DataSizeIecFormat);
}

} // namespace

// Qt gives this code to answers with an error status, which are answers
// and never thrown: here it marks an answer that was too much.
NetworkError NetworkError::answerTooLarge(qint64 limitBytes)
{
    return {QNetworkReply::UnknownContentError,
            QStringLiteral("The server’s answer is larger than %1.").arg(sizeText(limitBytes))};
}

NetworkError NetworkError::lineTooLong(qint64 limitBytes)
{
    return {QNetworkReply::UnknownContentError,
            QStringLiteral("A line of the server’s answer is longer than %1.")
                .arg(sizeText(limitBytes))};
}

} // namespace tollix
