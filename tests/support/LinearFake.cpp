#include "support/LinearFake.h"

namespace tollix::test {

LinearFake::LinearFake(FakeHttpServer &server) : m_server(server)
{
    const std::shared_ptr<Answers> answers = m_answers;
    server.route("POST", QStringLiteral("/graphql"), [answers](const RecordedRequest &request) {
        const QString document = query(request);
        const std::lock_guard lock(answers->mutex);
        for (auto answer = answers->byOperation.crbegin(); answer != answers->byOperation.crend();
             ++answer)
            if (document.contains(answer->first))
                return answer->second;
        return FakeResponse::json(200, R"({"errors":[{"message":"no answer in the fake"}]})");
    });
    server.routePrefix("PUT", QStringLiteral("/upload/"), FakeResponse::text(200));
}

QUrl LinearFake::endpoint() const
{
    return QUrl(m_server.baseUrl().toString() + QStringLiteral("/graphql"));
}

QString LinearFake::uploadURL(const QString &filename) const
{
    return m_server.baseUrl().toString() + QStringLiteral("/upload/") +
           QString::fromLatin1(QUrl::toPercentEncoding(filename));
}

void LinearFake::answer(const QString &operation, const FakeResponse &reply)
{
    const std::lock_guard lock(m_answers->mutex);
    m_answers->byOperation.append({operation, reply});
}

FakeResponse LinearFake::uploadAnswer(const QString &uploadURL, const QString &assetURL,
                                      const QByteArray &headers)
{
    return FakeResponse::json(200, R"({"data":{"fileUpload":{"success":true,"uploadFile":{
        "uploadUrl":")" + uploadURL.toUtf8() +
                                       R"(","assetUrl":")" + assetURL.toUtf8() + R"(","headers":)" +
                                       headers + "}}}}");
}

QList<RecordedRequest> LinearFake::documents() const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : m_server.requests())
        if (request.path() == QLatin1String("/graphql"))
            found << request;
    return found;
}

QList<RecordedRequest> LinearFake::uploads() const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : m_server.requests())
        if (request.method == "PUT")
            found << request;
    return found;
}

QString LinearFake::query(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object().value(QStringLiteral("query")).toString();
}

QJsonObject LinearFake::variables(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body)
        .object()
        .value(QStringLiteral("variables"))
        .toObject();
}

} // namespace tollix::test
