#include "ai/ChatGPTSignIn.h"
#include "AgentTestSupport.h"
#include "AiTestPrinting.h"
#include "ChatGPTTestSupport.h"

#include "ai/ChatGPTAuth.h"
#include "ai/ChatGPTAuthError.h"
#include "model/CancellationError.h"
#include "support/LoopbackClients.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>

using namespace tollix;
using namespace std::chrono_literals;
using tollix::test::FakeResponse;
using tollix::test::TaskOutcome;

namespace {

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Sends one request head to the listener, in two writes when split, and
// returns the whole answer.
QByteArray visit(quint16 port, const QByteArray &target, bool split = false)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    test::waitFor([&] {
        return socket.state() == QAbstractSocket::ConnectedState ||
               socket.error() != QAbstractSocket::UnknownSocketError;
    });
    if (socket.state() != QAbstractSocket::ConnectedState)
        return "<no connection>";
    const QByteArray head = "GET " + target + " HTTP/1.1\r\nHost: localhost\r\nAccept: */*\r\n\r\n";
    if (split) {
        socket.write(head.left(head.size() / 2));
        test::waitFor([&] { return socket.bytesToWrite() == 0; });
        socket.write(head.mid(head.size() / 2));
    } else {
        socket.write(head);
    }
    QByteArray answer;
    test::waitFor([&] {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    });
    return answer + socket.readAll();
}

class ChatGPTSignInTest : public test::ChatGPTFixture
{
protected:
    void SetUp() override
    {
        ChatGPTFixture::SetUp();
        port = freePort();
        const QString account = test::unsignedToken(
            {{"https://auth.example/claims", QJsonObject{{"chatgpt_account_id", "acct-9"}}}});
        const QString identity = test::unsignedToken({{"email", "tester@example.com"}});
        server.route(
            "POST", "/oauth/token",
            FakeResponse::json(200, QJsonDocument(QJsonObject{{"access_token", account},
                                                              {"refresh_token", "refresh-1"},
                                                              {"id_token", identity},
                                                              {"expires_in", 1800}})
                                        .toJson(QJsonDocument::Compact)));
    }

    ChatGPTAccountSetup signInSetup() const
    {
        ChatGPTAccountSetup configured = setup();
        configured.redirectURI = QStringLiteral("http://localhost:%1/auth/callback").arg(port);
        return configured;
    }

    // A sign-in whose browser is the opened field.
    std::unique_ptr<ChatGPTSignIn> make(std::chrono::milliseconds timeout = 5min)
    {
        return std::make_unique<ChatGPTSignIn>(
            signInSetup(),
            [this](const QUrl &url) {
                opened = url;
                return true;
            },
            timeout);
    }

    // Starts a sign-in and waits until the browser was asked to open.
    std::shared_ptr<TaskOutcome<ChatGPTTokens>> begin(std::chrono::milliseconds timeout = 5min)
    {
        signIn = make(timeout);
        auto outcome = test::start(signIn->signIn());
        EXPECT_TRUE(test::waitFor([&] { return opened.isValid() || outcome->finished; }));
        return outcome;
    }

    QByteArray callback(const QString &query) const
    {
        return visit(port, "/auth/callback?" + query.toUtf8());
    }

    QString state() const { return QUrlQuery(opened).queryItemValue(QStringLiteral("state")); }

    quint16 port = 0;
    QUrl opened;
    std::unique_ptr<ChatGPTSignIn> signIn;
};

QString errorText(const std::exception_ptr &error)
{
    if (!error)
        return QStringLiteral("<no error>");
    try {
        std::rethrow_exception(error);
    } catch (const ChatGPTAuthError &failure) {
        return failure.description();
    } catch (const CancellationError &) {
        return QStringLiteral("<cancelled>");
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    }
}

} // namespace

