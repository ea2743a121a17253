#include "trackers/jira/JiraTracker.h"

#include "support/FakeHttpServer.h"
#include "trackers/model/TrackerError.h"

#include "support/TaskResult.h"

#include <QNetworkAccessManager>

#include "trackers/TrackersTestPrinting.h"

#include <gtest/gtest.h>

using namespace tollix;
using tollix::test::awaitTask;
using tollix::test::failureOf;
using tollix::test::FakeHttpServer;
using tollix::test::FakeResponse;
using tollix::test::RecordedRequest;

namespace {

using Kind = TrackerError::Kind;

const JiraTracker::Auth cloudAuth =
    JiraTracker::Auth::cloud(QStringLiteral(" me@example.com\t"), QStringLiteral(" tok\n"));

TEST(JiraTrackerSite, NormalizesTypedAddressesAndRefusesUnusableOnes)
{
    const JiraTracker::Auth dataCenter = JiraTracker::Auth::dataCenter(QStringLiteral("pat"));
    const JiraTracker::Auth oauth = JiraTracker::Auth::oauth(QStringLiteral("c"), QString());
    const struct
    {
        QString typed;
        JiraTracker::Auth auth;
        QString site;
    } accepted[] = {
        {QStringLiteral(" acme.atlassian.net/ \n"), cloudAuth,
         QStringLiteral("https://acme.atlassian.net")},
        {QStringLiteral("https://jira.example.com/tools/jira///"), dataCenter,
         QStringLiteral("https://jira.example.com/tools/jira")},
        // No token goes to the site of a sign-in, only to the gateway.
        {QStringLiteral("http://acme.atlassian.net"), oauth,
         QStringLiteral("http://acme.atlassian.net")},
        {QStringLiteral("http://127.0.0.1:8080/"), dataCenter,
         QStringLiteral("http://127.0.0.1:8080")},
        {QStringLiteral("http://localhost:8080"), cloudAuth,
         QStringLiteral("http://localhost:8080")},
        {QStringLiteral("acme.atlassian.net"), JiraTracker::Auth::dataCenter(QString()),
         QStringLiteral("https://acme.atlassian.net")},
    };
    for (const auto &c : accepted)
        EXPECT_EQ(JiraTracker(c.typed, c.auth).site().toString(), c.site) << c.typed.toStdString();

    const QString notJira = QStringLiteral("” isn't a Jira address. Use something like "
                                           "https://your-team.atlassian.net.");
    const struct
    {
        QString typed;
        JiraTracker::Auth auth;
        QString error;
    } refused[] = {
        {QStringLiteral("   "), cloudAuth, QStringLiteral("“   ") + notJira},
        {QStringLiteral("https://exa mple.com"), dataCenter,
         QStringLiteral("“https://exa mple.com") + notJira},
        {QStringLiteral("acme.atlassian.net"),
         JiraTracker::Auth::cloud(QStringLiteral(" \t"), QStringLiteral("tok")),
         QStringLiteral("Jira Cloud needs the email address of the account the API token "
                        "belongs to.")},
        {QStringLiteral("http://jira.example.com"), dataCenter,
         QStringLiteral("“http://jira.example.com” isn't encrypted, so the Jira token would "
                        "travel in the clear. Use the site's https:// address.")},
        {QStringLiteral("HTTP://10.1.2.3"), cloudAuth,
         QStringLiteral("“HTTP://10.1.2.3” isn't encrypted, so the Jira token would travel in "
                        "the clear. Use the site's https:// address.")},
    };
    for (const auto &c : refused) {
        try {
            JiraTracker(c.typed, c.auth);
            ADD_FAILURE() << "accepted " << c.typed.toStdString();
        } catch (const TrackerError &error) {
            EXPECT_EQ(error.kind(), Kind::notConfigured);
            EXPECT_EQ(error.description(), c.error);
        }
    }
}

TEST(JiraTrackerErrors, AnswersMapToTrackerErrors)
{
    const QByteArray html = "<html><body>Bad gateway</body></html>";
    const QString longText = QString(400, u'x');
    const struct
    {
        int status;
        QByteArray body;
        Kind kind;
        QString description;
    } cases[] = {
        {400,
         R"({"errorMessages":["Bad project"],
             "errors":{"summary":"Summary is required","labels":"No spaces","x":3}})",
         Kind::validation,
         QStringLiteral("Bad project\nlabels: No spaces\nsummary: Summary is required")},
        {422, R"({"message":"Field missing"})", Kind::validation, QStringLiteral("Field missing")},
        {400, "", Kind::unexpected, QStringLiteral("The tracker answered HTTP 400.")},
        {409, "[1]", Kind::validation, QStringLiteral("[1]")},
        {502, html, Kind::unexpected,
         QStringLiteral("The tracker answered HTTP 502: ") + QString::fromUtf8(html)},
        {500, longText.toUtf8(), Kind::unexpected,
         QStringLiteral("The tracker answered HTTP 500: ") + longText.left(300)},
        {401, R"({"errorMessages":["Login"]})", Kind::unauthorized,
         QStringLiteral("The tracker no longer accepts Tollix's connection. It may have been "
                        "revoked or expired — connect the tracker again under Issues.")},
        {403, R"({"message":"No browse permission"})", Kind::forbidden,
         QStringLiteral("The token doesn't have permission for this. (No browse permission)")},
        {404, R"({"errorMessages":["No project"]})", Kind::notFound,
         QStringLiteral("Not found — it may not exist, or this token can't see it. (No project)")},
        {404, R"({"errorMessages":["A","B"]})", Kind::notFound,
         QStringLiteral("Not found — it may not exist, or this token can't see it. (A; B)")},
        {404, R"({"errorMessages":[]})", Kind::notFound,
         QStringLiteral("Not found — it may not exist, or this token can't see it.")},
        {413, "", Kind::attachmentTooLarge,
         QStringLiteral("The attachment is larger than the tracker accepts.")},
    };
    for (const auto &c : cases) {
        HttpResponse response;
        response.statusCode = c.status;
        try {
            JiraTracker::checkStatus(c.body, response, std::nullopt, std::nullopt);
            ADD_FAILURE() << "status " << c.status << " passed";
        } catch (const TrackerError &error) {
            EXPECT_EQ(error.kind(), c.kind) << c.status << " " << c.body.toStdString();
            EXPECT_EQ(error.description(), c.description) << c.body.toStdString();
        }
    }

    HttpResponse tooLarge;
    tooLarge.statusCode = 413;
    try {
        JiraTracker::checkStatus({}, tooLarge, QStringLiteral("clip.mp4"), 1'048'576);
    } catch (const TrackerError &error) {
        EXPECT_EQ(error.text(), QStringLiteral("clip.mp4"));
        EXPECT_EQ(error.limitBytes(), 1'048'576);
    }
    HttpResponse slowDown;
    slowDown.statusCode = 429;
    slowDown.headers = {{"Retry-After", "3"}};
    try {
        JiraTracker::checkStatus({}, slowDown, std::nullopt, std::nullopt);
    } catch (const TrackerError &error) {
        EXPECT_EQ(error.kind(), Kind::rateLimited);
        EXPECT_EQ(error.retryAfter(), 3.0);
    }
}

