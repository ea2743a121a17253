#include "trackers/oauth/OAuthProvider.h"

#include "model/CancellationError.h"
#include "support/FakeHttpServer.h"
#include "support/LoopbackClients.h"
#include "support/ManualClock.h"
#include "support/WaitFor.h"
#include "trackers/model/TrackerError.h"

#include "support/TaskResult.h"
#include "trackers/TrackersTestPrinting.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace tollix;
using namespace std::chrono_literals;
using tollix::test::awaitTask;
using tollix::test::failureOf;
using tollix::test::FakeHttpServer;
using tollix::test::FakeResponse;
using tollix::test::ManualClock;
using tollix::test::waitFor;

namespace {

// Stands in for the user's browser: remembers the page it was asked to open
// and, unless told to sit still, follows the provider's redirect back with
// the query the provider would add.
class FakeBrowser
{
public:
    enum class Answer { code, wrongState, refusal, none };

    explicit FakeBrowser(Answer answer) : m_answer(answer) {}

    platform::BrowserOpener opener()
    {
        return [this](const QUrl &page) {
            opened = page;
            if (m_answer != Answer::none)
                follow(page);
            return true;
        };
    }

    QUrl opened;
    bool delivered = false;
    QNetworkReply *reply = nullptr;
    QByteArray shown;

private:
    void follow(const QUrl &page)
    {
        const QUrlQuery asked(page);
        QUrl back(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QUrlQuery answer;
        const QString state = asked.queryItemValue(QStringLiteral("state"));
        answer.addQueryItem(QStringLiteral("state"),
                            m_answer == Answer::wrongState ? state + u'x' : state);
        if (m_answer == Answer::refusal) {
            answer.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
            answer.addQueryItem(QStringLiteral("error_description"),
                                QStringLiteral("The user said no"));
        } else {
            answer.addQueryItem(QStringLiteral("code"), QStringLiteral("the-code"));
        }
        back.setQuery(answer);
        if (back.scheme() == QStringLiteral("tollix")) {
            // The desktop hands the URL to the running instance, which
            // passes it on.
            QTimer::singleShot(
                0, [this, back] { delivered = platform::BrowserSignIn::deliverRedirect(back); });
            return;
        }
        reply = m_network.get(QNetworkRequest(back));
        QObject::connect(reply, &QNetworkReply::finished, [this] { shown = reply->readAll(); });
    }

    Answer m_answer;
    QNetworkAccessManager m_network;
};

class OAuthSignIn : public ::testing::Test
{
protected:
    OAuthProvider provider(bool jira = false) const
    {
        OAuthEndpoints endpoints;
        endpoints.gitLab = server.baseUrl();
        endpoints.atlassianAuth = server.baseUrl();
        return jira ? OAuthProvider::jira(QStringLiteral("j-id"), QStringLiteral("j-secret"),
                                          endpoints)
                    : OAuthProvider::gitLab(QStringLiteral("gl-id"), endpoints);
    }

    OAuthSignInOptions options(FakeBrowser &browser, std::chrono::milliseconds timeout = 60s)
    {
        OAuthSignInOptions result;
        result.opener = browser.opener();
        result.timeout = timeout;
        result.cancellation = cancellation;
        result.clock = &clock;
        return result;
    }

    void SetUp() override
    {
        server.route("POST", QStringLiteral("/oauth/token"),
                     FakeResponse::json(200, R"({"access_token":"at","refresh_token":"rt",)"
                                             R"("expires_in":7200})"));
    }

    FakeHttpServer server;
    QNetworkAccessManager session;
    ManualClock clock;
    CancellationToken cancellation;
};

TEST_F(OAuthSignIn, FollowedRedirectIsExchangedForAGrant)
{
    FakeBrowser browser(FakeBrowser::Answer::code);
    const OAuthGrant grant = awaitTask(provider().signIn(TrackerHTTP(&session), options(browser)));
    EXPECT_EQ(grant,
              (OAuthGrant{QStringLiteral("at"), QStringLiteral("rt"), clock.now().addSecs(7200)}));

    const QUrlQuery asked(browser.opened);
    const QString redirect =
        asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
    EXPECT_TRUE(redirect.startsWith(u"http://127.0.0.1:")) << redirect.toStdString();
    EXPECT_TRUE(redirect.endsWith(u"/oauth/gitlab"));
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("state")).size(), 32);