TEST_F(ChatGPTSignInTest, SignsInWithPKCEAndStoresTheTokens)
{
    auto outcome = begin();
    const QUrlQuery query(opened);
    EXPECT_EQ(opened.adjusted(QUrl::RemoveQuery).toString(), signInSetup().authorizeURL);
    EXPECT_EQ(query.queryItemValue("response_type"), QStringLiteral("code"));
    EXPECT_EQ(query.queryItemValue("client_id"), QStringLiteral("client-under-test"));
    EXPECT_EQ(query.queryItemValue("redirect_uri", QUrl::FullyDecoded), signInSetup().redirectURI);
    EXPECT_EQ(query.queryItemValue("code_challenge_method"), QStringLiteral("S256"));
    EXPECT_EQ(query.queryItemValue("originator"), QStringLiteral("tollix-test"));
    EXPECT_EQ(state().size(), 32);
    EXPECT_TRUE(opened.toEncoded().contains("scope=openid%20profile%20email%20offline_access"));

    // The head arrives in two pieces and is still read whole.
    const QByteArray page =
        visit(port, "/auth/callback?code=the-code&state=" + state().toUtf8(), true);
    EXPECT_TRUE(page.startsWith("HTTP/1.1 200 OK")) << page.constData();
    EXPECT_TRUE(page.contains("Tollix is signed in")) << page.constData();
    ASSERT_TRUE(test::waitFor([&] { return outcome->finished; }));
    ASSERT_FALSE(outcome->error) << errorText(outcome->error).toStdString();
    EXPECT_EQ(outcome->value->email, QStringLiteral("tester@example.com"));
    EXPECT_EQ(outcome->value->accountID, QStringLiteral("acct-9"))
        << "taken from the access token when the id token has none";
    EXPECT_EQ(outcome->value->refreshToken, QStringLiteral("refresh-1"));
    EXPECT_EQ(ChatGPTAuth::storedTokens(), outcome->value);

    const auto exchange = server.requests().last();
    EXPECT_EQ(exchange.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
    const QUrlQuery form(QString::fromUtf8(exchange.body));
    EXPECT_EQ(form.queryItemValue("grant_type"), QStringLiteral("authorization_code"));
    EXPECT_EQ(form.queryItemValue("code"), QStringLiteral("the-code"));
    EXPECT_TRUE(exchange.body.contains("redirect_uri=http%3A%2F%2Flocalhost%3A"));
    const QString verifier = form.queryItemValue("code_verifier", QUrl::FullyDecoded);
    EXPECT_EQ(verifier.size(), 64);
    EXPECT_EQ(QUrlQuery(opened).queryItemValue("code_challenge"),
              QString::fromLatin1(
                  QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
                      .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)));

    EXPECT_EQ(visit(port, "/auth/callback"), QByteArray("<no connection>"))
        << "the listener is closed once the sign-in ended";
}

TEST_F(ChatGPTSignInTest, AKeyringThatRefusesTheTokensFailsTheSignInWithItsReason)
{
    struct Case
    {
        const char *name;
        platform::SecretStoreError refusal;
        QString expected;
    };
    const QList<Case> cases{
        {"locked", platform::SecretStoreError::locked(),
         QStringLiteral("Sign-in failed: could not save to the keyring: Keychain error: The "
                        "keyring holding the secret is locked.")},
        {"no service",
         platform::SecretStoreError(-1, QStringLiteral("No Secret Service on the session bus.")),
         QStringLiteral("Sign-in failed: could not save to the keyring: Keychain error: No "
                        "Secret Service on the session bus.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        keyring->setFailureRule([&c](platform::MemorySecretStore::Operation operation,
                                     const QString &,
                                     const QString &) -> std::optional<platform::SecretStoreError> {
            if (operation == platform::MemorySecretStore::Operation::save)
                return c.refusal;
            return std::nullopt;
        });
        opened = QUrl();
        auto outcome = begin();
        callback(QStringLiteral("code=the-code&state=") + state());
        ASSERT_TRUE(test::waitFor([&] { return outcome->finished; }));
        EXPECT_FALSE(outcome->value) << "no tokens are handed out that were not stored";
        EXPECT_EQ(errorText(outcome->error), c.expected);
        keyring->setFailureRule({});
        EXPECT_FALSE(ChatGPTAuth::storedTokens());
    }
}

TEST_F(ChatGPTSignInTest, OnlyTheRightCallbackEndsTheWaitAndThePageSaysHowItWent)
{
    auto outcome = begin();
    const QByteArray wrongState = callback(QStringLiteral("code=c&state=forged"));
    EXPECT_TRUE(wrongState.startsWith("HTTP/1.1 400")) << wrongState.constData();
    EXPECT_FALSE(wrongState.contains("signed in")) << "a wrong state is not shown as success";
    const QByteArray icon = visit(port, "/favicon.ico");
    EXPECT_TRUE(icon.startsWith("HTTP/1.1 404"));
    const QByteArray noCode = callback(QStringLiteral("error=&state=") + state());
    EXPECT_TRUE(noCode.startsWith("HTTP/1.1 400")) << "an empty error is judged by its code";
    EXPECT_FALSE(outcome->finished) << "the sign-in still waits";

    const QByteArray denied = callback(QStringLiteral("error=access_denied&state=") + state());
    EXPECT_TRUE(denied.contains("Sign-in failed")) << denied.constData();
    EXPECT_FALSE(denied.contains("signed in ✓"));
    ASSERT_TRUE(test::waitFor([&] { return outcome->finished; }));
    EXPECT_EQ(errorText(outcome->error), QStringLiteral("Sign-in failed: access_denied"));
    EXPECT_EQ(server.requestCount(), 0) << "nothing was exchanged";
}