class JiraTrackerTest : public ::testing::Test
{
protected:
    JiraTracker tracker(const JiraTracker::Auth &auth) const
    {
        return JiraTracker(server.baseUrl().toString(), auth, TrackerHTTP(&session),
                           gatewayServer.baseUrl().toString() + QStringLiteral("/gateway"));
    }
    JiraTracker cloud() const { return tracker(cloudAuth); }
    JiraTracker dataCenter() const
    {
        return tracker(JiraTracker::Auth::dataCenter(QStringLiteral(" pat-1\n")));
    }

    static QByteArray projects(int from, int count)
    {
        QByteArrayList values;
        for (int i = from; i < from + count; ++i)
            values
                << QStringLiteral(R"({"id":"%1","key":"P%1","name":"Project %1"})").arg(i).toUtf8();
        return '[' + values.join(',') + ']';
    }

    mutable FakeHttpServer server;
    mutable FakeHttpServer gatewayServer;
    mutable QNetworkAccessManager session;
};

TEST_F(JiraTrackerTest, EachDeploymentHasItsAddressAndAuthorization)
{
    server.routePrefix("GET", QStringLiteral("/rest/api/"),
                       FakeResponse::json(200, R"({"accountId":"5b10","displayName":"Ada",
                           "emailAddress":"ada@example.com"})"));
    gatewayServer.routePrefix("GET", QStringLiteral("/gateway/ex/jira/"),
                              FakeResponse::json(200, R"({"key":"ada","name":"ada.l"})"));
    const QString host = server.baseUrl().host();

    const TrackerAccount byToken = awaitTask(cloud().verifyAccount());
    EXPECT_EQ(byToken, (TrackerAccount{QStringLiteral("5b10"), QStringLiteral("Ada"),
                                       QStringLiteral("ada@example.com"), host, std::nullopt}));
    const TrackerAccount byPAT = awaitTask(dataCenter().verifyAccount());
    EXPECT_EQ(byPAT.id, QStringLiteral("5b10"));
    const TrackerAccount bySignIn =
        awaitTask(tracker(JiraTracker::Auth::oauth(QStringLiteral("c1d/x"), QStringLiteral(" at")))
                      .verifyAccount());
    EXPECT_EQ(bySignIn, (TrackerAccount{QStringLiteral("ada"), QStringLiteral("ada"), std::nullopt,
                                        host, std::nullopt}));

    const QList<RecordedRequest> sent = server.requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(0).target, QByteArray("/rest/api/3/myself"));
    EXPECT_EQ(sent.at(0).header("authorization"),
              "Basic " + QByteArray("me@example.com:tok").toBase64());
    EXPECT_EQ(sent.at(1).target, QByteArray("/rest/api/2/myself"));
    EXPECT_EQ(sent.at(1).header("authorization"), QByteArray("Bearer pat-1"));
    ASSERT_EQ(gatewayServer.requestCount(), 1);
    const RecordedRequest viaGateway = gatewayServer.requests().first();
    EXPECT_EQ(viaGateway.target, QByteArray("/gateway/ex/jira/c1d/x/rest/api/3/myself"));
    EXPECT_EQ(viaGateway.header("authorization"), QByteArray("Bearer  at"));
    for (const RecordedRequest &request : sent + QList<RecordedRequest>{viaGateway}) {
        EXPECT_EQ(request.header("accept"), QByteArray("application/json"));
        EXPECT_EQ(request.header("user-agent"), QByteArray("Tollix"));
    }
}