    const QUrlQuery exchange(QString::fromUtf8(server.requests().at(0).body));
    EXPECT_EQ(exchange.queryItemValue(QStringLiteral("code")), QStringLiteral("the-code"));
    EXPECT_EQ(exchange.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
              redirect);
    EXPECT_EQ(pkceChallenge(exchange.queryItemValue(QStringLiteral("code_verifier"))),
              asked.queryItemValue(QStringLiteral("code_challenge")));
    ASSERT_TRUE(waitFor([&] { return !browser.shown.isEmpty(); }));
    EXPECT_TRUE(browser.shown.contains("You can close this tab"));
}

TEST_F(OAuthSignIn, JiraSignsInWithoutPkceAndWithTheConfiguredSecret)
{
    FakeBrowser browser(FakeBrowser::Answer::code);
    awaitTask(provider(true).signIn(TrackerHTTP(&session), options(browser)));
    EXPECT_FALSE(browser.opened.query().contains(u"code_challenge"));
    const QByteArray body = server.requests().at(0).body;
    EXPECT_TRUE(body.contains(R"("client_secret":"j-secret")"));
    EXPECT_FALSE(body.contains("code_verifier"));
    // Atlassian takes no loopback address: the answer came back as a tollix: URL.
    EXPECT_EQ(QUrlQuery(browser.opened)
                  .queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
              QStringLiteral("tollix://oauth/jira"));
    EXPECT_TRUE(browser.delivered);
}

TEST_F(OAuthSignIn, ATollixURLReachesOnlyTheSignInWaitingWithItsState)
{
    const QUrl unasked(QStringLiteral("tollix://oauth/jira?code=c&state=s"));
    EXPECT_FALSE(platform::BrowserSignIn::deliverRedirect(unasked));

    FakeBrowser idle(FakeBrowser::Answer::none);
    QCoro::Task<OAuthGrant> waiting = provider(true).signIn(TrackerHTTP(&session), options(idle));
    ASSERT_TRUE(waitFor([&] { return !idle.opened.isEmpty(); }));
    const QString state = QUrlQuery(idle.opened).queryItemValue(QStringLiteral("state"));
    const QString wrongState = QStringLiteral("tollix://oauth/jira?code=c&state=") + state + u'x';
    const QString wrongPath = QStringLiteral("tollix://oauth/gitlab?code=c&state=") + state;
    EXPECT_FALSE(platform::BrowserSignIn::deliverRedirect(QUrl(wrongState)));
    EXPECT_FALSE(platform::BrowserSignIn::deliverRedirect(QUrl(wrongPath)));
    const QString right = QStringLiteral("tollix://oauth/jira?code=c&state=") + state;
    EXPECT_TRUE(platform::BrowserSignIn::deliverRedirect(QUrl(right)));
    awaitTask(std::move(waiting));
    EXPECT_EQ(server.requestCount(), 1);
    // The sign-in is over: the same URL again finds nobody waiting.
    EXPECT_FALSE(platform::BrowserSignIn::deliverRedirect(QUrl(right)));
}

