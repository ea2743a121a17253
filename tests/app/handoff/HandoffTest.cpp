// The hand-off as the model wires it: the MCP server reading the model's
// captures as they change, and fix runs stopped with their capture and at quit.

#include "app/library/CaptureLibrary.h"
#include "app/problems/ProblemsController.h"
#include "handoff/FixtureCaptures.h"
#include "handoff/McpTestServer.h"
#include "support/HandoffAgents.h"
#include "support/ModelFixture.h"
#include "support/WaitFor.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

#include <algorithm>

#include <gtest/gtest.h>

using namespace tollix;
using Key = FixableProblem::Key;
using test::confirmedReport;
using test::processExists;

namespace {

class HandoffInModel : public test::ModelFixture, protected test::HandoffAgents
{
protected:
    HandoffInModel()
    {
        settings.setMcpEnabled(true);
        settings.setMcpPort(test::freeLoopbackPort());
        project = makeProject(QStringLiteral("Shop"));
        project.workingDirectory = QFileInfo(folder.path()).canonicalFilePath();
        session = writeSession(QStringLiteral("Checkout"),
                               QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC), project.id);
        model().library().setProjects({project});
        model().library().setSessions({session});
        model().handoff().setHandoffTools(tools());
    }

    // An analysed capture that found an issue, on disk and in the model.
    BugCapture analysed(qint64 number, std::optional<FixTarget> target = std::nullopt)
    {
        const BugCapture capture = test::writeAnalysedCapture(*store, session, number, target);
        QList<CaptureSummary> bugs = model().library().bugs();
        bugs.append(CaptureSummary(capture));
        model().library().setBugs(bugs);
        return capture;
    }

    void listen()
    {
        model().handoff().startMCPServer();
        ASSERT_TRUE(test::waitFor([&] { return model().handoff().mcpListening(); }));
    }

    std::optional<FixableProblem> problem(Key key)
    {
        if (!model().fixableProblems().problems().contains(key))
            return std::nullopt;
        return model().fixableProblems().problems().value(key);
    }

    Project project;
    Session session;
};

} // namespace

// The server keeps read-only answers between changes of the model; each
// change shows in the next answer.
TEST_F(HandoffInModel, EachChangeOfTheModelShowsInTheServersNextAnswer)
{
    listen();
    const int port = int(settings.mcpPort());
    auto call = [port](const QString &tool, const QJsonObject &arguments) {
        const QJsonObject request{
            {"jsonrpc", "2.0"},
            {"id", 1},
            {"method", "tools/call"},
            {"params", QJsonObject{{"name", tool}, {"arguments", arguments}}},
        };
        const QByteArray body = test::responseBody(
            test::rawExchange(port, {test::postRequest(port, QJsonDocument(request).toJson())}));
        const QString text = QJsonDocument::fromJson(body)
                                 .object()
                                 .value("result")
                                 .toObject()
                                 .value("content")
                                 .toArray()
                                 .first()
                                 .toObject()
                                 .value("text")
                                 .toString();
        return QJsonDocument::fromJson(text.toUtf8()).object();
    };
    auto queue = [&] {
        QList<qint64> numbers;
        for (const QJsonValue &each : call("list_pending_handoffs", {}).value("handoffs").toArray())
            numbers.append(each.toObject().value("number").toInteger());
        return numbers;
    };

    BugCapture first = analysed(1);
    EXPECT_EQ(queue(), QList<qint64>{1});
    EXPECT_EQ(queue(), QList<qint64>{1});
    const BugCapture second = analysed(2);
    EXPECT_EQ(queue(), (QList<qint64>{1, 2}));
    first.handoff = HandoffInfo{HandoffInfo::State::claimed, {}, {}, {}, {}, {}, {}};
    model().library().updateBug(first);
    EXPECT_EQ(queue(), QList<qint64>{2});

    const QJsonObject report{{"id", second.id.toString(QUuid::WithoutBraces)}};
    EXPECT_EQ(call("get_report", report).value("title"), "Cart total ignores removed items");
    BugCapture renamed = second;
    renamed.report->title = QStringLiteral("Coupon applies twice");
    model().library().updateBug(renamed);
    EXPECT_EQ(call("get_report", report).value("title"), "Coupon applies twice");

    // The clip's presence is checked on every answer: the file may be moved
    // away or put back outside the application.
    BugCapture clipped = writeCapture(session, 3, BugStatus::analyzed(), true);
    clipped.report = confirmedReport();
    QFile clip(*store->clipURL(clipped, session));
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.close();
    QList<CaptureSummary> bugs = model().library().bugs();
    bugs.append(CaptureSummary(clipped));
    model().library().setBugs(bugs);
    const QJsonObject clipReport{{"id", clipped.id.toString(QUuid::WithoutBraces)}};
    ASSERT_TRUE(call("get_report", clipReport).value("has_full_clip").toBool());
    ASSERT_TRUE(QFile::remove(*store->clipURL(clipped, session)));
    model().library().setSessions({});
    EXPECT_FALSE(call("get_report", clipReport).contains("session"));
    model().library().setSessions({session});
    const QJsonObject reread = call("get_report", clipReport);
    EXPECT_EQ(reread.value("session"), "Checkout");
    EXPECT_FALSE(reread.value("has_full_clip").toBool());
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.close();
    EXPECT_TRUE(call("get_report", clipReport).value("has_full_clip").toBool());
    ASSERT_TRUE(QFile::rename(clip.fileName(), clip.fileName() + ".moved"));
    EXPECT_FALSE(call("get_report", clipReport).value("has_full_clip").toBool());
}