TEST_F(JiraTrackerTest, AnAccountWithoutIdentityIsRefused)
{
    server.route("GET", QStringLiteral("/rest/api/3/myself"),
                 FakeResponse::json(200, R"({"accountId":7,"displayName":"Ada"})"));
    const auto error = failureOf<TrackerError>(cloud().verifyAccount());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(), QStringLiteral("Unexpected response from the tracker: Jira "
                                                   "didn't say who the token belongs to"));

    server.route("GET", QStringLiteral("/rest/api/3/myself"), FakeResponse::json(200, "[]"));
    const auto notJSON = failureOf<TrackerError>(cloud().verifyAccount());
    ASSERT_TRUE(notJSON);
    EXPECT_EQ(notJSON->text(), QStringLiteral("Jira's reply wasn't JSON"));
}

TEST_F(JiraTrackerTest, CloudProjectsComeAPageAtATime)
{
    const QString path = QStringLiteral("/rest/api/3/project/search");
    const struct
    {
        QString search;
        std::optional<QString> cursor;
        QByteArray reply;
        QByteArray query;
        int count;
        std::optional<QString> next;
    } cases[] = {
        {QStringLiteral(" a & b "), std::nullopt,
         R"({"isLast":false,"values":)" + projects(0, 50) + '}',
         "action=create&query=a%20%26%20b&orderBy=name&startAt=0&maxResults=50", 50,
         QStringLiteral("50")},
        {QStringLiteral(" \t "), QStringLiteral("100"),
         R"({"isLast":false,"values":)" + projects(100, 50) + '}',
         "action=create&orderBy=name&startAt=100&maxResults=50", 50, QStringLiteral("150")},
        {QString(), QStringLiteral("+7"), R"({"values":)" + projects(7, 50) + '}',
         "action=create&orderBy=name&startAt=7&maxResults=50", 50, std::nullopt},
        {QString(), QStringLiteral("next"), R"({"isLast":true,"values":)" + projects(0, 3) + '}',
         "action=create&orderBy=name&startAt=0&maxResults=50", 3, std::nullopt},
        {QString(), std::nullopt, R"({"isLast":false,"values":[]})",
         "action=create&orderBy=name&startAt=0&maxResults=50", 0, std::nullopt},
    };
    for (const auto &c : cases) {
        server.route("GET", path, FakeResponse::json(200, c.reply));
        const ContainerPage page = awaitTask(cloud().listContainers(c.search, c.cursor));
        EXPECT_EQ(server.requests().last().target, path.toUtf8() + '?' + c.query);
        EXPECT_EQ(page.containers.size(), c.count);
        EXPECT_EQ(page.nextCursor, c.next);
    }

    server.route("GET", path, FakeResponse::json(200, R"({"isLast":true,"values":[
        {"id":10001,"key":"WEB","name":"Web"},{"id":"2","key":"API"},{"id":"3"},"x"]})"));
    const ContainerPage page = awaitTask(cloud().listContainers(QString(), std::nullopt));
    const QString site = server.baseUrl().toString();
    EXPECT_EQ(page.containers,
              (QList<TrackerContainer>{
                  {QStringLiteral("10001"), QStringLiteral("WEB"), QStringLiteral("Web"),
                   QUrl(site + QStringLiteral("/browse/WEB"))},
                  {QStringLiteral("2"), QStringLiteral("API"), QStringLiteral("API"),
                   QUrl(site + QStringLiteral("/browse/API"))},
              }));
}