TEST_F(ChatGPTSignInTest, ACrowdOfIdleConnectionsAndAStrayAnswerDoNotKeepTheBrowserOut)
{
    const int before = test::openDescriptorCount();
    auto outcome = begin();
    {
        const test::IdleConnections crowd(port, 500);
        // The crowd's own 500, and no more than a few dozen the listener kept.
        EXPECT_TRUE(test::waitFor([&] { return test::openDescriptorCount() <= before + 500 + 64; }))
            << test::openDescriptorCount() - before;
        const QByteArray stray = callback(QStringLiteral("code=stray&state=") + state() + u'x');
        EXPECT_TRUE(stray.startsWith("HTTP/1.1 400")) << stray.constData();
        const QByteArray right = callback(QStringLiteral("code=the-code&state=") + state());
        EXPECT_TRUE(right.startsWith("HTTP/1.1 200")) << right.constData();
        ASSERT_TRUE(test::waitFor([&] { return outcome->finished; }));
    }
    ASSERT_FALSE(outcome->error) << errorText(outcome->error).toStdString();
    EXPECT_EQ(outcome->value->refreshToken, QStringLiteral("refresh-1"));
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(QUrlQuery(QString::fromUtf8(server.requests().at(0).body)).queryItemValue("code"),
              QStringLiteral("the-code"));
    signIn.reset();
    // Only the token exchange's own connection, kept for reuse, may remain.
    EXPECT_TRUE(test::waitFor([&] { return test::openDescriptorCount() <= before + 8; }, 30s))
        << test::openDescriptorCount() - before;
}

TEST_F(ChatGPTSignInTest, ASecondCallbackWhileTheCodeIsExchangedChangesNothing)
{
    server.route("POST", "/oauth/token",
                 FakeResponse::json(400, R"({"error":"invalid_grant"})").slowly(300ms, 0ms));
    auto outcome = begin();
    EXPECT_TRUE(callback(QStringLiteral("code=first&state=") + state()).contains("signed in"));
    const QByteArray second = callback(QStringLiteral("code=second&state=") + state());
    EXPECT_FALSE(second.contains("signed in ✓")) << second.constData();
    ASSERT_TRUE(test::waitFor([&] { return outcome->finished; }));
    EXPECT_EQ(errorText(outcome->error),
              QStringLiteral(R"(Sign-in failed: code exchange failed: {"error":"invalid_grant"})"));
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(server.requests().at(0).body.contains("code=first"));
    EXPECT_FALSE(ChatGPTAuth::storedTokens());
}

TEST_F(ChatGPTSignInTest, TheWaitEndsOnCancelOrTimeOutAndABusyPortIsSaid)
{
    auto cancelled = begin();
    signIn->cancel();
    ASSERT_TRUE(test::waitFor([&] { return cancelled->finished; }));
    EXPECT_EQ(errorText(cancelled->error), QStringLiteral("<cancelled>"));

    opened = QUrl();
    auto late = begin(50ms);
    ASSERT_TRUE(test::waitFor([&] { return late->finished; }));
    EXPECT_TRUE(errorText(late->error)
                    .startsWith(QStringLiteral("Sign-in failed: the browser didn't come back")))
        << errorText(late->error).toStdString();

    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, port));
    opened = QUrl();
    auto busy = begin();
    ASSERT_TRUE(busy->finished);
    EXPECT_EQ(
        errorText(busy->error),
        QStringLiteral("Port %1 is in use by another app – close it and try again.").arg(port));
    EXPECT_FALSE(opened.isValid()) << "the browser is not opened";
}

TEST_F(ChatGPTSignInTest, AnEndedOrSupersededWaitFreesThePortForTheNextSignInAtOnce)
{
    struct Case
    {
        const char *name;
        // What ends the first sign-in's wait before the next one starts.
        std::function<void(ChatGPTSignIn &first, const CancellationToken &cancellation)> end;
    };
    const QList<Case> cases{
        {"cancel()", [](ChatGPTSignIn &first, const CancellationToken &) { first.cancel(); }},
        {"its cancellation",
         [](ChatGPTSignIn &, const CancellationToken &cancellation) { cancellation.cancel(); }},
        {"nothing: the next sign-in takes over", [](ChatGPTSignIn &, const CancellationToken &) {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        opened = QUrl();
        signIn = make();
        const CancellationToken cancellation;
        auto first = test::start(signIn->signIn(cancellation));
        ASSERT_TRUE(opened.isValid());
        c.end(*signIn, cancellation);

        // No event is handled between the end and the next sign-in's bind.
        opened = QUrl();
        std::unique_ptr<ChatGPTSignIn> next = make();
        auto second = test::start(next->signIn());
        ASSERT_FALSE(second->finished) << errorText(second->error).toStdString();
        ASSERT_TRUE(test::waitFor([&] { return first->finished; }));
        EXPECT_EQ(errorText(first->error), QStringLiteral("<cancelled>"));

        ASSERT_TRUE(opened.isValid());
        EXPECT_TRUE(
            callback(QStringLiteral("code=the-code&state=") + state()).contains("signed in"));
        ASSERT_TRUE(test::waitFor([&] { return second->finished; }));
        EXPECT_FALSE(second->error) << errorText(second->error).toStdString();
        EXPECT_EQ(ChatGPTAuth::storedTokens(), second->value);
    }
}

TEST_F(ChatGPTSignInTest, WithoutARegistrationTheAccountIsNotSetUp)
{
    ChatGPTSignIn unconfigured({}, [](const QUrl &) { return true; });
    auto outcome = test::start(unconfigured.signIn());
    ASSERT_TRUE(test::waitFor([&] { return outcome->finished; }));
    try {
        std::rethrow_exception(outcome->error);
    } catch (const ChatGPTAuthError &error) {
        EXPECT_EQ(error.kind(), ChatGPTAuthError::Kind::notSetUp);
    }
}
