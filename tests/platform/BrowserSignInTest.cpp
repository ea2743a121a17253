#include "platform/auth/BrowserSignIn.h"

#include "support/LoopbackClients.h"
#include "support/WaitFor.h"

#include <QUrl>

#include <gtest/gtest.h>

using tollix::platform::BrowserSignIn;
using tollix::platform::LoopbackLimits;
using tollix::test::sendToListener;
using namespace std::chrono_literals;

namespace {

const QByteArray tail = " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/html\r\n\r\n";

quint16 portOf(const BrowserSignIn &signIn)
{
    return quint16(QUrl(signIn.redirectURI()).port());
}

} // namespace

TEST(BrowserSignIn, OnlyTheAnswerWithItsStateEndsTheWaitAndEveryConnectionIsClosed)
{
    struct Case
    {
        const char *name;
        QByteArray sent;
        // The status line, or empty when the listener closes without one.
        QByteArray status;
        BrowserSignIn::Outcome outcome;
    };
    const QByteArray filler(20'000, 'a');
    const QList<Case> cases{
        {"a head that never ends", "GET /oauth/test?code=c&state=the-state HTTP/1.1\r\nHost: 1", "",
         BrowserSignIn::Outcome::waiting},
        {"a head too long for a browser",
         "GET /oauth/test?code=c&state=the-state HTTP/1.1\r\nCookie: " + filler + "\r\n\r\n", "",
         BrowserSignIn::Outcome::waiting},
        {"another page", "GET /favicon.ico" + tail, "HTTP/1.1 404",
         BrowserSignIn::Outcome::waiting},
        {"a wrong state", "GET /oauth/test?code=c&state=the-statf" + tail, "HTTP/1.1 400",
         BrowserSignIn::Outcome::waiting},
        {"no state", "GET /oauth/test?code=c" + tail, "HTTP/1.1 400",
         BrowserSignIn::Outcome::waiting},
        {"an empty state", "GET /oauth/test?code=c&state=" + tail, "HTTP/1.1 400",
         BrowserSignIn::Outcome::waiting},
        {"no code", "GET /oauth/test?state=the-state" + tail, "HTTP/1.1 400",
         BrowserSignIn::Outcome::waiting},
        {"the code", "GET /oauth/test?code=c&state=the-state" + tail, "HTTP/1.1 200",
         BrowserSignIn::Outcome::redirected},
        {"a refusal", "GET /oauth/test?error=access_denied&state=the-state" + tail, "HTTP/1.1 200",
         BrowserSignIn::Outcome::redirected},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BrowserSignIn signIn(QStringLiteral("/oauth/test"));
        signIn.setConnectionLimits(LoopbackLimits{300ms, 32});
        ASSERT_TRUE(signIn.listen());
        signIn.expectState(QStringLiteral("the-state"));
        signIn.start(
            QUrl(QStringLiteral("https://provider.invalid/authorize")),
            [](const QUrl &) { return true; }, 1h);

        const tollix::test::ListenerReply reply = sendToListener(portOf(signIn), c.sent);
        EXPECT_TRUE(reply.closed);
        EXPECT_TRUE(reply.answer.startsWith(c.status)) << reply.answer.left(200).constData();
        EXPECT_EQ(reply.answer.isEmpty(), c.status.isEmpty());
        EXPECT_EQ(signIn.outcome(), c.outcome);
    }
}

TEST(BrowserSignIn, TheOldestConnectionsGiveWayToNewOnes)
{
    const int before = tollix::test::openDescriptorCount();
    BrowserSignIn signIn(QStringLiteral("/oauth/test"));
    // Only the number of connections lets go of the idle ones here.
    signIn.setConnectionLimits(LoopbackLimits{1h, 8});
    ASSERT_TRUE(signIn.listen());
    signIn.expectState(QStringLiteral("the-state"));
    signIn.start(
        QUrl(QStringLiteral("https://provider.invalid/authorize")),
        [](const QUrl &) { return true; }, 1h);
    {
        const tollix::test::IdleConnections crowd(portOf(signIn), 100);
        // The listening socket, the crowd's own 100 and the 8 kept for it.
        EXPECT_TRUE(tollix::test::waitFor([&] {
            return tollix::test::openDescriptorCount() <= before + 1 + 100 + 8;
        })) << tollix::test::openDescriptorCount() - before;
        const tollix::test::ListenerReply reply =
            sendToListener(portOf(signIn), "GET /oauth/test?code=c&state=the-state" + tail);
        EXPECT_TRUE(reply.answer.startsWith("HTTP/1.1 200")) << reply.answer.constData();
        EXPECT_EQ(signIn.outcome(), BrowserSignIn::Outcome::redirected);
    }
    EXPECT_TRUE(tollix::test::waitFor([&] {
        return tollix::test::openDescriptorCount() <= before;
    })) << tollix::test::openDescriptorCount() - before;
}
