// Whether a debugging browser answers, asked once and away from the thread
// that asks: the fake endpoint answers only while the asking thread runs its
// event loop, so an answer that came back at all came back through the pool.

#include "browser/DebuggingEndpoint.h"
#include "browser/FakeDevToolsEndpoint.h"
#include "support/WaitFor.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace tollix;
using namespace tollix::test;

namespace {

// The answer once it came, or nothing when it never did.
std::optional<bool> answerFor(int port)
{
    QFuture<bool> answer = DebuggingEndpoint::answers(port);
    if (!waitFor([&] { return answer.isFinished(); }))
        return std::nullopt;
    return answer.result();
}

} // namespace

TEST(DebuggingEndpoint, AnswersOnlyWhenTheVersionNamesABrowser)
{
    const struct
    {
        QByteArray version;
        bool answers;
    } cases[] = {
        {R"({"Browser":"Chrome/120.0.6099.71","Protocol-Version":"1.3"})", true},
        {R"({"Browser":""})", true},
        {"{}", false},
        {R"({"Browser":120})", false},
        {R"(["Browser"])", false},
        {"<html>a web server</html>", false},
        {"", false},
    };
    FakeDevToolsEndpoint endpoint;
    for (const auto &c : cases) {
        endpoint.setVersion(c.version);
        EXPECT_EQ(answerFor(endpoint.port()), c.answers) << c.version.toStdString();
    }
    EXPECT_EQ(endpoint.versionRequests(), int(std::size(cases)));
}

TEST(DebuggingEndpoint, NothingThereOrNothingSaidIsNoBrowser)
{
    // A port nobody listens on any more.
    int closedPort = 0;
    {
        QTcpServer gone;
        ASSERT_TRUE(gone.listen(QHostAddress::LocalHost));
        closedPort = gone.serverPort();
    }
    EXPECT_EQ(answerFor(closedPort), false);

    // A listener that takes the connection and never says a word: the time
    // limit ends the wait.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *socket = silent.nextPendingConnection())
            held.append(socket);
    });
    EXPECT_EQ(answerFor(silent.serverPort()), false);
    EXPECT_EQ(held.size(), 1);

    for (const int port : {0, -1, 70000})
        EXPECT_EQ(answerFor(port), false) << port;
}
