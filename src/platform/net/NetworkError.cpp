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

NetworkError NetworkError::answerTooLarge(qint64 limitBytes)
{
    return {QNetworkReply::UnknownContentError,
            QStringLiteral("The server’s answer is larger than %1.")
                .arg(QLocale::c().formattedDataSize(limitBytes, 0, QLocale::DataSizeIecFormat))};
}

} // namespace tollix
