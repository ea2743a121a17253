#include "support/RecordedRequest.h"

namespace tollix::test {

namespace {

QByteArrayView targetPath(QByteArrayView target)
{
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.first(query);
}

} // namespace

QString RecordedRequest::path() const
{
    return QString::fromUtf8(targetPath(target));
}

QUrlQuery RecordedRequest::query() const
{
    const qsizetype start = target.indexOf('?');
    return start < 0 ? QUrlQuery() : QUrlQuery(QString::fromUtf8(target.mid(start + 1)));
}

QByteArray RecordedRequest::header(QByteArrayView name) const
{
    for (const auto &[headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(QByteArrayView name) const
{
    for (const auto &[headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace tollix::test
