#include "handoff/MCPPrompts.h"
#include "handoff/ForeignClient.h"
#include "handoff/LoopbackPeer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tollix {
namespace {

QString lastParagraph(const QString &text)
{
    return text.split(QStringLiteral("\n\n")).last();
}

TEST(McpPromptsTest, WorkBugsNamesTheBugOrAsksToList)
{
    const auto named = MCPPrompts::prompt("work_bugs", {{"bug", " \t12  "}}, 8437);
    ASSERT_TRUE(named.has_value());
    EXPECT_EQ(named->description, "How to work bugs captured in Tollix");
    EXPECT_TRUE(lastParagraph(named->text).startsWith("Work bug 12. If that is a number rather "));
    const auto listing = MCPPrompts::prompt("work_bugs", {}, 8437);
    EXPECT_TRUE(
        lastParagraph(listing->text)
            .startsWith("Call `list_pending_handoffs` and show the user a compact numbered list"));
    EXPECT_TRUE(listing->text.startsWith("# Tollix\n\nTollix is a Linux app on this machine"));
    EXPECT_TRUE(listing->text.contains("http://127.0.0.1:8437 (loopback only)"));
    EXPECT_FALSE(MCPPrompts::prompt("work_bug", {}, 8437).has_value());
}

TEST(McpPromptsTest, WatchBugsReadsItsArguments)
{
    struct Case
    {
        QMap<QString, QString> arguments;
        QString interval;
        bool autonomous;
    };
    const QList<Case> cases{
        {{}, "300", false},
        {{{"interval_seconds", "soon"}}, "300", false},
        {{{"interval_seconds", "60"}, {"autonomous", "YES"}}, "60", true},
        {{{"interval_seconds", "-5"}, {"autonomous", " yes"}}, "-5", false},
        {{{"interval_seconds", "+7"}, {"autonomous", "1"}}, "7", true},
    };
    for (const Case &c : cases) {
        const QString text = MCPPrompts::prompt("watch_bugs", c.arguments, 9000)->text;
        SCOPED_TRACE(c.interval.toStdString());
        EXPECT_EQ(text.count("wait " + c.interval + " seconds and check again"), 1);
        EXPECT_EQ(text.count("check for " + c.interval + " seconds"), 1);
        EXPECT_EQ(text.count("shell command for " + c.interval + " seconds"), 1);
        EXPECT_EQ(text.contains("pre-authorized autonomous fixing"), c.autonomous);
        EXPECT_TRUE(text.endsWith("Stop when the user asks."));
    }
}

TEST(McpPromptsTest, SetupTextCarriesAConfigurationThatParses)
{
    const QString text = MCPPrompts::setupInstructions(12345);
    EXPECT_TRUE(text.contains("## Add the server\n\nAdd it to your MCP config:\n\n```json\n{"));
    const qsizetype start = text.indexOf("```json\n") + 8;
    const QString block = text.mid(start, text.indexOf("\n```", start) - start);
    EXPECT_EQ(block.count(u'\n'), 7);
    const QJsonObject server = QJsonDocument::fromJson(block.toUtf8())
                                   .object()["mcpServers"]
                                   .toObject()["tollix"]
                                   .toObject();
    EXPECT_EQ(server, (QJsonObject{{"type", "http"}, {"url", "http://127.0.0.1:12345"}}));
    EXPECT_FALSE(text.endsWith(u'\n'));
    EXPECT_FALSE(text.contains("macOS"));
}

TEST(LoopbackPeerTest, FindsTheOwnerOfALocalConnection)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(server.waitForNewConnection(10'000));
    QTcpSocket *accepted = server.nextPendingConnection();
    const int descriptor = static_cast<int>(accepted->socketDescriptor());
    EXPECT_EQ(LoopbackPeer::owner(descriptor), ::getuid());

    // A kept channel answers one question after another.
    const LoopbackPeer::Finder finder;
    EXPECT_EQ(finder.owner(descriptor), ::getuid());
    EXPECT_EQ(finder.owner(descriptor), ::getuid());
    EXPECT_EQ(finder.owner(-1), std::nullopt);
    EXPECT_EQ(finder.owner(descriptor), ::getuid());

    // The same from the connection's two addresses, as accept gives them.
    sockaddr_in peer{}, local{};
    socklen_t length = sizeof peer;
    ASSERT_EQ(::getpeername(descriptor, reinterpret_cast<sockaddr *>(&peer), &length), 0);
    length = sizeof local;
    ASSERT_EQ(::getsockname(descriptor, reinterpret_cast<sockaddr *>(&local), &length), 0);
    EXPECT_EQ(finder.owner(peer, local), ::getuid());
    sockaddr_in unconnected = peer;
    unconnected.sin_port = htons(1);
    EXPECT_EQ(finder.owner(unconnected, local), std::nullopt);
}

// Only a peer whose socket is still open has an owner: once closed, the
// system keeps no owner for it and names user 0, which must never be taken
// for anyone (a server running as root would take it for its own user).
TEST(LoopbackPeerTest, OnlyAnOpenPeerHasAnOwner)
{
    using test::ForeignClient;
    ForeignClient::Ids nobody;
    if (!ForeignClient::canRunAsNobody(nobody))
        GTEST_SKIP() << "connecting as another user needs root and the user nobody";
    const ForeignClient::Ids self{::getuid(), ::getgid()};
    const struct
    {
        const char *name;
        ForeignClient::Ids ids;
        bool closedFirst;
        std::optional<uid_t> owner;
    } cases[] = {
        {"another user, open", nobody, false, nobody.user},
        {"another user, closed before it is accepted", nobody, true, std::nullopt},
        {"this user, open", self, false, self.user},
        {"this user, closed before it is accepted", self, true, std::nullopt},
    };
    const LoopbackPeer::Finder finder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        ForeignClient client(c.ids, server.serverPort(), "POST / HTTP/1.1\r\n");
        ASSERT_TRUE(client.sent());
        if (c.closedFirst)
            client.close();
        ASSERT_TRUE(server.waitForNewConnection(10'000));
        const int accepted = static_cast<int>(server.nextPendingConnection()->socketDescriptor());
        EXPECT_EQ(LoopbackPeer::owner(accepted), c.owner);
        EXPECT_EQ(finder.owner(accepted), c.owner);
    }
}

TEST(LoopbackPeerTest, ReadsTheOwnerFromTheTable)
{
    // The peer's socket (port 0xA1B2 to the server's 0x20F5) belongs to 1001;
    // the server's own end of it to 1000.
    const QByteArray table = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when "
                             "retrnsmt   uid  timeout inode\n"
                             "   0: 0100007F:20F5 00000000:0000 0A 00000000:00000000 00:00000000 "
                             "00000000  1000        0 1 1 0\n"
                             "   1: 0100007F:20F5 0100007F:A1B2 01 00000000:00000000 00:00000000 "
                             "00000000  1000        0 2 1 0\n"
                             "   2: 0100007F:A1B2 0100007F:20F5 01 00000000:00000000 00:00000000 "
                             "00000000  1001        0 3 1 0\n"
                             // A peer that closed its socket: no inode, user 0.
                             "   3: 0100007F:A1B4 0100007F:20F5 06 00000000:00000000 03:00001770 "
                             "00000000     0        0 0 3 0\n";
    EXPECT_EQ(LoopbackPeer::ownerInTable(table, 0xA1B2, 0x20F5), uid_t(1001));
    EXPECT_EQ(LoopbackPeer::ownerInTable(table, 0xA1B3, 0x20F5), std::nullopt);
    EXPECT_EQ(LoopbackPeer::ownerInTable(table, 0xA1B4, 0x20F5), std::nullopt);
}

} // namespace
} // namespace tollix