TEST_F(JiraTrackerTest, DataCenterProjectsAreFilteredAndSortedHere)
{
    server.route("GET", QStringLiteral("/rest/api/2/project"),
                 FakeResponse::json(200, R"([{"id":"1","key":"OPS","name":"zeta"},
                     {"id":"2","key":"WEB","name":"Alpha"},{"id":"3","key":"AB","name":"beta"},
                     {"id":"4","key":"XAB","name":"alpha"}])"));
    const auto keys = [this](const QString &search) {
        QStringList found;
        const ContainerPage page =
            awaitTask(dataCenter().listContainers(search, QStringLiteral("5")));
        EXPECT_EQ(page.nextCursor, std::nullopt);
        for (const TrackerContainer &container : page.containers)
            found << container.key;
        return found;
    };
    EXPECT_EQ(keys(QString()), (QStringList{QStringLiteral("WEB"), QStringLiteral("XAB"),
                                            QStringLiteral("AB"), QStringLiteral("OPS")}));
    EXPECT_EQ(keys(QStringLiteral(" ab ")),
              (QStringList{QStringLiteral("XAB"), QStringLiteral("AB")}));
    EXPECT_EQ(keys(QStringLiteral("ZET")), QStringList{QStringLiteral("OPS")});
    EXPECT_EQ(keys(QStringLiteral("nothing")), QStringList());
    EXPECT_EQ(server.requests().last().target, QByteArray("/rest/api/2/project"));

    server.route("GET", QStringLiteral("/rest/api/2/project"),
                 FakeResponse::json(200, R"({"values":[]})"));
    EXPECT_EQ(keys(QString()), QStringList());
    server.route("GET", QStringLiteral("/rest/api/2/project"),
                 FakeResponse::json(403, R"({"errorMessages":["No"]})"));
    const auto error = failureOf<TrackerError>(dataCenter().listContainers({}, std::nullopt));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::forbidden);
}

