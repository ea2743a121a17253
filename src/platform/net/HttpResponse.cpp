#include "platform/net/HttpResponse.h"

namespace tollix {

QByteArray HttpResponse::header(QByteArrayView name) const
{
    for (const auto &[headerName, value] : headers)
        if (QByteArrayView(headerName).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

} // namespace tollix
