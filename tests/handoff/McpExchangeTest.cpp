#include "handoff/ForeignClient.h"
#include "handoff/MCPDispatcher.h"
#include "handoff/McpTestServer.h"
#include "support/WaitFor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tollix::test {
namespace {

QByteArray statusLine(const QByteArray &response)
{
    return response.left(response.indexOf("\r\n"));
}

QJsonValue json(const QByteArray &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

const QJsonObject pingMessage{{"jsonrpc", "2.0"}, {"method", "ping"}};
const QJsonObject promptMessage{
    {"jsonrpc", "2.0"}, {"method", "prompts/get"}, {"params", QJsonObject{{"name", "work_bugs"}}}};

// The transport's rules: what reaches the dispatcher, what is refused, and
// the exact bytes of the answers written here.
TEST(McpExchangeTest, TransportAnswersEachRequestOnceAndCloses)
{
    McpTestServer mcp;
    const int port = mcp.port;
    const QByteArray ping = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
    const QByteArray pong = R"({"id":1,"jsonrpc":"2.0","result":{}})";
    auto withHost = [&](const QByteArray &host) {
        return "POST / HTTP/1.1\r\nHost: " + host +
               "\r\nContent-Length: " + QByteArray::number(ping.size()) + "\r\n\r\n" + ping;
    };

    struct Case
    {
        const char *name;
        QList<QByteArray> pieces;
        QByteArray status;
        QByteArray body;
    };
    const QByteArray whole = postRequest(port, ping);
    QList<QByteArray> bytewise;
    for (char c : whole)
        bytewise.append(QByteArray(1, c));
    const QList<Case> cases{
        {"body in the head's packet", {whole}, "HTTP/1.1 200 OK", pong},
        {"split into single bytes", bytewise, "HTTP/1.1 200 OK", pong},
        {"head, then body",
         {whole.first(whole.size() - ping.size()), ping},
         "HTTP/1.1 200 OK",
         pong},
        {"any path is /mcp",
         {"POST /somewhere/else HTTP/1.1\r\nContent-Length: " + QByteArray::number(ping.size()) +
          "\r\n\r\n" + ping},
         "HTTP/1.1 200 OK",
         pong},
        {"header names in any case, the later length wins",
         {"POST / HTTP/1.1\r\nCONTENT-LENGTH: 3\r\ncontent-length: " +
          QByteArray::number(ping.size()) + "\r\n\r\n" + ping},
         "HTTP/1.1 200 OK",
         pong},
        {"bytes after the body are ignored", {whole + "GARBAGE"}, "HTTP/1.1 200 OK", pong},
        {"length that is no number reads as 0",
         {"POST / HTTP/1.1\r\nContent-Length: many\r\n\r\n" + ping},
         "HTTP/1.1 400 Bad Request",
         R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})"},
        {"negative length reads as 0",
         {"POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n" + ping},
         "HTTP/1.1 400 Bad Request",
         R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})"},
        {"host localhost with port", {withHost("localhost:8437")}, "HTTP/1.1 200 OK", pong},
        {"host [::1] with port", {withHost("[::1]:8437")}, "HTTP/1.1 200 OK", pong},
        {"host in capitals", {withHost("LOCALHOST")}, "HTTP/1.1 200 OK", pong},
        {"host localhost.example.com",
         {withHost("localhost.example.com")},
         "HTTP/1.1 403 Forbidden",
         {}},
        {"host 127.0.0.1.nip.io", {withHost("127.0.0.1.nip.io:80")}, "HTTP/1.1 403 Forbidden", {}},
        {"host of another machine", {withHost("example.com")}, "HTTP/1.1 403 Forbidden", {}},
        {"host with a port that is no number",
         {withHost("localhost:x")},
         "HTTP/1.1 403 Forbidden",
         {}},
        {"origin of any page",
         {postRequest(port, ping, "Origin: http://127.0.0.1\r\n")},
         "HTTP/1.1 403 Forbidden",
         {}},
        {"empty origin", {postRequest(port, ping, "Origin:  \r\n")}, "HTTP/1.1 200 OK", pong},
        {"GET is not allowed",
         {"GET / HTTP/1.1\r\nHost: localhost\r\n\r\n"},
         "HTTP/1.1 405 Method Not Allowed",
         {}},
        {"methods are case-sensitive",
         {"post / HTTP/1.1\r\n\r\n"},
         "HTTP/1.1 405 Method Not Allowed",
         {}},
        {"DELETE ends nothing but answers",
         {"DELETE /mcp HTTP/1.1\r\n\r\n"},
         "HTTP/1.1 200 OK",
         {}},
        {"refusal before the method",
         {"GET / HTTP/1.1\r\nOrigin: x\r\n\r\n"},
         "HTTP/1.1 403 Forbidden",
         {}},
        {"announced body too large",
         {"POST / HTTP/1.1\r\nContent-Length: 20000000\r\n\r\n"},
         {},
         {}},
        {"head that never ends", {QByteArray(1024 * 1024 + 10, 'a')}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray response = rawExchange(port, c.pieces);
        EXPECT_EQ(statusLine(response), c.status);
        if (c.body.isEmpty())
            EXPECT_EQ(responseBody(response), QByteArray());
        else
            EXPECT_EQ(json(responseBody(response)), json(c.body));
    }
}

// A request followed at once by the end of the client's sending is
// answered: the end arrives with the request, not instead of it.
TEST(McpExchangeTest, ClientThatEndsItsSendingIsStillAnswered)
{
    McpTestServer mcp;
    const QByteArray ping = R"({"jsonrpc":"2.0","id":7,"method":"ping"})";
    for (const bool split : {false, true}) {
        SCOPED_TRACE(split ? "head, then body" : "in one piece");
        const QByteArray whole = postRequest(mcp.port, ping);
        const QList<QByteArray> pieces =
            split ? QList<QByteArray>{whole.first(whole.size() - ping.size()), ping}
                  : QList<QByteArray>{whole};
        const QByteArray response = rawExchange(mcp.port, pieces, true);
        EXPECT_EQ(statusLine(response), "HTTP/1.1 200 OK");
        EXPECT_EQ(json(responseBody(response)), json(R"({"id":7,"jsonrpc":"2.0","result":{}})"));
    }
    // A batch is worked over several turns of the loop, and the end comes
    // meanwhile.
    const QByteArray batch =
        rawExchange(mcp.port, {postRequest(mcp.port, batchOf(1000, promptMessage))}, true);
    EXPECT_TRUE(batch.startsWith("HTTP/1.1 200 OK")) << batch.left(100).toStdString();
    EXPECT_EQ(json(responseBody(batch)).toArray().size(), 1000);
    // Ending before the request is whole gets nothing.
    EXPECT_EQ(rawExchange(mcp.port, {"POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\n{"}, true),
              QByteArray());
}

TEST(McpExchangeTest, AnswersWithoutABodyAreExactlyTheseBytes)
{
    McpTestServer mcp;
    EXPECT_EQ(rawExchange(mcp.port, {"GET / HTTP/1.1\r\n\r\n"}),
              QByteArray("HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n"
                         "Connection: close\r\n\r\n"));
    EXPECT_EQ(
        rawExchange(
            mcp.port,
            {postRequest(mcp.port, R"({"jsonrpc":"2.0","method":"notifications/initialized"})")}),
        QByteArray("HTTP/1.1 202 Accepted\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
    const QByteArray ping = rawExchange(
        mcp.port, {postRequest(mcp.port, R"({"jsonrpc":"2.0","id":"a","method":"ping"})")});
    EXPECT_TRUE(ping.startsWith("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                "Content-Length: 38\r\nConnection: close\r\n\r\n"))
        << ping.toStdString();
}

TEST(McpExchangeTest, SilentClientIsClosedAtTheDeadline)
{
    McpTestServer mcp(MCPServer::Options{std::chrono::milliseconds(100)});
    EXPECT_EQ(rawExchange(mcp.port, {}), QByteArray());
    EXPECT_EQ(rawExchange(mcp.port, {"POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\n{"}),
              QByteArray());
}

// The JSON-RPC rules, each over a real connection.
TEST(McpExchangeTest, DispatchAnswersMessagesAndBatches)
{
    McpTestServer mcp;
    struct Case
    {
        const char *name;
        QByteArray body;
        int status;
        QByteArray answer;
    };
    const QList<Case> cases{
        {"not JSON", "hello", 400,
         R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})"},
        {"a bare number", "42", 400,
         R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})"},
        {"empty body", "", 400,
         R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})"},
        {"empty batch", "[]", 400,
         R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request: empty batch"}})"},
        {"notification", R"({"jsonrpc":"2.0","method":"notifications/initialized"})", 202, {}},
        {"batch of notifications",
         R"([{"jsonrpc":"2.0","method":"notifications/initialized"},{"jsonrpc":"2.0","method":"notifications/cancelled"}])",
         202,
         {}},
        {"notification and ping",
         R"([{"jsonrpc":"2.0","method":"notifications/initialized"},{"jsonrpc":"2.0","id":3,"method":"ping"}])",
         200, R"([{"jsonrpc":"2.0","id":3,"result":{}}])"},
        {"batch keeps element order", R"([5,{"jsonrpc":"2.0","id":7,"method":"ping"}])", 200,
         R"([{"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request"}},{"jsonrpc":"2.0","id":7,"result":{}}])"},
        {"boolean id", R"({"jsonrpc":"2.0","id":true,"method":"ping"})", 200,
         R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request: id must be a string, number or null"}})"},
        {"string id", R"({"jsonrpc":"2.0","id":"x-1","method":"ping"})", 200,
         R"({"jsonrpc":"2.0","id":"x-1","result":{}})"},
        {"null id", R"({"jsonrpc":"2.0","id":null,"method":"ping"})", 200,
         R"({"jsonrpc":"2.0","id":null,"result":{}})"},
        {"wrong version", R"({"jsonrpc":"1.0","id":1,"method":"ping"})", 200,
         R"({"jsonrpc":"2.0","id":1,"error":{"code":-32600,"message":"Invalid Request: jsonrpc must be \"2.0\""}})"},
        {"wrong version, notification", R"({"jsonrpc":"1.0","method":"ping"})", 202, {}},
        {"method not a string", R"({"jsonrpc":"2.0","id":1,"method":3})", 200,
         R"({"jsonrpc":"2.0","id":1,"error":{"code":-32600,"message":"Invalid Request: method must be a string"}})"},
        {"params an array", R"({"jsonrpc":"2.0","id":1,"method":"tools/list","params":[]})", 200,
         R"({"jsonrpc":"2.0","id":1,"error":{"code":-32602,"message":"Invalid params: expected an object"}})"},
        {"unknown method", R"({"jsonrpc":"2.0","id":1,"method":"resources/list"})", 200,
         R"({"jsonrpc":"2.0","id":1,"error":{"code":-32601,"message":"Method not found: resources/list"}})"},
        {"unknown notification-like request",
         R"({"jsonrpc":"2.0","id":2,"method":"notifications/other"})", 200,
         R"({"jsonrpc":"2.0","id":2,"error":{"code":-32601,"message":"Method not found: notifications/other"}})"},
        {"initialized with an id",
         R"({"jsonrpc":"2.0","id":2,"method":"notifications/initialized"})",
         202,
         {}},
        {"notification of another method", R"({"jsonrpc":"2.0","method":"ping"})", 202, {}},
        {"tools/call without a name",
         R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{}})", 200,
         R"({"jsonrpc":"2.0","id":1,"error":{"code":-32602,"message":"Invalid params: tools/call requires a tool name"}})"},
        {"tools/call notification",
         R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"claim_task"}})",
         202,
         {}},
        {"unknown tool",
         R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"rm_rf"}})", 200,
         R"({"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"text","text":"Unknown tool: rm_rf"}],"isError":true}})"},
        {"prompts/get without a name",
         R"({"jsonrpc":"2.0","id":1,"method":"prompts/get","params":{"name":""}})", 200,
         R"({"jsonrpc":"2.0","id":1,"error":{"code":-32602,"message":"Invalid params: prompts/get requires a prompt name"}})"},
        {"unknown prompt",
         R"({"jsonrpc":"2.0","id":1,"method":"prompts/get","params":{"name":"fix_all"}})", 200,
         R"({"jsonrpc":"2.0","id":1,"error":{"code":-32602,"message":"Unknown prompt: fix_all"}})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray response = mcp.post(c.body);
        EXPECT_TRUE(response.startsWith("HTTP/1.1 " + QByteArray::number(c.status)))
            << response.toStdString();
        if (c.answer.isEmpty())
            EXPECT_EQ(responseBody(response), QByteArray());
        else
            EXPECT_EQ(json(responseBody(response)), json(c.answer));
    }
}

