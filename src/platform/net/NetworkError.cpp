#include "platform/net/NetworkError.h"

namespace tollix {

NetworkError::NetworkError(QNetworkReply::NetworkError code, QString description)
    : m_code(code), m_description(std::move(description))
{}

NetworkError NetworkError::timedOut()
{
    return {QNetworkReply::TimeoutError, QStringLiteral("The request timed out.")};
}

} // namespace tollix