TEST_F(HandoffInModel, ASecondStartLeavesTheRunAloneDeletingTheCaptureAndQuittingStopTheAgent)
{
    listen();
    claude = waitingAgent();
    const BugCapture capture = analysed(4, FixTarget::local("claude"));
    const auto fixingToasts = [&] {
        return std::count_if(toasts.shown.begin(), toasts.shown.end(), [](const Toast &toast) {
            return toast.title == QStringLiteral("Claude Code is fixing bug #4");
        });
    };

    model().handoff().startHandoff(capture.id);
    ASSERT_TRUE(test::waitFor([&] { return startedAgents().size() == 1; }));
    const qint64 agent = startedAgents().constFirst();
    EXPECT_EQ(fixingToasts(), 1);

    // The fix already running goes on: no second task, agent or toast.
    model().handoff().startClaudeCodeFix(capture.id, project);
    model().handoff().startHandoff(capture.id);
    EXPECT_EQ(model().handoff().fixTasksRunning(), 1);
    EXPECT_TRUE(model().handoff().hasClaudeCodeRun(capture.id));

    model().library().deleteBug(capture.id);
    EXPECT_FALSE(model().handoff().hasClaudeCodeRun(capture.id));
    ASSERT_TRUE(test::waitFor([&] { return !processExists(agent); }));
    ASSERT_TRUE(test::waitFor([&] { return model().handoff().fixTasksRunning() == 0; }));
    EXPECT_EQ(startedAgents().size(), 1);
    EXPECT_EQ(fixingToasts(), 1);

    const BugCapture another = analysed(5, FixTarget::local("claude"));
    model().handoff().startHandoff(another.id);
    ASSERT_TRUE(test::waitFor([&] { return startedAgents().size() == 2; }));
    bool quitDone = false;
    [](AppModel *model, bool *done) -> QCoro::Task<void> {
        co_await model->prepareForQuit();
        *done = true;
    }(&model(), &quitDone);
    ASSERT_TRUE(test::waitFor([&] { return quitDone && !processExists(startedAgents()[1]); }));
    // Stopped on purpose: nothing to tell the user once the runs have ended.
    ASSERT_TRUE(test::waitFor([&] { return model().handoff().fixTasksRunning() == 0; }));
    EXPECT_FALSE(problem(Key::fix)) << problem(Key::fix)->message.toStdString();
}

// The official TypeScript client (installed by scripts/setup) works on the
// model over a library as an agent would.
TEST_F(HandoffInModel, TheOfficialClientListsAndReadsTheModelsQueue)
{
    const QString node = QStandardPaths::findExecutable("node");
    const QString sdk = QStringLiteral(TOLLIX_NPM_MCP_DIR);
    ASSERT_FALSE(node.isEmpty()) << "node is missing: run scripts/setup";
    ASSERT_TRUE(QFileInfo::exists(sdk + "/node_modules/@modelcontextprotocol/sdk/package.json"))
        << "the MCP SDK is missing: run scripts/setup";

    test::HandoffLibrary fixture;
    const LibraryStore fixtureStore(fixture.library.root());
    resetModel();
    AppModel library(settings, fixtureStore, services(), false);
    ASSERT_EQ(library.library().bugs().size(), 6);
    library.handoff().startMCPServer();
    ASSERT_TRUE(test::waitFor([&] { return library.handoff().mcpListening(); }));

    const test::InteropRun run = test::runInteropClient(
        node, QStringLiteral(TOLLIX_HANDOFF_TEST_DIR "/sdk/interop.mjs"), sdk, settings.mcpPort());
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.items.last(), ProcessOutput::exit(0)) << run.errors.toStdString();

    const QJsonObject seen = QJsonDocument::fromJson(run.lastLine.toUtf8()).object();
    EXPECT_EQ(seen.value("tools").toArray(),
              (QJsonArray{"list_pending_handoffs", "get_report", "claim_task", "post_result"}));
    EXPECT_EQ(seen.value("pending").toArray(), (QJsonArray{1, 6}));
    EXPECT_EQ(seen.value("reportTitle").toString(), "Cart total ignores removed items");
    EXPECT_FALSE(seen.value("reportIsError").toBool());
}
