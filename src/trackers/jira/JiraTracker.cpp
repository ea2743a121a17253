#include "trackers/jira/JiraTracker.h"

#include "model/TextCut.h"
#include "trackers/model/TrackerError.h"
#include "trackers/model/UntypedJson.h"

#include <QCollator>
#include <QHostAddress>
#include <QJsonArray>

#include <algorithm>

namespace tollix {

namespace {

constexpr int pageSize = 50;
constexpr int maxPages = 20;

const QString exampleSite = QStringLiteral("https://your-team.atlassian.net");

QString percentEncoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// An identifier given as a string or as a number.
std::optional<QString> identifier(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isString())
        return value.toString();
    if (const std::optional<qint64> whole = UntypedJson::integer(value))
        return QString::number(*whole);
    if (value.isDouble())
        return QString::number(value.toDouble());
    return std::nullopt;
}

// The objects of an array; nothing when the value is no array of objects.
std::optional<QList<QJsonObject>> objects(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<QJsonObject> list;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isObject())
            return std::nullopt;
        list << element.toObject();
    }
    return list;
}

bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

std::optional<TrackerIssueType> issueType(const QJsonObject &json)
{
    if (UntypedJson::boolean(json, QStringLiteral("subtask")) == true)
        return std::nullopt;
    const std::optional<QString> id = identifier(json, QStringLiteral("id"));
    const std::optional<QString> name = UntypedJson::string(json, QStringLiteral("name"));
    if (!id || !name)
        return std::nullopt;
    TrackerIssueType type{*id, *name, TrackerIssueType::Kind::issueType, std::nullopt,
                          std::nullopt};
    if (const auto icon = UntypedJson::string(json, QStringLiteral("iconUrl"))) {
        const QUrl url(*icon, QUrl::StrictMode);
        if (url.isValid() && !url.isEmpty())
            type.iconURL = url;
    }
    return type;
}

} // namespace

JiraTracker::Auth JiraTracker::Auth::oauth(QString cloudID, QString accessToken)
{
    Auth auth;
    auth.kind = Kind::oauth;
    auth.cloudID = std::move(cloudID);
    auth.accessToken = std::move(accessToken);
    return auth;
}

JiraTracker::Auth JiraTracker::Auth::cloud(QString email, QString apiToken)
{
    Auth auth;
    auth.kind = Kind::cloud;
    auth.email = std::move(email);
    auth.apiToken = std::move(apiToken);
    return auth;
}

JiraTracker::Auth JiraTracker::Auth::dataCenter(QString personalAccessToken)
{
    Auth auth;
    auth.kind = Kind::dataCenter;
    auth.personalAccessToken = std::move(personalAccessToken);
    return auth;
}

JiraTracker::JiraTracker(const QString &site, Auth auth, TrackerHTTP http, QUrl gateway)
    : m_auth(std::move(auth)), m_gateway(std::move(gateway)), m_http(std::move(http))
{
    QString text = site.trimmed();
    if (!text.contains(QLatin1String("://")))
        text.prepend(QStringLiteral("https://"));
    while (text.endsWith(u'/'))
        text.chop(1);
    m_site = QUrl(text, QUrl::StrictMode);
    if (!m_site.isValid() || m_site.host().isEmpty())
        throw TrackerError::notConfigured(QStringLiteral("“") + site +
                                          QStringLiteral("” isn't a Jira address. Use something "
                                                         "like ") +
                                          exampleSite + u'.');
    // A token sent over plain http could be read on the way; only a site on
    // this computer (a tunnel, a test server) may be reached that way.
    if (m_auth.kind != Auth::Kind::oauth &&
        m_site.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 &&
        !isLoopback(m_site.host()))
        throw TrackerError::notConfigured(
            QStringLiteral("“") + site +
            QStringLiteral("” isn't encrypted, so the Jira token would travel in the clear. Use "
                           "the site's https:// address."));
    if (m_auth.kind == Auth::Kind::cloud && trimmedOfBlanksAndTabs(m_auth.email).isEmpty())
        throw TrackerError::notConfigured(
            QStringLiteral("Jira Cloud needs the email address of the account the API token "
                           "belongs to."));
}

QString JiraTracker::apiBase() const
{
    switch (m_auth.kind) {
    case Auth::Kind::oauth: {
        QString gateway = m_gateway.toString(QUrl::FullyEncoded);
        while (gateway.endsWith(u'/'))
            gateway.chop(1);
        return gateway + QStringLiteral("/ex/jira/") + m_auth.cloudID +
               QStringLiteral("/rest/api/3");
    }
    case Auth::Kind::cloud:
        return m_site.toString(QUrl::FullyEncoded) + QStringLiteral("/rest/api/3");
    case Auth::Kind::dataCenter:
        return m_site.toString(QUrl::FullyEncoded) + QStringLiteral("/rest/api/2");
    }
    return {};
}