TEST_F(OAuthSignIn, AnswersThatAreNotTheOneAskedForAreRefused)
{
    struct Case
    {
        FakeBrowser::Answer answer;
        std::chrono::milliseconds timeout;
        const char *message;
        // What the browser shows.
        const char *page;
    };
    const Case cases[] = {
        // A stray answer is turned away and the sign-in waits on for the right one.
        {FakeBrowser::Answer::wrongState, 3s,
         "GitLab didn't send the sign-in back in time. Sign in again.",
         "doesn't belong to the sign-in Tollix started"},
        {FakeBrowser::Answer::refusal, 60s, "GitLab didn't connect Tollix: The user said no",
         "You can close this tab"},
    };
    for (const Case &c : cases) {
        FakeBrowser browser(c.answer);
        const auto error = failureOf<TrackerError>(
            provider().signIn(TrackerHTTP(&session), options(browser, c.timeout)));
        ASSERT_TRUE(error) << c.message;
        EXPECT_EQ(error->description(), QString::fromUtf8(c.message));
        ASSERT_TRUE(waitFor([&] { return !browser.shown.isEmpty(); })) << c.message;
        EXPECT_TRUE(browser.shown.contains(c.page)) << browser.shown.constData();
    }
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(OAuthSignIn, ACrowdOfIdleConnectionsAndAStrayAnswerDoNotKeepTheBrowserOut)
{
    const int before = test::openDescriptorCount();
    FakeBrowser idle(FakeBrowser::Answer::none);
    QCoro::Task<OAuthGrant> waiting = provider().signIn(TrackerHTTP(&session), options(idle));
    ASSERT_TRUE(waitFor([&] { return !idle.opened.isEmpty(); }));
    const QUrl redirect(
        QUrlQuery(idle.opened).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    const QString state = QUrlQuery(idle.opened).queryItemValue(QStringLiteral("state"));
    const auto port = quint16(redirect.port());
    const auto callback = [&](const QString &query) {
        return test::sendToListener(port, "GET /oauth/gitlab?" + query.toUtf8() +
                                              " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
            .answer;
    };
    {
        const test::IdleConnections crowd(port, 500);
        // The crowd's own 500, and no more than a few dozen the listener kept.
        EXPECT_TRUE(waitFor([&] { return test::openDescriptorCount() <= before + 500 + 64; }))
            << test::openDescriptorCount() - before;
        const QByteArray stray = callback(QStringLiteral("code=stray&state=") + state + u'x');
        EXPECT_TRUE(stray.startsWith("HTTP/1.1 400")) << stray.constData();
        const QByteArray right = callback(QStringLiteral("code=the-code&state=") + state);
        EXPECT_TRUE(right.startsWith("HTTP/1.1 200")) << right.constData();
        const OAuthGrant grant = awaitTask(std::move(waiting));
        EXPECT_EQ(grant.accessToken, QStringLiteral("at"));
    }
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(server.requests().at(0).body.contains("the-code"));
    // Only the token exchange's own connection, kept for reuse, may remain.
    EXPECT_TRUE(waitFor([&] { return test::openDescriptorCount() <= before + 8; }, 30s))
        << test::openDescriptorCount() - before;
}

TEST_F(OAuthSignIn, WaitingEndsOnCancelTimeOutOrAnUnopenedBrowser)
{
    FakeBrowser idle(FakeBrowser::Answer::none);
    QCoro::Task<OAuthGrant> waiting = provider().signIn(TrackerHTTP(&session), options(idle));
    ASSERT_TRUE(waitFor([&] { return !idle.opened.isEmpty(); }));
    cancellation.cancel();
    EXPECT_TRUE(failureOf<CancellationError>(std::move(waiting)));

    cancellation = CancellationToken();
    FakeBrowser slow(FakeBrowser::Answer::none);
    const auto timedOut =
        failureOf<TrackerError>(provider().signIn(TrackerHTTP(&session), options(slow, 20ms)));
    ASSERT_TRUE(timedOut);
    EXPECT_EQ(timedOut->description(),
              QStringLiteral("GitLab didn't send the sign-in back in time. Sign in again."));

    OAuthSignInOptions unopened = options(slow);
    unopened.opener = [](const QUrl &) { return false; };
    const auto refused =
        failureOf<TrackerError>(provider().signIn(TrackerHTTP(&session), unopened));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->description(),
              QStringLiteral("The system didn't open the GitLab sign-in window. Try again."));

    CancellationToken already;
    already.cancel();
    OAuthSignInOptions cancelled = options(slow);
    cancelled.cancellation = already;
    FakeBrowser untouched(FakeBrowser::Answer::code);
    cancelled.opener = untouched.opener();
    EXPECT_TRUE(failureOf<CancellationError>(provider().signIn(TrackerHTTP(&session), cancelled)));
    EXPECT_TRUE(untouched.opened.isEmpty());
    EXPECT_EQ(server.requestCount(), 0);
}

} // namespace
