#include "handoff/McpTestServer.h"

#include "platform/queue/OwnThreads.h"
#include "support/WaitFor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tollix::test {

int freeLoopbackPort()
{
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    return probe.serverPort();
}

struct BackgroundExchange::State
{
    std::atomic_bool sent = false;
    std::atomic_bool done = false;
    QByteArray received;
};

BackgroundExchange::BackgroundExchange(int port, QList<QByteArray> pieces, bool endSending)
    : m_state(std::make_shared<State>())
{
    m_thread = std::thread([port, pieces = std::move(pieces), endSending, state = m_state] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // A server that never answers fails the test instead of hanging it.
        const timeval limit{30, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
            bool failed = false;
            for (const QByteArray &piece : pieces) {
                for (qsizetype at = 0; !failed && at < piece.size();) {
                    const ssize_t count =
                        ::send(fd, piece.constData() + at, size_t(piece.size() - at), MSG_NOSIGNAL);
                    failed = count <= 0;
                    at += std::max<ssize_t>(count, 0);
                }
            }
            if (endSending)
                ::shutdown(fd, SHUT_WR);
            state->sent = true;
            char buffer[65536];
            ssize_t count;
            while ((count = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
                state->received.append(buffer, count);
        }
        ::close(fd);
        state->sent = true;
        state->done = true;
    });
}

BackgroundExchange::~BackgroundExchange()
{
    m_thread.join();
}

bool BackgroundExchange::waitUntilSent() const
{
    return waitFor([this] { return m_state->sent.load(); }, std::chrono::seconds(60));
}

QByteArray BackgroundExchange::answer() const
{
    EXPECT_TRUE(waitFor([this] { return m_state->done.load(); }, std::chrono::seconds(60)));
    return m_state->done ? m_state->received : QByteArray();
}

QByteArray rawExchange(int port, const QList<QByteArray> &pieces, bool endSending)
{
    return BackgroundExchange(port, pieces, endSending).answer();
}

QByteArray postRequest(int port, const QByteArray &body, const QByteArray &extraHeaders)
{
    return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
           "\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
}

QByteArray batchOf(qsizetype count, QJsonObject message)
{
    QJsonArray batch;
    for (qsizetype i = 0; i < count; ++i) {
        message.insert("id", i);
        batch.append(message);
    }
    return QJsonDocument(batch).toJson(QJsonDocument::Compact);
}

QByteArray responseBody(const QByteArray &response)
{
    const qsizetype end = response.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : response.sliced(end + 4);
}

McpTestServer::McpTestServer() : McpTestServer(MCPServer::Options{}) {}

McpTestServer::McpTestServer(MCPServer::Options options)
    : captures(fixture.library.root()), server(std::make_unique<MCPServer>(captures, options))
{
    MCPServer::State state;
    server->setOnStateChange([&state](const MCPServer::State &reported) { state = reported; });
    port = freeLoopbackPort();
    server->start(port);
    EXPECT_EQ(state, MCPServer::State::ready()) << state.message.toStdString();
    server->setOnStateChange(nullptr);
}

QJsonObject McpTestServer::callTool(const QString &name, const QJsonObject &arguments)
{
    const QJsonObject request{
        {"jsonrpc", "2.0"},
        {"id", 1},
        {"method", "tools/call"},
        {"params", QJsonObject{{"name", name}, {"arguments", arguments}}},
    };
    const QByteArray body = responseBody(post(QJsonDocument(request).toJson()));
    return QJsonDocument::fromJson(body).object().value("result").toObject();
}

InteropRun runInteropClient(const QString &node, const QString &script, const QString &sdkFolder,
                            int port)
{
    const LineProcessRequest request{
        node,
        {script, sdkFolder, QStringLiteral("http://127.0.0.1:%1/mcp").arg(port)},
        {{"PATH", "/usr/bin:/bin"}},
        {},
        {}};
    auto running = platform::OwnThreads::run(u"com.tollix.test", [request] {
        LineProcessRunner runner;
        QList<ProcessOutput> items;
        auto stream = runner.start(request);
        while (const auto item = stream->next())
            items.append(*item);
        return items;
    });
    InteropRun run;
    run.finished = waitFor([&] { return running.isFinished(); }, std::chrono::seconds(60));
    if (!run.finished)
        return run;
    run.items = running.result();
    for (const ProcessOutput &item : run.items) {
        if (item.kind == ProcessOutput::Kind::standardOutput)
            run.lastLine = item.line;
        else if (item.kind == ProcessOutput::Kind::standardError)
            run.errors += item.line + "\n";
    }
    return run;
}

} // namespace tollix::test
