#include "trackers/linear/LinearReplies.h"

#include "model/JsonCoding.h"
#include "trackers/model/TrackerHTTP.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace tollix::LinearReplies {

namespace {

using json::decodeBool;
using json::decodeDouble;
using json::decodeObject;
using json::decodeString;
using json::listOf;
using json::optional;
using json::required;

// The list under "nodes" of a connection object.
template<class Decode> auto nodeList(const QJsonValue &value, Decode decode)
{
    return required(decodeObject(value), QStringLiteral("nodes"), listOf(decode));
}

TeamsData::Team team(const QJsonValue &value)
{
    const QJsonObject json = decodeObject(value);
    return {required(json, QStringLiteral("id"), decodeString),
            required(json, QStringLiteral("key"), decodeString),
            required(json, QStringLiteral("name"), decodeString)};
}

TeamMetadataData::Label label(const QJsonValue &value)
{
    const QJsonObject json = decodeObject(value);
    return {required(json, QStringLiteral("id"), decodeString),
            required(json, QStringLiteral("name"), decodeString),
            optional(json, QStringLiteral("color"), decodeString),
            required(json, QStringLiteral("isGroup"), decodeBool)};
}

TeamMetadataData::State state(const QJsonValue &value)
{
    const QJsonObject json = decodeObject(value);
    return {required(json, QStringLiteral("id"), decodeString),
            required(json, QStringLiteral("name"), decodeString),
            required(json, QStringLiteral("type"), decodeString),
            required(json, QStringLiteral("position"), decodeDouble)};
}

std::pair<QString, QString> header(const QJsonValue &value)
{
    const QJsonObject json = decodeObject(value);
    return {required(json, QStringLiteral("key"), decodeString),
            required(json, QStringLiteral("value"), decodeString)};
}

// The payload object of a mutation, under its own key.
QJsonObject payload(const QJsonValue &value, const QString &key)
{
    return required(decodeObject(value), key, decodeObject);
}

std::optional<double> decimal(const QByteArray &text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)"));
    const QString value = QString::fromLatin1(text);
    if (!number.match(value).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double parsed = QLocale::c().toDouble(value, &ok);
    if (!ok || !std::isfinite(parsed))
        return std::nullopt;
    return parsed;
}

} // namespace

GraphQLError GraphQLError::fromJson(const QJsonValue &value)
{
    const QJsonObject json = decodeObject(value);
    GraphQLError error;
    error.message = required(json, QStringLiteral("message"), decodeString);
    if (const auto extensions = optional(json, QStringLiteral("extensions"), decodeObject)) {
        error.code = optional(*extensions, QStringLiteral("code"), decodeString);
        error.userPresentableMessage =
            optional(*extensions, QStringLiteral("userPresentableMessage"), decodeString);
    }
    return error;
}

VerifyData VerifyData::fromJson(const QJsonValue &value)
{
    const QJsonObject json = decodeObject(value);
    const QJsonObject viewer = required(json, QStringLiteral("viewer"), decodeObject);
    VerifyData data;
    data.viewer = {required(viewer, QStringLiteral("id"), decodeString),
                   required(viewer, QStringLiteral("name"), decodeString),
                   optional(viewer, QStringLiteral("email"), decodeString),
                   optional(viewer, QStringLiteral("displayName"), decodeString)};
    if (const auto organization = optional(json, QStringLiteral("organization"), decodeObject))
        data.organization =
            Organization{required(*organization, QStringLiteral("id"), decodeString),
                         required(*organization, QStringLiteral("name"), decodeString),
                         optional(*organization, QStringLiteral("urlKey"), decodeString)};
    return data;
}

TeamsData TeamsData::fromJson(const QJsonValue &value)
{
    const QJsonObject teams = required(decodeObject(value), QStringLiteral("teams"), decodeObject);
    const QJsonObject pageInfo = required(teams, QStringLiteral("pageInfo"), decodeObject);
    TeamsData data;
    data.nodes = nodeList(teams, team);
    data.hasNextPage = required(pageInfo, QStringLiteral("hasNextPage"), decodeBool);
    data.endCursor = optional(pageInfo, QStringLiteral("endCursor"), decodeString);
    return data;
}

