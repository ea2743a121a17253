#include "trackers/linear/LinearTracker.h"

#include "model/TextCut.h"

#include <QJsonDocument>

#include <algorithm>

namespace tollix {

namespace {

const QString verifyDocument = QStringLiteral(
    "query { viewer { id name email displayName } organization { id name urlKey } }");

const QString teamsDocument =
    QStringLiteral("query($first: Int!, $after: String, $filter: TeamFilter) {\n"
                   "  teams(first: $first, after: $after, filter: $filter) {\n"
                   "    nodes { id key name }\n"
                   "    pageInfo { hasNextPage endCursor }\n"
                   "  }\n"
                   "}");

const QString priorityNames[] = {QStringLiteral("No priority"), QStringLiteral("Urgent"),
                                 QStringLiteral("High"), QStringLiteral("Medium"),
                                 QStringLiteral("Low")};

} // namespace

const QString &LinearTracker::teamAttributesDocument()
{
    static const QString document =
        QStringLiteral("query($teamId: String!) {\n"
                       "  team(id: $teamId) {\n"
                       "    labels(first: 100) { nodes { id name color isGroup parent { id } } }\n"
                       "    states(first: 50) { nodes { id name type position } }\n"
                       "  }\n"
                       "}");
    return document;
}

TrackerError linearShapeError(const json::DecodeError &error)
{
    return TrackerError::invalidResponse(
        QStringLiteral("Linear's reply didn't have the expected shape (") + error.description() +
        u')');
}

LinearTracker::LinearTracker(QString displayName, QString apiKey, bool isOAuthToken, QUrl endpoint,
                             TrackerHTTP http)
    : m_displayName(std::move(displayName)), m_apiKey(std::move(apiKey)),
      m_isOAuthToken(isOAuthToken), m_endpoint(std::move(endpoint)), m_http(std::move(http))
{}

TrackerError LinearTracker::statusError(const QByteArray &body, const HttpResponse &response)
{
    switch (response.statusCode) {
    case 401:
        return TrackerError::unauthorized();
    case 403:
        return TrackerError::forbidden();
    case 404:
        return TrackerError::notFound();
    case 413:
        return TrackerError::attachmentTooLarge(QStringLiteral("The attachment"), std::nullopt);
    case 429:
        return TrackerError::rateLimited(TrackerHTTP::retryAfter(response));
    default:
        return TrackerError::unexpected(response.statusCode, QString::fromUtf8(body));
    }
}

QCoro::Task<QJsonValue> LinearTracker::graphQLData(QString query, QJsonObject variables) const
{
    HttpRequest request;
    request.url = m_endpoint;
    request.method = "POST";
    request.setHeader("Authorization",
                      (m_isOAuthToken ? QStringLiteral("Bearer ") : QString()).toUtf8() +
                          m_apiKey.toUtf8());
    request.setHeader("Content-Type", "application/json");
    request.setHeader("User-Agent", "Tollix");
    QJsonObject body{{QStringLiteral("query"), query}};
    if (!variables.isEmpty())
        body.insert(QStringLiteral("variables"), variables);
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);

    const TrackerHTTP::Result answer = co_await m_http.send(std::move(request));
    const QList<LinearReplies::GraphQLError> errors = LinearReplies::errors(answer.body);
    if (!errors.isEmpty())
        throw LinearReplies::trackerError(errors, answer.response);
    if (!answer.response.isSuccess())
        throw statusError(answer.body, answer.response);
    std::optional<QJsonValue> data;
    try {
        data = LinearReplies::data(answer.body);
    } catch (const json::DecodeError &error) {
        throw linearShapeError(error);
    }
    if (!data)
        throw TrackerError::invalidResponse(QStringLiteral("Linear returned no data"));
    co_return *data;
}

QCoro::Task<TrackerAccount> LinearTracker::verifyAccount() const
{
    const QJsonObject noVariables;
    const LinearReplies::VerifyData data =
        co_await graphQL<LinearReplies::VerifyData>(verifyDocument, noVariables);
    TrackerAccount account;
    account.id = data.viewer.id;
    const bool hasDisplayName = data.viewer.displayName && !data.viewer.displayName->isEmpty();
    account.name = hasDisplayName ? *data.viewer.displayName : data.viewer.name;
    account.email = data.viewer.email;
    if (data.organization)
        account.workspace = data.organization->name;
    co_return account;
}

QCoro::Task<ContainerPage> LinearTracker::listContainers(QString search,
                                                         std::optional<QString> cursor) const
{
    QJsonObject variables{{QStringLiteral("first"), 50}};
    if (cursor)
        variables.insert(QStringLiteral("after"), *cursor);
    const QString searched = trimmedOfBlanksAndTabs(search);
    if (!searched.isEmpty())
        variables.insert(
            QStringLiteral("filter"),
            QJsonObject{{QStringLiteral("name"),
                         QJsonObject{{QStringLiteral("containsIgnoreCase"), searched}}}});
    const LinearReplies::TeamsData data =
        co_await graphQL<LinearReplies::TeamsData>(teamsDocument, variables);
    ContainerPage page;
    for (const LinearReplies::TeamsData::Team &team : data.nodes)
        page.containers << TrackerContainer{team.id, team.key, team.name, std::nullopt};
    if (data.hasNextPage)
        page.nextCursor = data.endCursor;
    co_return page;
}

QCoro::Task<QList<TrackerIssueType>> LinearTracker::issueTypes(TrackerContainer container) const
{
    const QJsonObject variables{{QStringLiteral("teamId"), container.id}};
    const LinearReplies::TeamMetadataData data =
        co_await graphQL<LinearReplies::TeamMetadataData>(teamAttributesDocument(), variables);
    QList<TrackerIssueType> types;
    for (const LinearReplies::TeamMetadataData::Label &label : data.labels)
        if (!label.isGroup)
            types << TrackerIssueType{label.id, label.name, TrackerIssueType::Kind::label,
                                      std::nullopt, label.color};
    for (int value = 0; value < 5; ++value)
        types << TrackerIssueType{QString::number(value), priorityNames[value],
                                  TrackerIssueType::Kind::priority, std::nullopt, std::nullopt};
    QList<LinearReplies::TeamMetadataData::State> states = data.states;
    std::stable_sort(states.begin(), states.end(),
                     [](const auto &a, const auto &b) { return a.position < b.position; });
    for (const LinearReplies::TeamMetadataData::State &state : states)
        types << TrackerIssueType{state.id, state.name, TrackerIssueType::Kind::state, std::nullopt,
                                  std::nullopt};
    co_return types;
}

} // namespace tollix
