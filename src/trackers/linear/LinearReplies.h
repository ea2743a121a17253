#pragma once

#include "platform/net/HttpResponse.h"
#include "trackers/model/TrackerError.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The replies of Linear's GraphQL API, read strictly: a required key that is
// missing, null or of another type, anywhere in a record, fails the whole
// reply with json::DecodeError. Keys not listed are ignored.
namespace tollix::LinearReplies {

struct GraphQLError
{
    QString message;
    // From "extensions", when present.
    std::optional<QString> code;
    std::optional<QString> userPresentableMessage;

    static GraphQLError fromJson(const QJsonValue &value);
};

struct VerifyData
{
    struct Viewer
    {
        QString id;
        QString name;
        std::optional<QString> email;
        std::optional<QString> displayName;
    };
    struct Organization
    {
        QString id;
        QString name;
        std::optional<QString> urlKey;
    };
    Viewer viewer;
    std::optional<Organization> organization;

    static VerifyData fromJson(const QJsonValue &value);
};

struct TeamsData
{
    struct Team
    {
        QString id;
        QString key;
        QString name;
    };
    QList<Team> nodes;
    bool hasNextPage = false;
    std::optional<QString> endCursor;

    static TeamsData fromJson(const QJsonValue &value);
};

struct TeamMetadataData
{
    struct Label
    {
        QString id;
        QString name;
        std::optional<QString> color;
        bool isGroup = false;
    };
    struct State
    {
        QString id;
        QString name;
        QString type;
        double position = 0;
    };
    QList<Label> labels;
    QList<State> states;

    static TeamMetadataData fromJson(const QJsonValue &value);
};

struct IssueCreateData
{
    struct Issue
    {
        QString id;
        QString identifier;
        QString url;
    };
    bool success = false;
    std::optional<Issue> issue;

    static IssueCreateData fromJson(const QJsonValue &value);
};

struct FileUploadData
{
    struct UploadFile
    {
        QString uploadUrl;
        QString assetUrl;
        QList<std::pair<QString, QString>> headers;
    };
    bool success = false;
    std::optional<UploadFile> uploadFile;

    static FileUploadData fromJson(const QJsonValue &value);
};

struct AttachmentCreateData
{
    bool success = false;

    static AttachmentCreateData fromJson(const QJsonValue &value);
};

// The GraphQL errors of a reply; empty when the body has none, or is not an
// error envelope at all.
QList<GraphQLError> errors(const QByteArray &body);

// The "data" member of a reply; nothing when it is missing or null. Throws
// json::DecodeError when the body is no JSON object.
std::optional<QJsonValue> data(const QByteArray &body);

// The failure a non-empty list of GraphQL errors stands for, read from their
// codes, their messages and the answer's status and rate-limit headers.
TrackerError trackerError(const QList<GraphQLError> &errors, const HttpResponse &response,
                          const QDateTime &now = QDateTime::currentDateTimeUtc());

// Seconds until Linear's request quota resets, from its reset header (an
// instant in milliseconds); never negative. Nothing without a readable one.
std::optional<double> rateLimitReset(const HttpResponse &response,
                                     const QDateTime &now = QDateTime::currentDateTimeUtc());

} // namespace tollix::LinearReplies
