#pragma once

#include "support/FakeHttpServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <mutex>

namespace tollix::test {

// Linear's GraphQL endpoint on a FakeHttpServer: answers each document by the
// operation it names ("viewer", "teams", "team(", "issueCreate", "fileUpload",
// "attachmentCreate"), and takes the uploads of files at "/upload/<name>".
class LinearFake
{
public:
    explicit LinearFake(FakeHttpServer &server);

    QUrl endpoint() const;
    // Where uploads of a file go, as a fileUpload answer names it.
    QString uploadURL(const QString &filename) const;

    // Answers every document naming operation with reply from now on.
    void answer(const QString &operation, const FakeResponse &reply);
    // A fileUpload answer for the file, with the headers the PUT must carry.
    static FakeResponse uploadAnswer(const QString &uploadURL, const QString &assetURL,
                                     const QByteArray &headers = "[]");

    // The GraphQL requests, and the uploads, in the order they came.
    QList<RecordedRequest> documents() const;
    QList<RecordedRequest> uploads() const;
    // The "query" and the "variables" of a GraphQL request.
    static QString query(const RecordedRequest &request);
    static QJsonObject variables(const RecordedRequest &request);

private:
    struct Answers
    {
        std::mutex mutex;
        QList<std::pair<QString, FakeResponse>> byOperation;
    };

    FakeHttpServer &m_server;
    std::shared_ptr<Answers> m_answers = std::make_shared<Answers>();
};

} // namespace tollix::test