// No real client comes near these bounds; beyond them a body is answered
// with an error and not worked.
TEST(McpExchangeTest, BodiesAndBatchesBeyondTheirBoundsAreRefusedWithAnError)
{
    McpTestServer mcp;
    const QByteArray ping = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
    const QJsonValue tooLongBody = json(
        R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request: a body may hold at most 1048576 bytes"}})");
    const QJsonValue tooLongBatch = json(
        R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request: a batch may hold at most 1000 messages"}})");
    const struct
    {
        const char *name;
        QByteArray request;
        int status;
        // The answer, or nothing for one answer to each of 1000 messages.
        std::optional<QJsonValue> answer;
    } cases[] = {
        {"a batch at the bound", postRequest(mcp.port, batchOf(1000, pingMessage)), 200,
         std::nullopt},
        {"a batch beyond it", postRequest(mcp.port, batchOf(1001, pingMessage)), 400, tooLongBatch},
        {"a body at the bound",
         postRequest(mcp.port,
                     ping + QByteArray(MCPDispatcher::maximumBodySize - ping.size(), ' ')),
         200, json(R"({"jsonrpc":"2.0","id":1,"result":{}})")},
        {"a body beyond it",
         postRequest(mcp.port,
                     ping + QByteArray(MCPDispatcher::maximumBodySize + 1 - ping.size(), ' ')),
         400, tooLongBody},
        {"a body announced beyond it, not yet sent",
         "POST / HTTP/1.1\r\nContent-Length: 2000000\r\n\r\n", 400, tooLongBody},
        {"a 16 MiB batch", postRequest(mcp.port, batchOf(200'000, promptMessage)), 400,
         tooLongBody},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray response = rawExchange(mcp.port, {c.request});
        EXPECT_TRUE(response.startsWith("HTTP/1.1 " + QByteArray::number(c.status)))
            << response.left(200).toStdString();
        const QJsonValue answer = json(responseBody(response));
        if (c.answer)
            EXPECT_EQ(answer, *c.answer);
        else
            EXPECT_EQ(answer.toArray().size(), 1000);
    }
}

// Another client's ping is answered while a batch is at work; the bench
// measures how soon.
TEST(McpExchangeTest, PingOnAnotherConnectionIsAnsweredWhileABatchIsWorked)
{
    McpTestServer mcp;
    const QByteArray ping = R"({"jsonrpc":"2.0","id":"p","method":"ping"})";
    for (const qsizetype messages : {qsizetype(1000), qsizetype(200'000)}) {
        SCOPED_TRACE(messages);
        BackgroundExchange batch(mcp.port,
                                 {postRequest(mcp.port, batchOf(messages, promptMessage))});
        ASSERT_TRUE(batch.waitUntilSent());
        EXPECT_EQ(json(responseBody(mcp.post(ping))),
                  json(R"({"jsonrpc":"2.0","id":"p","result":{}})"));
        const QJsonValue answer = json(responseBody(batch.answer()));
        if (messages <= MCPDispatcher::maximumBatchSize) {
            ASSERT_EQ(answer.toArray().size(), messages);
            for (qsizetype i = 0; i < messages; ++i)
                ASSERT_EQ(answer.toArray().at(i).toObject().value("id").toInteger(), i)
                    << "in order";
        } else {
            EXPECT_EQ(answer.toObject().value("error").toObject().value("code"), -32600);
        }
    }
}

// The peer's owner is decided from its own socket when the connection is
// accepted: a request of another user of the machine never runs, also when
// that user's socket is closed before the busy server accepts it (a closed
// socket has no owner left, and the system names user 0 for it).
TEST(McpExchangeTest, AnotherUsersRequestNeverRunsAlsoWhenItClosesBeforeItIsAccepted)
{
    ForeignClient::Ids nobody;
    if (!ForeignClient::canRunAsNobody(nobody))
        GTEST_SKIP() << "connecting as another user needs root and the user nobody";
    for (const bool closesFirst : {true, false}) {
        SCOPED_TRACE(closesFirst ? "closed before it is accepted" : "open");
        McpTestServer mcp;
        const QJsonObject arguments{{"id", HandoffLibrary::idText(mcp.fixture.waiting)},
                                    {"agent", "intruder"}};
        const auto call = [&](const QString &tool) {
            return postRequest(
                mcp.port,
                QJsonDocument(
                    QJsonObject{{"jsonrpc", "2.0"},
                                {"id", 1},
                                {"method", "tools/call"},
                                {"params", QJsonObject{{"name", tool}, {"arguments", arguments}}}})
                    .toJson(QJsonDocument::Compact));
        };
        // Clients that keep the server at work while the other user
        // connects, sends and maybe closes.
        const QByteArray batch = postRequest(mcp.port, batchOf(1000, promptMessage));
        std::vector<std::unique_ptr<BackgroundExchange>> busy;
        for (int i = 0; i < 4; ++i)
            busy.push_back(std::make_unique<BackgroundExchange>(mcp.port, QList{batch}));
        for (const auto &client : busy)
            ASSERT_TRUE(client->waitUntilSent());
        ForeignClient intruder(nobody, mcp.port, call("claim_task"));
        ASSERT_TRUE(intruder.sent());
        if (closesFirst)
            intruder.close();
        // Connections are accepted in the order they came, and tool calls
        // run in the order they were made: a claim that got through runs
        // before the second of these reads.
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(rawExchange(mcp.port, {call("get_report")}).startsWith("HTTP/1.1 200"));
        intruder.close();
        for (const auto &client : busy)
            EXPECT_TRUE(client->answer().startsWith("HTTP/1.1 200"));
        const std::optional<BugCapture> stored = mcp.captures.readBack(mcp.fixture.waiting.id);
        ASSERT_TRUE(stored);
        EXPECT_FALSE(stored->handoff && stored->handoff->agent == QStringLiteral("intruder"));
        const std::optional<BugCapture> held = mcp.captures.bug(mcp.fixture.waiting.id);
        EXPECT_FALSE(held->handoff && held->handoff->agent == QStringLiteral("intruder"));
    }
}

TEST(McpExchangeTest, IdsComeBackInTheirExactForm)
{
    McpTestServer mcp;
    for (const QByteArray id : {"9223372036854775807", "-9223372036854775808", "9007199254740993",
                                "0", "\"9223372036854775807\"", "\"a \\\"quoted\\\" id\""}) {
        SCOPED_TRACE(id.toStdString());
        for (const QByteArray &method :
             {QByteArray(R"("ping")"), QByteArray(R"("tools/call","params":{"name":"rm_rf"})")}) {
            const QByteArray body = responseBody(
                mcp.post(R"({"jsonrpc":"2.0","method":)" + method + R"(,"id":)" + id + "}"));
            EXPECT_TRUE(body.contains("\"id\":" + id)) << body.toStdString();
        }
    }
}

TEST(McpExchangeTest, ToolTextReachesTheClientUnchanged)
{
    const QList<QByteArray> texts{
        "",
        "plain",
        "{\n    \"title\": \"Cart \\\"total\\\" \\\\ wrong\"\n}",
        QByteArray("tab\tcr\rbell\x07nul", 16) + QByteArray(1, '\0') + "\x1f\b\f end",
        "Gr\xc3\xbc\xc3\x9f \xe2\x80\xa8 \xf0\x9f\x90\x9b",
    };
    for (const QByteArray &text : texts) {
        SCOPED_TRACE(text.toStdString());
        for (const bool isError : {false, true}) {
            MCPDispatcher dispatcher(
                [text, isError](QString, QJsonObject) -> QCoro::Task<MCPTools::ToolText> {
                    co_return MCPTools::ToolText{text, isError, {}, {}};
                },
                8437);
            const MCPAnswer answer = QCoro::waitFor(dispatcher.handleBody(
                R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"x"}})"));
            ASSERT_EQ(answer.status, 200);
            QJsonParseError error;
            const QJsonObject response = QJsonDocument::fromJson(answer.body, &error).object();
            ASSERT_EQ(error.error, QJsonParseError::NoError) << answer.body.toStdString();
            const QJsonObject result = response.value("result").toObject();
            EXPECT_EQ(result.value("content")[0]["type"].toString(), "text");
            EXPECT_EQ(result.value("content")[0]["text"].toString(), QString::fromUtf8(text));
            EXPECT_EQ(result.value("isError").toBool(), isError);
            EXPECT_EQ(response.value("id").toInteger(), 4);
            EXPECT_EQ(response.value("jsonrpc").toString(), "2.0");
        }
    }
}

TEST(McpExchangeTest, InitializeNegotiatesTheVersion)
{
    McpTestServer mcp;
    const QList<std::pair<QByteArray, QString>> cases{{R"("2024-11-05")", "2024-11-05"},
                                                      {R"("2025-03-26")", "2025-03-26"},
                                                      {R"("2099-01-01")", "2025-06-18"},
                                                      {"7", "2025-06-18"},
                                                      {"null", "2025-06-18"}};
    for (const auto &[asked, chosen] : cases) {
        const QJsonObject result =
            QJsonDocument::fromJson(
                responseBody(mcp.post(
                    R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":)" +
                    asked + "}}")))
                .object()
                .value("result")
                .toObject();
        EXPECT_EQ(result.value("protocolVersion").toString(), chosen) << asked.toStdString();
        EXPECT_EQ(result.value("serverInfo").toObject().value("name").toString(), "tollix");
    }
}

TEST(McpExchangeTest, PortAlreadyTakenIsReportedWithThePort)
{
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, 0));
    HandoffLibrary fixture;
    FixtureCaptures captures(fixture.library.root());
    MCPServer server(captures);
    MCPServer::State state;
    server.setOnStateChange([&state](const MCPServer::State &reported) { state = reported; });
    server.start(squatter.serverPort());
    EXPECT_EQ(state.kind, MCPServer::State::Kind::failed);
    EXPECT_TRUE(state.message.contains(QString::number(squatter.serverPort())))
        << state.message.toStdString();
    EXPECT_THROW(server.start(70000), MCPServer::ServerError);
}

TEST(McpExchangeTest, StoppedServerRefusesConnectionsAndReportsNothing)
{
    McpTestServer mcp;
    int reports = 0;
    mcp.server->setOnStateChange([&reports](const MCPServer::State &) { ++reports; });
    mcp.server->stop();
    EXPECT_EQ(rawExchange(mcp.port,
                          {postRequest(mcp.port, R"({"jsonrpc":"2.0","id":1,"method":"ping"})")}),
              QByteArray());
    EXPECT_EQ(reports, 0);
}

} // namespace
} // namespace tollix::test