HttpRequest JiraTracker::request(const QString &path, const QueryItems &query,
                                 const QByteArray &method) const
{
    QString text = apiBase() + path;
    if (!query.isEmpty()) {
        QStringList pairs;
        for (const auto &[name, value] : query)
            pairs << name + u'=' + percentEncoded(value);
        text += u'?' + pairs.join(u'&');
    }
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        url = m_site;

    HttpRequest built;
    built.url = url;
    built.method = method;
    switch (m_auth.kind) {
    case Auth::Kind::cloud: {
        const QString credentials =
            trimmedOfBlanksAndTabs(m_auth.email) + u':' + m_auth.apiToken.trimmed();
        built.setHeader("Authorization", "Basic " + credentials.toUtf8().toBase64());
        break;
    }
    case Auth::Kind::oauth:
        built.setHeader("Authorization", "Bearer " + m_auth.accessToken.toUtf8());
        break;
    case Auth::Kind::dataCenter:
        built.setHeader("Authorization", "Bearer " + m_auth.personalAccessToken.trimmed().toUtf8());
        break;
    }
    built.setHeader("Accept", "application/json");
    built.setHeader("User-Agent", "Tollix");
    return built;
}

QStringList JiraTracker::errorMessages(const QByteArray &body)
{
    if (const std::optional<QJsonObject> json = UntypedJson::object(body)) {
        QStringList messages = UntypedJson::strings(json->value(QStringLiteral("errorMessages")))
                                   .value_or(QStringList());
        const QJsonValue errors = json->value(QStringLiteral("errors"));
        if (errors.isObject()) {
            const QJsonObject fields = errors.toObject();
            QStringList keys = fields.keys();
            std::sort(keys.begin(), keys.end());
            for (const QString &key : keys)
                if (const QJsonValue value = fields.value(key); value.isString())
                    messages << key + QStringLiteral(": ") + value.toString();
        }
        if (!messages.isEmpty())
            return messages;
        if (const auto message = UntypedJson::string(*json, QStringLiteral("message")))
            return {*message};
        return {};
    }
    const QString text = QString::fromUtf8(body).trimmed();
    if (text.isEmpty() || text.startsWith(u'<'))
        return {};
    return {leadingCharacters(text, 300)};
}

void JiraTracker::checkStatus(const QByteArray &body, const HttpResponse &response,
                              const std::optional<QString> &filename, std::optional<qint64> limit)
{
    if (response.isSuccess())
        return;
    TrackerHTTP::throwForStatus(response, errorMessages(body), QString::fromUtf8(body), filename,
                                limit);
}

QCoro::Task<QJsonObject> JiraTracker::jsonObject(HttpRequest request) const
{
    const TrackerHTTP::Result answer = co_await m_http.send(std::move(request));
    checkStatus(answer.body, answer.response, std::nullopt, std::nullopt);
    const std::optional<QJsonObject> json = UntypedJson::object(answer.body);
    if (!json)
        throw TrackerError::invalidResponse(QStringLiteral("Jira's reply wasn't JSON"));
    co_return *json;
}

QCoro::Task<TrackerAccount> JiraTracker::verifyAccount() const
{
    const QJsonObject user = co_await jsonObject(request(QStringLiteral("/myself"), {}, "GET"));
    static const QStringList identityKeys{QStringLiteral("accountId"), QStringLiteral("key"),
                                          QStringLiteral("name")};
    std::optional<QString> id;
    for (const QString &key : identityKeys) {
        id = UntypedJson::string(user, key);
        if (id)
            break;
    }
    if (!id)
        throw TrackerError::invalidResponse(
            QStringLiteral("Jira didn't say who the token belongs to"));
    TrackerAccount account;
    account.id = *id;
    account.name = UntypedJson::string(user, QStringLiteral("displayName")).value_or(*id);
    account.email = UntypedJson::string(user, QStringLiteral("emailAddress"));
    account.workspace = m_site.host();
    co_return account;
}

QUrl JiraTracker::browseURL(const QString &key) const
{
    QUrl url = m_site;
    url.setPath(url.path() + QStringLiteral("/browse/") + key);
    return url;
}

std::optional<TrackerContainer> JiraTracker::project(const QJsonObject &json) const
{
    const std::optional<QString> id = identifier(json, QStringLiteral("id"));
    const std::optional<QString> key = UntypedJson::string(json, QStringLiteral("key"));
    if (!id || !key)
        return std::nullopt;
    return TrackerContainer{*id, *key,
                            UntypedJson::string(json, QStringLiteral("name")).value_or(*key),
                            browseURL(*key)};
}