TeamMetadataData TeamMetadataData::fromJson(const QJsonValue &value)
{
    const QJsonObject team = required(decodeObject(value), QStringLiteral("team"), decodeObject);
    TeamMetadataData data;
    data.labels = nodeList(required(team, QStringLiteral("labels"), decodeObject), label);
    data.states = nodeList(required(team, QStringLiteral("states"), decodeObject), state);
    return data;
}

IssueCreateData IssueCreateData::fromJson(const QJsonValue &value)
{
    const QJsonObject json = payload(value, QStringLiteral("issueCreate"));
    IssueCreateData data;
    data.success = required(json, QStringLiteral("success"), decodeBool);
    if (const auto issue = optional(json, QStringLiteral("issue"), decodeObject))
        data.issue = Issue{required(*issue, QStringLiteral("id"), decodeString),
                           required(*issue, QStringLiteral("identifier"), decodeString),
                           required(*issue, QStringLiteral("url"), decodeString)};
    return data;
}

FileUploadData FileUploadData::fromJson(const QJsonValue &value)
{
    const QJsonObject json = payload(value, QStringLiteral("fileUpload"));
    FileUploadData data;
    data.success = required(json, QStringLiteral("success"), decodeBool);
    if (const auto file = optional(json, QStringLiteral("uploadFile"), decodeObject))
        data.uploadFile = UploadFile{required(*file, QStringLiteral("uploadUrl"), decodeString),
                                     required(*file, QStringLiteral("assetUrl"), decodeString),
                                     required(*file, QStringLiteral("headers"), listOf(header))};
    return data;
}

AttachmentCreateData AttachmentCreateData::fromJson(const QJsonValue &value)
{
    const QJsonObject json = payload(value, QStringLiteral("attachmentCreate"));
    return {required(json, QStringLiteral("success"), decodeBool)};
}

QList<GraphQLError> errors(const QByteArray &body)
{
    try {
        const QJsonObject envelope = decodeObject(json::parseDocument(body));
        return optional(envelope, QStringLiteral("errors"), listOf(GraphQLError::fromJson))
            .value_or(QList<GraphQLError>());
    } catch (const json::DecodeError &) {
        return {};
    }
}

std::optional<QJsonValue> data(const QByteArray &body)
{
    const QJsonObject envelope = decodeObject(json::parseDocument(body));
    const QJsonValue value = envelope.value(QStringLiteral("data"));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

TrackerError trackerError(const QList<GraphQLError> &errors, const HttpResponse &response,
                          const QDateTime &now)
{
    QSet<QString> codes;
    QStringList messages;
    for (const GraphQLError &error : errors) {
        if (error.code)
            codes.insert(error.code->toUpper());
        const bool presentable =
            error.userPresentableMessage && !error.userPresentableMessage->isEmpty();
        messages << (presentable ? *error.userPresentableMessage : error.message);
    }
    const int status = response.statusCode;
    if (codes.contains(QStringLiteral("RATELIMITED"))) {
        std::optional<double> wait = TrackerHTTP::retryAfter(response, now);
        if (!wait)
            wait = rateLimitReset(response, now);
        return TrackerError::rateLimited(wait);
    }
    if (codes.contains(QStringLiteral("AUTHENTICATION_ERROR")) || status == 401)
        return TrackerError::unauthorized();
    if (codes.contains(QStringLiteral("FORBIDDEN")) || status == 403)
        return TrackerError::forbidden(messages.join(QStringLiteral("; ")));
    if (status < 500)
        return TrackerError::validation(messages);
    return TrackerError::unexpected(status, messages.join(QStringLiteral("; ")));
}

std::optional<double> rateLimitReset(const HttpResponse &response, const QDateTime &now)
{
    const QByteArray header = response.header("X-RateLimit-Requests-Reset");
    if (header.isNull())
        return std::nullopt;
    const std::optional<double> milliseconds = decimal(header);
    if (!milliseconds)
        return std::nullopt;
    return std::max(*milliseconds / 1000.0 - double(now.toMSecsSinceEpoch()) / 1000.0, 0.0);
}

} // namespace tollix::LinearReplies