TEST_F(JiraTrackerTest, IssueTypesArePagedAndSubtasksLeftOut)
{
    const TrackerContainer project{QStringLiteral("10 0/1"), QStringLiteral("WEB"),
                                   QStringLiteral("Web"), std::nullopt};
    const QString path = QStringLiteral("/rest/api/3/issue/createmeta/10%200%2F1/issuetypes");
    const auto types = [](int from, int count) {
        QByteArrayList items;
        for (int i = from; i < from + count; ++i)
            items << QStringLiteral(R"({"id":%1,"name":"Type %1"})").arg(i).toUtf8();
        return '[' + items.join(',') + ']';
    };
    const struct
    {
        QByteArray key;
        std::optional<int> total;
        int pageSize;
        int requests;
        int collected;
    } cases[] = {
        {"issueTypes", 120, 50, 3, 120},
        {"values", std::nullopt, 49, 1, 49},
        {"values", std::nullopt, 50, 20, 1000},
        {"issueTypes", 60, 0, 1, 0},
    };
    for (const auto &c : cases) {
        server.route("GET", path, [&](const RecordedRequest &request) {
            const int start = request.query().queryItemValue(QStringLiteral("startAt")).toInt();
            const int count = c.total ? std::min(c.pageSize, *c.total - start) : c.pageSize;
            QByteArray reply = "{\"" + c.key + "\":" + types(start, count);
            if (c.total)
                reply += ",\"total\":" + QByteArray::number(*c.total);
            return FakeResponse::json(200, reply + '}');
        });
        const qsizetype before = server.requestCount();
        const QList<TrackerIssueType> found = awaitTask(cloud().issueTypes(project));
        EXPECT_EQ(server.requestCount() - before, c.requests) << c.key.toStdString();
        EXPECT_EQ(found.size(), c.collected);
        QStringList starts;
        for (const RecordedRequest &request : server.requests().mid(before))
            starts << request.query().queryItemValue(QStringLiteral("startAt"));
        if (c.requests == 3) {
            EXPECT_EQ(starts, (QStringList{QStringLiteral("0"), QStringLiteral("50"),
                                           QStringLiteral("100")}));
        }
        EXPECT_EQ(server.requests().last().query().queryItemValue(QStringLiteral("maxResults")),
                  QStringLiteral("50"));
    }

    server.route("GET", path, FakeResponse::json(200, R"({"isLast":true,"issueTypes":[
        {"id":"1","name":"Bug","iconUrl":"https://x/bug.svg"},
        {"id":"2","name":"Sub-task","subtask":true},{"id":"3"},{"name":"No id"},
        {"id":"4","name":"Task","subtask":false,"iconUrl":7}],"total":500})"));
    EXPECT_EQ(awaitTask(cloud().issueTypes(project)),
              (QList<TrackerIssueType>{
                  {QStringLiteral("1"), QStringLiteral("Bug"), TrackerIssueType::Kind::issueType,
                   QUrl(QStringLiteral("https://x/bug.svg")), std::nullopt},
                  {QStringLiteral("4"), QStringLiteral("Task"), TrackerIssueType::Kind::issueType,
                   std::nullopt, std::nullopt},
              }));
}

TEST_F(JiraTrackerTest, SitesOfASignInAreListedThroughTheGateway)
{
    const QString path = QStringLiteral("/gateway/oauth/token/accessible-resources");
    gatewayServer.route("GET", path, FakeResponse::json(200, R"([
        {"id":"c1","name":"Acme","url":"https://acme.atlassian.net"},
        {"id":"c2","url":"https://beta.atlassian.net"},{"name":"No id","url":"x"}])"));
    const QUrl gateway(gatewayServer.baseUrl().toString() + QStringLiteral("/gateway/"));
    const QList<AtlassianSite> sites = awaitTask(
        JiraTracker::accessibleSites(QStringLiteral("at"), gateway, TrackerHTTP(&session)));
    EXPECT_EQ(sites, (QList<AtlassianSite>{
                         {QStringLiteral("c1"), QStringLiteral("Acme"),
                          QStringLiteral("https://acme.atlassian.net")},
                         {QStringLiteral("c2"), QStringLiteral("https://beta.atlassian.net"),
                          QStringLiteral("https://beta.atlassian.net")},
                     }));
    const RecordedRequest sent = gatewayServer.requests().first();
    EXPECT_EQ(sent.header("authorization"), QByteArray("Bearer at"));
    EXPECT_EQ(sent.header("accept"), QByteArray("application/json"));
    // Only the network layer's own default, not the client's name.
    EXPECT_NE(sent.header("user-agent"), QByteArray("Tollix"));

    const struct
    {
        FakeResponse reply;
        Kind kind;
    } failures[] = {
        {FakeResponse::json(401, R"({"error":"expired"})"), Kind::unauthorized},
        {FakeResponse::json(500, "[]"), Kind::invalidResponse},
        {FakeResponse::json(200, R"({"sites":[]})"), Kind::invalidResponse},
        {FakeResponse::json(200, R"([1])"), Kind::invalidResponse},
    };
    for (const auto &c : failures) {
        gatewayServer.route("GET", path, c.reply);
        const auto error = failureOf<TrackerError>(
            JiraTracker::accessibleSites(QStringLiteral("at"), gateway, TrackerHTTP(&session)));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.kind);
        if (c.kind == Kind::invalidResponse) {
            EXPECT_EQ(error->text(),
                      QStringLiteral("Atlassian didn't list the sites this sign-in reaches"));
        }
    }
    gatewayServer.route("GET", path, FakeResponse::json(200, "[]"));
    EXPECT_TRUE(awaitTask(JiraTracker::accessibleSites(QStringLiteral("at"), gateway,
                                                       TrackerHTTP(&session)))
                    .isEmpty());
}

} // namespace