QCoro::Task<ContainerPage> JiraTracker::listContainers(QString search,
                                                       std::optional<QString> cursor) const
{
    if (isCloud())
        return searchProjects(trimmedOfBlanksAndTabs(search), std::move(cursor));
    return allProjects(trimmedOfBlanksAndTabs(search));
}

QCoro::Task<ContainerPage> JiraTracker::searchProjects(QString search,
                                                       std::optional<QString> cursor) const
{
    bool parsed = false;
    const qint64 start = cursor ? cursor->toLongLong(&parsed) : 0;
    const qint64 startIndex = parsed ? start : 0;
    QueryItems query{{QStringLiteral("action"), QStringLiteral("create")}};
    if (!search.isEmpty())
        query.append({QStringLiteral("query"), search});
    query.append({QStringLiteral("orderBy"), QStringLiteral("name")});
    query.append({QStringLiteral("startAt"), QString::number(startIndex)});
    query.append({QStringLiteral("maxResults"), QString::number(pageSize)});

    const QJsonObject page =
        co_await jsonObject(request(QStringLiteral("/project/search"), query, "GET"));
    QList<QJsonObject> values;
    for (const QJsonValue &value : page.value(QStringLiteral("values")).toArray())
        if (value.isObject())
            values << value.toObject();
    ContainerPage result;
    for (const QJsonObject &json : std::as_const(values))
        if (const std::optional<TrackerContainer> container = project(json))
            result.containers << *container;
    if (UntypedJson::boolean(page, QStringLiteral("isLast")) == false && !values.isEmpty())
        result.nextCursor = QString::number(startIndex + values.size());
    co_return result;
}

QCoro::Task<ContainerPage> JiraTracker::allProjects(QString search) const
{
    const TrackerHTTP::Result answer =
        co_await m_http.send(request(QStringLiteral("/project"), {}, "GET"));
    checkStatus(answer.body, answer.response, std::nullopt, std::nullopt);
    const std::optional<QJsonArray> array = UntypedJson::array(answer.body);
    QList<TrackerContainer> projects;
    for (const QJsonObject &json :
         (array ? objects(*array) : std::nullopt).value_or(QList<QJsonObject>()))
        if (const std::optional<TrackerContainer> container = project(json))
            projects << *container;
    if (!search.isEmpty())
        projects.removeIf([&search](const TrackerContainer &container) {
            return !container.name.contains(search, Qt::CaseInsensitive) &&
                   !container.key.contains(search, Qt::CaseInsensitive);
        });
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(projects.begin(), projects.end(),
                     [&collator](const TrackerContainer &a, const TrackerContainer &b) {
                         return collator.compare(a.name, b.name) < 0;
                     });
    co_return ContainerPage{projects, std::nullopt};
}

QCoro::Task<QList<QJsonObject>> JiraTracker::fetchPages(QString path, QStringList keys) const
{
    QList<QJsonObject> collected;
    qint64 offset = 0;
    for (int pages = 1;; ++pages) {
        const QueryItems query{{QStringLiteral("startAt"), QString::number(offset)},
                               {QStringLiteral("maxResults"), QString::number(pageSize)}};
        const QJsonObject page = co_await jsonObject(request(path, query, "GET"));
        QList<QJsonObject> items;
        for (const QString &key : std::as_const(keys)) {
            if (const std::optional<QList<QJsonObject>> found = objects(page.value(key))) {
                items = *found;
                break;
            }
        }
        collected.append(items);
        offset += items.size();
        if (items.isEmpty() || UntypedJson::boolean(page, QStringLiteral("isLast")) == true)
            break;
        if (const std::optional<qint64> total =
                UntypedJson::integer(page, QStringLiteral("total"))) {
            if (offset >= *total)
                break;
        } else if (items.size() < pageSize) {
            break;
        }
        if (pages >= maxPages)
            break;
    }
    co_return collected;
}

QCoro::Task<QList<TrackerIssueType>> JiraTracker::issueTypes(TrackerContainer container) const
{
    const QString path = QStringLiteral("/issue/createmeta/") + percentEncoded(container.id) +
                         QStringLiteral("/issuetypes");
    static const QStringList listKeys{QStringLiteral("issueTypes"), QStringLiteral("values")};
    const QList<QJsonObject> items = co_await fetchPages(path, listKeys);
    QList<TrackerIssueType> types;
    for (const QJsonObject &json : items)
        if (const std::optional<TrackerIssueType> type = issueType(json))
            types << *type;
    co_return types;
}

QCoro::Task<QList<AtlassianSite>> JiraTracker::accessibleSites(QString accessToken, QUrl gateway,
                                                               TrackerHTTP http)
{
    return AtlassianSite::accessibleSites(std::move(accessToken), std::move(gateway),
                                          std::move(http));
}

} // namespace tollix
