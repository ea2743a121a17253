#include "trackers/gitlab/GitLabTracker.h"

#include "model/TextCut.h"
#include "trackers/model/TrackerError.h"
#include "trackers/model/UntypedJson.h"

#include <QTimeZone>

#include <algorithm>

namespace tollix {

namespace {

const QString apiPath = QStringLiteral("/api/v4");

QString withoutTrailingSlashes(QString text)
{
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

QString wholeBodyText(const QByteArray &body)
{
    return QString::fromUtf8(body);
}

QStringList messageTexts(const QJsonValue &message)
{
    if (message.isString())
        return {message.toString()};
    if (const std::optional<QStringList> texts = UntypedJson::strings(message))
        return *texts;
    if (!message.isObject())
        return {};
    const QJsonObject fields = message.toObject();
    QStringList keys = fields.keys();
    std::sort(keys.begin(), keys.end());
    QStringList texts;
    for (const QString &key : keys) {
        const QJsonValue value = fields.value(key);
        if (value.isString())
            texts << key + u' ' + value.toString();
        else if (const std::optional<QStringList> elements = UntypedJson::strings(value))
            for (const QString &element : *elements)
                texts << key + u' ' + element;
    }
    return texts;
}

bool saysTooLarge(const QStringList &messages)
{
    return std::any_of(messages.begin(), messages.end(), [](const QString &message) {
        const QString lower = message.toLower();
        return lower.contains(QLatin1String("too large")) ||
               lower.contains(QLatin1String("too big"));
    });
}

std::optional<QDateTime> expiryDay(const QJsonObject &token)
{
    const std::optional<QString> text = UntypedJson::string(token, QStringLiteral("expires_at"));
    if (!text)
        return std::nullopt;
    const QDate day = QDate::fromString(*text, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return std::nullopt;
    return QDateTime(day, QTime(0, 0), QTimeZone::utc());
}

QString scopeMessage(const QStringList &scopes)
{
    return QStringLiteral("the token needs the api scope to create issues; it has ") +
           (scopes.isEmpty() ? QStringLiteral("none") : scopes.join(QStringLiteral(", ")));
}

TrackerAccount account(const QJsonObject &user, qint64 id, const QString &workspace)
{
    TrackerAccount account;
    account.id = QString::number(id);
    const std::optional<QString> name = UntypedJson::string(user, QStringLiteral("name"));
    account.name = name && !name->isEmpty()
                       ? *name
                       : UntypedJson::string(user, QStringLiteral("username")).value_or(QString());
    account.email = UntypedJson::string(user, QStringLiteral("email"));
    if (!account.email) {
        const std::optional<QString> publicEmail =
            UntypedJson::string(user, QStringLiteral("public_email"));
        if (publicEmail && !publicEmail->isEmpty())
            account.email = publicEmail;
    }
    account.workspace = workspace;
    return account;
}

std::optional<TrackerContainer> project(const QJsonObject &json)
{
    const std::optional<qint64> id = UntypedJson::integer(json, QStringLiteral("id"));
    if (!id)
        return std::nullopt;
    TrackerContainer container;
    container.id = QString::number(*id);
    container.key =
        UntypedJson::string(json, QStringLiteral("path_with_namespace")).value_or(container.id);
    container.name =
        UntypedJson::string(json, QStringLiteral("name_with_namespace"))
            .value_or(UntypedJson::string(json, QStringLiteral("name")).value_or(container.key));
    if (const std::optional<QString> page = UntypedJson::string(json, QStringLiteral("web_url"))) {
        const QUrl url(*page, QUrl::StrictMode);
        if (url.isValid() && !url.isEmpty())
            container.webURL = url;
    }
    return container;
}

std::optional<QList<QJsonObject>> objects(const QByteArray &body)
{
    const std::optional<QJsonArray> array = UntypedJson::array(body);
    if (!array)
        return std::nullopt;
    QList<QJsonObject> objects;
    for (const QJsonValue &element : *array) {
        if (!element.isObject())
            return std::nullopt;
        objects << element.toObject();
    }
    return objects;
}

QList<TrackerIssueType> labels(const QByteArray &body)
{
    QList<TrackerIssueType> labels;
    for (const QJsonObject &json : objects(body).value_or(QList<QJsonObject>())) {
        const std::optional<QString> name = UntypedJson::string(json, QStringLiteral("name"));
        if (!name)
            continue;
        labels << TrackerIssueType{*name, *name, TrackerIssueType::Kind::label, std::nullopt,
                                   UntypedJson::string(json, QStringLiteral("color"))};
    }
    return labels;
}

QList<TrackerIssueType> fixedIssueTypes()
{
    return {
        {QStringLiteral("issue"), QStringLiteral("Issue"), TrackerIssueType::Kind::issueType,
         std::nullopt, std::nullopt},
        {QStringLiteral("incident"), QStringLiteral("Incident"), TrackerIssueType::Kind::issueType,
         std::nullopt, std::nullopt},
    };
}

} // namespace

const QString &GitLabTracker::cloudAddress()
{
    static const QString address = QStringLiteral("https://gitlab.com");
    return address;
}

GitLabTracker::GitLabTracker(QString displayName, QUrl host, QString token, bool isOAuthToken,
                             TrackerHTTP http)
    : m_displayName(std::move(displayName)), m_host(std::move(host)), m_token(std::move(token)),
      m_isOAuthToken(isOAuthToken), m_http(std::move(http))
{}

QUrl GitLabTracker::normalizedHost(const QString &typed)
{
    QString text = typed.trimmed();
    if (text.isEmpty())
        text = cloudAddress();
    if (!text.contains(QLatin1String("://")))
        text.prepend(QStringLiteral("https://"));
    text = withoutTrailingSlashes(text);
    if (text.endsWith(apiPath, Qt::CaseInsensitive))
        text.chop(apiPath.size());
    text = withoutTrailingSlashes(text);

    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) &&
        !url.host().isEmpty())
        return url;
    throw TrackerError::notConfigured(QStringLiteral("“") + typed +
                                      QStringLiteral("” isn't a GitLab address. Use something "
                                                     "like ") +
                                      cloudAddress() + u'.');
}

HttpRequest GitLabTracker::request(const QString &path, const QueryItems &query,
                                   const QByteArray &method) const
{
    const QString apiBase = m_host.toString(QUrl::FullyEncoded) + apiPath;
    QString text = apiBase + path;
    if (!query.isEmpty()) {
        QStringList pairs;
        for (const auto &[name, value] : query)
            pairs << name + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
        text += u'?' + pairs.join(u'&');
    }
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        url = QUrl(apiBase);

    HttpRequest built;
    built.url = url;
    built.method = method;
    if (m_isOAuthToken)
        built.setHeader("Authorization", "Bearer " + m_token.toUtf8());
    else
        built.setHeader("PRIVATE-TOKEN", m_token.toUtf8());
    built.setHeader("Accept", "application/json");
    built.setHeader("User-Agent", "Tollix");
    return built;
}

QStringList GitLabTracker::errorMessages(const QByteArray &body)
{
    if (const std::optional<QJsonObject> json = UntypedJson::object(body)) {
        QStringList messages = messageTexts(json->value(QStringLiteral("message")));
        for (const QString &key : {QStringLiteral("error"), QStringLiteral("error_description")})
            if (const std::optional<QString> text = UntypedJson::string(*json, key))
                messages << *text;
        return messages;
    }
    const QString text = wholeBodyText(body).trimmed();
    if (text.isEmpty() || text.startsWith(u'<'))
        return {};
    return {leadingCharacters(text, 300)};
}

void GitLabTracker::validate(const QByteArray &body, const HttpResponse &response,
                             const std::optional<QString> &attachmentName,
                             std::optional<qint64> limit)
{
    if (response.isSuccess())
        return;
    const int status = response.statusCode;
    const QStringList messages = errorMessages(body);
    if (attachmentName && (status == 413 || saysTooLarge(messages)))
        throw TrackerError::attachmentTooLarge(*attachmentName, limit);
    TrackerHTTP::throwForStatus(response, messages, wholeBodyText(body), attachmentName, limit);
}

std::optional<QString> GitLabTracker::nextPage(const HttpResponse &response)
{
    const QString page = trimmedOfBlanksAndTabs(QString::fromUtf8(response.header("x-next-page")));
    if (page.isEmpty())
        return std::nullopt;
    return page;
}

bool GitLabTracker::isCloudHost() const
{
    return !m_host.host().isEmpty() &&
           m_host.host().toLower() == QUrl(cloudAddress()).host().toLower();
}

// The expiry day of a personal access token, after making sure the token is
// active and may create issues. A server without this endpoint answers 404.
QCoro::Task<std::optional<QDateTime>> GitLabTracker::checkPersonalAccessToken() const
{
    const TrackerHTTP::Result answer =
        co_await m_http.send(request(QStringLiteral("/personal_access_tokens/self"), {}, "GET"));
    if (answer.response.statusCode == 404)
        co_return std::nullopt;
    validate(answer.body, answer.response, std::nullopt, std::nullopt);
    const QJsonObject token = UntypedJson::object(answer.body).value_or(QJsonObject());
    if (UntypedJson::boolean(token, QStringLiteral("revoked")) == true ||
        UntypedJson::boolean(token, QStringLiteral("active")) == false)
        throw TrackerError::unauthorized();
    const QStringList scopes =
        UntypedJson::strings(token.value(QStringLiteral("scopes"))).value_or(QStringList());
    if (!scopes.contains(QStringLiteral("api")))
        throw TrackerError::forbidden(scopeMessage(scopes));
    co_return expiryDay(token);
}

QCoro::Task<TrackerAccount> GitLabTracker::verifyAccount() const
{
    std::optional<QDateTime> expiry;
    if (!m_isOAuthToken)
        expiry = co_await checkPersonalAccessToken();
    const TrackerHTTP::Result answer =
        co_await m_http.send(request(QStringLiteral("/user"), {}, "GET"));
    validate(answer.body, answer.response, std::nullopt, std::nullopt);
    const std::optional<QJsonObject> user = UntypedJson::object(answer.body);
    const std::optional<qint64> id =
        user ? UntypedJson::integer(*user, QStringLiteral("id")) : std::nullopt;
    if (!id)
        throw TrackerError::invalidResponse(
            QStringLiteral("GitLab didn't say who the token belongs to"));
    TrackerAccount result = account(*user, *id, m_host.host());
    result.tokenExpiresAt = expiry;
    co_return result;
}

QCoro::Task<ContainerPage> GitLabTracker::listContainers(QString search,
                                                         std::optional<QString> cursor) const
{
    QueryItems query{
        {QStringLiteral("membership"), QStringLiteral("true")},
        {QStringLiteral("min_access_level"), QStringLiteral("10")},
        {QStringLiteral("simple"), QStringLiteral("true")},
        {QStringLiteral("archived"), QStringLiteral("false")},
        {QStringLiteral("with_issues_enabled"), QStringLiteral("true")},
    };
    const QString searched = trimmedOfBlanksAndTabs(search);
    if (!searched.isEmpty())
        query.append({QStringLiteral("search"), searched});
    query.append({QStringLiteral("order_by"), QStringLiteral("last_activity_at")});
    query.append({QStringLiteral("per_page"), QStringLiteral("50")});
    query.append({QStringLiteral("page"), cursor.value_or(QStringLiteral("1"))});

    const TrackerHTTP::Result answer =
        co_await m_http.send(request(QStringLiteral("/projects"), query, "GET"));
    validate(answer.body, answer.response, std::nullopt, std::nullopt);
    const std::optional<QList<QJsonObject>> projects = objects(answer.body);
    if (!projects)
        throw TrackerError::invalidResponse(QStringLiteral("GitLab's project list wasn't a list"));
    ContainerPage page;
    for (const QJsonObject &json : *projects)
        if (const std::optional<TrackerContainer> container = project(json))
            page.containers << *container;
    page.nextCursor = nextPage(answer.response);
    co_return page;
}

QCoro::Task<QList<TrackerIssueType>> GitLabTracker::issueTypes(TrackerContainer container) const
{
    constexpr int maxLabelRequests = 10;
    QList<TrackerIssueType> types = fixedIssueTypes();
    QString page = QStringLiteral("1");
    for (int requests = 0; requests < maxLabelRequests; ++requests) {
        const QueryItems query{{QStringLiteral("include_ancestor_groups"), QStringLiteral("true")},
                               {QStringLiteral("per_page"), QStringLiteral("100")},
                               {QStringLiteral("page"), page}};
        const TrackerHTTP::Result answer = co_await m_http.send(
            request(projectPath(container, QStringLiteral("/labels")), query, "GET"));
        validate(answer.body, answer.response, std::nullopt, std::nullopt);
        types << labels(answer.body);
        const std::optional<QString> next = nextPage(answer.response);
        if (!next)
            break;
        page = *next;
    }
    co_return types;
}

// A project's id may be its path ("group/project"), which GitLab takes as
// one percent-encoded segment. "." and ".." would leave the project's path
// once the server resolves it; no project has such an id.
QString GitLabTracker::projectPath(const TrackerContainer &container, const QString &suffix)
{
    if (container.id == QLatin1String(".") || container.id == QLatin1String(".."))
        throw TrackerError::notFound();
    return QStringLiteral("/projects/") +
           QString::fromLatin1(QUrl::toPercentEncoding(container.id)) + suffix;
}

} // namespace tollix
