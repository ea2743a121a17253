// Tollix's MCP server over a library of analysed captures, for bench/mcp/run.
// Usage: bench_mcp_server <port> [captures] [serving threads]
#include "handoff/HandoffCaptures.h"
#include "handoff/MCPServer.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace tollix;

namespace {

class BenchCaptures : public HandoffCaptures
{
public:
    BenchCaptures(const QString &root, int count) : m_store(root)
    {
        m_session.id = QUuid::createUuid();
        m_session.name = QStringLiteral("Checkout");
        m_session.folderName = QStringLiteral("session");
        for (int i = 1; i <= count; ++i) {
            BugCapture capture;
            capture.id = QUuid::createUuid();
            capture.sessionID = m_session.id;
            capture.number = i;
            capture.createdAt = QDateTime::currentDateTimeUtc().addSecs(i);
            capture.folderName = QStringLiteral("bug-%1").arg(i);
            BugReport report;
            report.title = QStringLiteral("Cart total ignores removed item %1").arg(i);
            report.severity = BugSeverity::medium;
            report.confidence = 0.7;
            capture.report = report;
            m_captures.append(capture);
        }
    }

    QList<const CaptureSummary *> pendingHandoffs(bool) const override
    {
        QList<const CaptureSummary *> all;
        for (const CaptureSummary &capture : m_captures)
            all.append(&capture);
        return all;
    }
    std::optional<BugCapture> bug(const QUuid &id) const override
    {
        for (const CaptureSummary &capture : m_captures)
            if (capture.id == id)
                return capture.whole();
        return std::nullopt;
    }
    const Session *session(const QUuid &id) const override
    {
        return id == m_session.id ? &m_session : nullptr;
    }
    std::optional<QString> handoffMarkdown(const QUuid &) const override { return QString(); }
    const LibraryStore &store() const override { return m_store; }
    std::optional<QString> updateBug(const BugCapture &) override { return std::nullopt; }
    // Nothing changes the captures while the bench runs.
    const HandoffRevision *revision() const override { return &m_revision; }

private:
    LibraryStore m_store;
    Session m_session;
    QList<CaptureSummary> m_captures;
    HandoffRevision m_revision;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int port = argc > 1 ? QString(argv[1]).toInt() : 8437;
    const int count = argc > 2 ? QString(argv[2]).toInt() : 20;
    MCPServer::Options options;
    if (argc > 3)
        options.servingThreads = QString(argv[3]).toInt();
    QTemporaryDir library;
    BenchCaptures captures(library.path(), count);
    MCPServer server(captures, options);
    bool ready = false;
    server.setOnStateChange([&ready](const MCPServer::State &state) {
        ready = state.kind == MCPServer::State::Kind::ready;
    });
    server.start(port);
    if (!ready) {
        std::fprintf(stderr, "could not listen on %d\n", port);
        return 1;
    }
    std::printf("listening\n");
    std::fflush(stdout);
    return app.exec();
}
