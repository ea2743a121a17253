#include "handoff/McpTestServer.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

// Answers wait in the server's memory until their clients read them. Clients
// that never read must not make it hold more than its limit, and what they
// held goes when they close.
namespace tollix::test {
namespace {

using namespace std::chrono_literals;

constexpr qint64 mebibyte = 1024 * 1024;

const QJsonObject promptMessage{
    {"jsonrpc", "2.0"}, {"method", "prompts/get"}, {"params", QJsonObject{{"name", "work_bugs"}}}};

// receiveBuffer: the client's receive buffer when not 0.
int connectTo(int port, int receiveBuffer = 0)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Clients that each send one request over a connection of their own and
// never read what comes back. With a small receive buffer, less of each
// answer leaves the server.
class SilentClients
{
public:
    SilentClients(int port, int count, QByteArray request, int receiveBuffer = 0)
        : m_request(std::move(request))
    {
        for (int i = 0; i < count; ++i) {
            const int fd = connectTo(port, receiveBuffer);
            if (fd < 0)
                break;
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            m_clients.push_back({fd, 0});
        }
    }
    SilentClients(const SilentClients &) = delete;
    SilentClients &operator=(const SilentClients &) = delete;
    ~SilentClients() { close(); }

    int connected() const { return int(m_clients.size()); }

    // Sends what the kernel takes now; true once every request is out.
    bool sendSome()
    {
        bool all = true;
        for (Client &client : m_clients) {
            while (client.sent < m_request.size()) {
                const ssize_t count =
                    ::send(client.fd, m_request.constData() + client.sent,
                           size_t(m_request.size() - client.sent), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (count <= 0)
                    break;
                client.sent += count;
            }
            all = all && client.sent == m_request.size();
        }
        return all;
    }

    void close()
    {
        for (const Client &client : m_clients)
            ::close(client.fd);
        m_clients.clear();
    }

private:
    struct Client
    {
        int fd;
        qsizetype sent;
    };
    QByteArray m_request;
    std::vector<Client> m_clients;
};

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

bool canOpenDescriptors(rlim_t count)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    if (limit.rlim_cur >= count)
        return true;
    limit.rlim_cur = std::min(count, limit.rlim_max);
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur >= count;
}

TEST(McpHeldAnswersTest, ClientsThatNeverReadHoldNoMoreThanTheLimitAndGiveItBackOnClosing)
{
    constexpr int clientCount = 600;
    // Both ends of every connection live in this process.
    if (!canOpenDescriptors(2 * clientCount + 256))
        GTEST_SKIP() << "needs " << 2 * clientCount + 256 << " descriptors";
    McpTestServer mcp;
    const qint64 limit = MCPServer::Options{}.heldAnswerLimit;
    // The largest batch the server works, answered with some 3 MB.
    const QByteArray request = postRequest(mcp.port, batchOf(1000, promptMessage));
    const QByteArray answer = rawExchange(mcp.port, {request});
    ASSERT_EQ(QJsonDocument::fromJson(responseBody(answer)).array().size(), 1000);
    ASSERT_GT(answer.size(), 2 * mebibyte);
    // What each serving thread's last answer brings beyond what it was
    // expected to be is all that may pass the limit.
    const qint64 bound = limit + MCPServer::Options{}.servingThreads * answer.size();
    const qint64 residentBefore = residentBytes();
    {
        SilentClients clients(mcp.port, clientCount, request);
        ASSERT_EQ(clients.connected(), clientCount);
        ASSERT_TRUE(waitFor([&] { return clients.sendSome(); }, 60s));
        // The server works answers while they fit under its limit and
        // leaves the other requests unread. (Most of each answer goes on to
        // the kernel's socket buffers, which take no more once full: the
        // server works more of them as that makes room.)
        ASSERT_TRUE(waitFor(
            [&] {
                return mcp.server->openConnections() == clientCount &&
                       mcp.server->heldAnswerBytes() > limit / 2 &&
                       mcp.server->waitingRequests() >= clientCount / 2;
            },
            60s))
            << mcp.server->openConnections() << " connections hold "
            << mcp.server->heldAnswerBytes() << " bytes; " << mcp.server->waitingRequests()
            << " wait";
        EXPECT_LE(mcp.server->mostHeldAnswerBytes(), bound);
        // The process as a whole: the held answers, the requests in work and
        // the heap's slack around them, far from 600 answers of 3 MB.
        EXPECT_LT(residentBytes() - residentBefore, 3 * limit)
            << residentBytes() / mebibyte << " MiB resident, " << residentBefore / mebibyte
            << " MiB before";
    }
    // Closed: every connection goes, and what it held with it.
    ASSERT_TRUE(waitFor(
        [&] { return mcp.server->openConnections() == 0 && mcp.server->heldAnswerBytes() == 0; },
        60s))
        << mcp.server->openConnections() << " connections hold " << mcp.server->heldAnswerBytes()
        << " bytes";
    EXPECT_LE(mcp.server->mostHeldAnswerBytes(), bound);
    EXPECT_TRUE(waitFor([&] { return residentBytes() - residentBefore < limit / 2; }, 30s))
        << residentBytes() / mebibyte << " MiB resident, " << residentBefore / mebibyte
        << " MiB before";
    // The server answers as before.
    EXPECT_EQ(rawExchange(mcp.port, {request}).size(), answer.size());
}

// Requests that come while clients that do not read fill the limit wait,
// and are answered in full once those clients close. Small ones go past
// them meanwhile.
TEST(McpHeldAnswersTest, RequestsThatWaitedAreAnsweredWhenTheHeldAnswersGo)
{
    MCPServer::Options options;
    // Less than one answer: the few in work at once fill it.
    options.heldAnswerLimit = mebibyte;
    // Nothing expires meanwhile to make room.
    options.connectionLifetime = 10min;
    McpTestServer mcp(options);
    const QByteArray batch = postRequest(mcp.port, batchOf(1000, promptMessage));
    // Their answers stay in the server and none of them leave, so nothing
    // else has room. The kernel's socket buffers take part of each, more or
    // less as the machine's memory allows, so what stays held may be under
    // the limit; an answer to another batch (some 3 MB) would pass it all
    // the same.
    constexpr int silentCount = 12;
    auto silent = std::make_unique<SilentClients>(mcp.port, silentCount, batch, 4096);
    ASSERT_TRUE(waitFor([&] { return silent->sendSome(); }));
    ASSERT_TRUE(waitFor(
        [&] {
            return mcp.server->openConnections() == silentCount &&
                   mcp.server->requestsInWork() == 0 && mcp.server->heldAnswerBytes() > 0 &&
                   mcp.server->waitingRequests() > 0;
        },
        60s))
        << mcp.server->heldAnswerBytes() << " bytes held, " << mcp.server->waitingRequests()
        << " wait";
    // The kernel may still take more of a held answer now and then, and the
    // server then work one more request that waits, even one of the new
    // ones: the new connections are counted loosely.

    std::vector<std::unique_ptr<BackgroundExchange>> waiting;
    for (const bool endSending : {false, true})
        waiting.push_back(std::make_unique<BackgroundExchange>(mcp.port, QList{batch}, endSending));
    for (const auto &exchange : waiting)
        ASSERT_TRUE(exchange->waitUntilSent());
    ASSERT_TRUE(waitFor([&] {
        return mcp.server->openConnections() > silentCount && mcp.server->requestsInWork() == 0 &&
               mcp.server->waitingRequests() > 0;
    })) << mcp.server->openConnections()
        << " connections, " << mcp.server->waitingRequests() << " wait";
    const QByteArray ping = postRequest(mcp.port, R"({"jsonrpc":"2.0","id":"p","method":"ping"})");
    for (const bool endSending : {false, true}) {
        const QByteArray pong = rawExchange(mcp.port, {ping}, endSending);
        EXPECT_EQ(QJsonDocument::fromJson(responseBody(pong)).object().value("id"), "p")
            << pong.toStdString();
    }
    // Also when the server has its connection before its request, and lets
    // it wait.
    ASSERT_TRUE(waitFor([&] { return mcp.server->openConnections() <= silentCount + 2; }))
        << mcp.server->openConnections();
    const int before = mcp.server->openConnections();
    const int late = connectTo(mcp.port);
    ASSERT_GE(late, 0);
    ASSERT_TRUE(waitFor([&] { return mcp.server->openConnections() == before + 1; }))
        << mcp.server->openConnections();
    ASSERT_EQ(::send(late, ping.constData(), size_t(ping.size()), MSG_NOSIGNAL), ping.size());
    const timeval limit{30, 0};
    ::setsockopt(late, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    QByteArray pong;
    char buffer[4096];
    for (ssize_t count; (count = ::recv(late, buffer, sizeof buffer, 0)) > 0;)
        pong.append(buffer, count);
    ::close(late);
    EXPECT_EQ(QJsonDocument::fromJson(responseBody(pong)).object().value("id"), "p")
        << pong.toStdString();

    silent.reset();
    for (const auto &exchange : waiting) {
        const QByteArray response = exchange->answer();
        EXPECT_TRUE(response.startsWith("HTTP/1.1 200 OK")) << response.left(100).toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(responseBody(response)).array().size(), 1000);
    }
    EXPECT_TRUE(waitFor([&] { return mcp.server->openConnections() == 0; }));
    EXPECT_EQ(mcp.server->heldAnswerBytes(), 0);
}

QStringList refusalLines(const LogCapture &log)
{
    QStringList lines;
    for (const platform::LogEntry &entry : log.entries())
        if (entry.message.startsWith(QStringLiteral("MCP")) &&
            entry.message.contains(QStringLiteral("refused")))
            lines.append(entry.message);
    return lines;
}

// Connects and closes again at once until the server has refused at least
// count connections, then until it has seen them all.
::testing::AssertionResult refuseConnections(McpTestServer &mcp, qint64 count)
{
    // The server may accept a connection before its client is gone: the
    // clients go on until enough were refused.
    const bool refused = waitFor(
        [&] {
            for (int i = 0; i < 50; ++i) {
                const int fd = connectTo(mcp.port);
                if (fd < 0)
                    return false;
                // Closed with a reset: the socket is gone at once.
                const linger reset{1, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                ::close(fd);
            }
            return mcp.server->refusedConnections() >= count;
        },
        60s);
    if (!refused)
        return ::testing::AssertionFailure() << mcp.server->refusedConnections() << " refused";
    // Connections are accepted in the order they came: once a later one is
    // answered, the server has seen them all.
    if (!mcp.post(R"({"jsonrpc":"2.0","id":1,"method":"ping"})").startsWith("HTTP/1.1 200 OK"))
        return ::testing::AssertionFailure() << "no answer after the refusals";
    return ::testing::AssertionSuccess();
}

// A peer that connects and closes again at once is refused when its socket
// is gone by the time the server asks who owns it. Many of them leave a few
// lines in the log, which count them all.
TEST(McpHeldAnswersTest, RefusedConnectionsAreSummedUpNowAndThen)
{
    MCPServer::Options options;
    options.refusalSummaryInterval = 200ms;
    McpTestServer mcp(options);
    LogCapture log;
    const QRegularExpression summary(
        R"(^MCP refused (\d+) connections in the last 0\.2 s: (\d+) from unknown peers$)");
    const auto refusedInLines = [&] {
        qint64 refused = 0;
        for (const QString &line : refusalLines(log))
            refused += summary.match(line).captured(1).toLongLong();
        return refused;
    };

    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_TRUE(refuseConnections(mcp, 300));
    ASSERT_TRUE(waitFor([&] { return refusedInLines() == mcp.server->refusedConnections(); }, 60s))
        << refusedInLines() << " of " << mcp.server->refusedConnections() << " refusals in the log";

    const QStringList lines = refusalLines(log);
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = summary.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        EXPECT_EQ(match.captured(1), match.captured(2));
    }
    EXPECT_LE(lines.size(), elapsed.elapsed() / 200 + 1)
        << lines.size() << " lines in " << elapsed.elapsed() << " ms";
}

TEST(McpHeldAnswersTest, RefusalsNotYetSummedUpAreLoggedWhenTheServerStops)
{
    MCPServer::Options options;
    options.refusalSummaryInterval = 1h;
    McpTestServer mcp(options);
    LogCapture log;
    ASSERT_TRUE(refuseConnections(mcp, 20));
    const qint64 refused = mcp.server->refusedConnections();
    EXPECT_EQ(refusalLines(log), QStringList());

    mcp.server->stop();
    // Each serving thread says what it has left, once.
    const QStringList lines = refusalLines(log);
    ASSERT_GE(lines.size(), 1);
    EXPECT_LE(lines.size(), MCPServer::Options{}.servingThreads) << lines.join('\n').toStdString();
    const QRegularExpression summary(
        R"(^MCP refused (\d+) connections before it stopped: (\d+) from unknown peers$)");
    qint64 inLines = 0;
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = summary.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        inLines += match.captured(1).toLongLong();
    }
    EXPECT_GE(inLines, refused);
}

} // namespace
} // namespace tollix::test
