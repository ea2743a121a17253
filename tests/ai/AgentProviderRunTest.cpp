#include "FakeAgentTools.h"

#include "ai/AIProviderError.h"
#include "ai/AgentCLIProvider.h"
#include "ai/ReportPrompt.h"
#include "ai/ReportSchema.h"
#include "model/CancellationError.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using namespace tollix;
using namespace tollix::test;

namespace {

const QByteArray claudeAnswer =
    R"({"type":"result","subtype":"success","is_error":false,"result":"done",)"
    R"("structured_output":{"title":"Save fails","summary":"Saving loses edits"},)"
    R"("usage":{"input_tokens":1200,"output_tokens":350}})";

BugAnalysisRequest requestWithImages(int frames, int annotations)
{
    BugAnalysisRequest request;
    request.bugNumber = 7;
    request.clipDuration = 30;
    request.markOffset = 25;
    for (int i = 0; i < frames; ++i)
        request.frames.append({double(i * 5), "frame-jpeg-" + QByteArray::number(i),
                               QStringLiteral("scene change"), QStringLiteral("unused.jpg")});
    for (int i = 0; i < annotations; ++i) {
        Annotation annotation;
        annotation.id = QUuid::createUuid();
        annotation.time = 20 + i;
        annotation.note = QStringLiteral("this button");
        annotation.shapes.append(AnnotationShape{});
        request.annotations.append(annotation);
        request.annotatedFrames.append(
            {annotation, "annotation-jpeg-" + QByteArray::number(i), QStringLiteral("x.jpg")});
    }
    return request;
}

class AgentProviderRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tools.setSignIn("claude", R"({"loggedIn":true})");
        m_tools.setSignIn("codex", "Logged in using ChatGPT\n");
        m_tools.setModels("opencode", "openai/gpt-5\n");
    }

    AgentCLIProvider provider(const char *id, const QString &model = {})
    {
        // Tools that answer get all the time a loaded machine may need; only
        // a tool that hangs meets a limit, short enough to keep the suite quick.
        AgentCLIProvider::Limits limits;
        limits.analysis = m_tools.runHangs(id) ? 3.0 : 120.0;
        limits.terminationGrace = 0.2;
        return AgentCLIProvider(m_tools.install(id), model, limits);
    }

    TaskOutcome<AIAnalysisResult> analyze(const AgentCLIProvider &provider,
                                          const BugAnalysisRequest &request,
                                          CancellationToken cancellation = {})
    {
        return finish(provider.analyze(
            request, [this](const QString &text) { m_progress.append(text); }, cancellation));
    }

    static QString invalidResponse(const TaskOutcome<AIAnalysisResult> &outcome)
    {
        const auto error = outcome.errorAs<AIProviderError>();
        if (error && error->kind() == AIProviderError::Kind::invalidResponse)
            return error->text();
        if (const auto other = outcome.errorAs<std::exception>())
            return QStringLiteral("<other error: %1>").arg(QString::fromUtf8(other->what()));
        return QStringLiteral("<no error>");
    }

    FakeAgentTools m_tools;
    QStringList m_progress;
};

} // namespace

TEST(AgentPrompt, ListsEachImageFileAfterItsCaption)
{
    const BugAnalysisRequest request = requestWithImages(2, 1);
    const ReportPrompt::Texts texts = ReportPrompt::build(request);
    const QString prompt = AgentCLIProvider::agentPrompt(request, {"frame-01.jpg", "frame-02.jpg"},
                                                         {"annotation-01.jpg"});
    const QString expected =
        texts.instructions + "\n\n" + texts.body + "### " +
        ReportPrompt::frameCaption(request.frames.at(0), request) + "\nFile: ./frame-01.jpg\n\n" +
        "### " + ReportPrompt::frameCaption(request.frames.at(1), request) +
        "\nFile: ./frame-02.jpg\n\n## Frames the tester drew on\n### " +
        ReportPrompt::annotatedFrameCaption(request.annotatedFrames.at(0).annotation) +
        "\nFile: ./annotation-01.jpg\n\n" +
        QStringLiteral(u"Open and look at EVERY image file listed above with your file-reading "
                       u"tool, in order, before you answer \u2014 they are in the current "
                       u"directory. Do not modify any files and do not run anything.\n\n") +
        texts.closing +
        QStringLiteral(u"\n\nAnswer with ONLY the JSON object \u2014 no prose before or after it.");
    EXPECT_EQ(prompt, expected);

    const QString framesOnly = AgentCLIProvider::agentPrompt(request, {"frame-01.jpg"}, {});
    EXPECT_TRUE(framesOnly.contains(QStringLiteral("File: ./frame-01.jpg")));
    EXPECT_FALSE(framesOnly.contains(QStringLiteral("frame-02.jpg")));
    EXPECT_FALSE(framesOnly.contains(QStringLiteral("## Frames the tester drew on")));
}

TEST_F(AgentProviderRunTest, ClaudeReadsTheFramesFromItsScratchFolder)
{
    m_tools.setVersion("claude", "2.0.14\n");
    m_tools.setReply("claude", claudeAnswer);
    const BugAnalysisRequest request = requestWithImages(2, 1);
    const auto outcome = analyze(provider("claude", "sonnet"), request);

    ASSERT_TRUE(outcome.value) << invalidResponse(outcome).toStdString();
    EXPECT_EQ(outcome.value->report.title, QStringLiteral("Save fails"));
    EXPECT_EQ(outcome.value->inputTokens, 1200);
    EXPECT_EQ(outcome.value->outputTokens, 350);
    EXPECT_EQ(outcome.value->rawText,
              QStringLiteral(R"({"summary":"Saving loses edits","title":"Save fails"})"));
    EXPECT_EQ(m_progress,
              (QStringList{QStringLiteral(u"Checking Claude Code\u2026"),
                           QStringLiteral(u"Asking Claude Code to review 2 frames\u2026")}));

    const QString folder = m_tools.workingFolder("claude");
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("tollix-agent-7-")));
    EXPECT_EQ(QFileInfo(folder).path(), m_tools.temporaryFolder());
    EXPECT_EQ(m_tools.images("claude"),
              (QMap<QString, QByteArray>{{"frame-01.jpg", "frame-jpeg-0"},
                                         {"frame-02.jpg", "frame-jpeg-1"},
                                         {"annotation-01.jpg", "annotation-jpeg-0"}}));
    EXPECT_TRUE(m_tools.missingFiles("claude").isEmpty())
        << m_tools.missingFiles("claude").join(' ').toStdString();
    const auto expected = m_tools.install("claude").headlessArguments(
        AgentCLIProvider::agentPrompt(request, {"frame-01.jpg", "frame-02.jpg"},
                                      {"annotation-01.jpg"}),
        QString::fromUtf8(QJsonDocument(ReportSchema::root()).toJson(QJsonDocument::Compact)),
        folder, QStringLiteral("sonnet"));
    ASSERT_TRUE(expected);
    EXPECT_EQ(QStringList{m_tools.install("claude").path.value()} + m_tools.arguments("claude"),
              expected->arguments);
    // The prompt goes where no other local user can read it.
    EXPECT_EQ(m_tools.standardInput("claude"), expected->standardInput);
    EXPECT_TRUE(m_tools.scratchFolders().isEmpty());
}

TEST_F(AgentProviderRunTest, CodexAndOpenCodeRunReadOnlyAndAnswerInText)
{
    m_tools.setReply("codex", "Looking at the frames...\n{\"title\":\"Menu overlaps\"} done\n");
    m_tools.setReply("opencode", "{\"title\":\"Menu overlaps\"}\n");
    const BugAnalysisRequest request = requestWithImages(1, 0);
    for (const char *id : {"codex", "opencode"}) {
        m_progress.clear();
        const auto outcome = analyze(provider(id, "some-model"), request);
        ASSERT_TRUE(outcome.value) << invalidResponse(outcome).toStdString();
        EXPECT_EQ(outcome.value->report.title, QStringLiteral("Menu overlaps"));
        EXPECT_EQ(outcome.value->rawText, QStringLiteral(R"({"title":"Menu overlaps"})"));
        EXPECT_EQ(outcome.value->inputTokens, std::nullopt);
        EXPECT_EQ(outcome.value->outputTokens, std::nullopt);
        EXPECT_EQ(
            m_progress.value(1),
            QStringLiteral(u"Asking %1 to review 1 frames\u2026").arg(m_tools.install(id).name));
        EXPECT_EQ(m_tools.images(id).keys(), QStringList{"frame-01.jpg"});
        EXPECT_TRUE(m_tools.missingFiles(id).isEmpty());
        const QStringList arguments = m_tools.arguments(id);
        EXPECT_TRUE(m_tools.standardInput(id).contains("File: ./frame-01.jpg"));
        EXPECT_FALSE(arguments.join(u' ').contains(QStringLiteral("File: ./")));
        EXPECT_TRUE(arguments.contains(QStringLiteral("some-model")));
    }
    EXPECT_EQ(m_tools.arguments("codex").mid(0, 6),
              (QStringList{"exec", "--skip-git-repo-check", "--sandbox", "read-only", "-C",
                           m_tools.workingFolder("codex")}));
    EXPECT_EQ(m_tools.arguments("opencode").mid(0, 3), (QStringList{"run", "--agent", "plan"}));
    EXPECT_EQ(m_tools.openCodeConfiguration("opencode"), AgentCLI::openCodeReadOnlyConfiguration());
    EXPECT_TRUE(m_tools.openCodeConfiguration("codex").isEmpty());
    EXPECT_TRUE(m_tools.scratchFolders().isEmpty());
}

TEST_F(AgentProviderRunTest, RequestWithoutImagesStillRuns)
{
    m_tools.setReply("claude", claudeAnswer);
    const auto outcome = analyze(provider("claude"), requestWithImages(0, 0));
    ASSERT_TRUE(outcome.value) << invalidResponse(outcome).toStdString();
    EXPECT_EQ(m_progress.value(1), QStringLiteral(u"Asking Claude Code to review 0 frames\u2026"));
    EXPECT_TRUE(m_tools.images("claude").isEmpty());
    EXPECT_FALSE(m_tools.standardInput("claude").contains("File: ./"));
}

TEST_F(AgentProviderRunTest, PromptTooLongForTheCommandLineGoesThroughStandardInput)
{
    BugAnalysisRequest request = requestWithImages(1, 0);
    request.comment = QString(200 * 1024, u'c');
    m_tools.setReply("claude", claudeAnswer);
    const auto outcome = analyze(provider("claude"), request);
    ASSERT_TRUE(outcome.value) << invalidResponse(outcome).toStdString();
    const QByteArray prompt = m_tools.standardInput("claude");
    EXPECT_TRUE(prompt.contains(request.comment.toUtf8()));
    EXPECT_TRUE(prompt.contains("File: ./frame-01.jpg"));
    EXPECT_EQ(m_tools.arguments("claude").mid(0, 2), (QStringList{"-p", "--output-format"}));
    EXPECT_TRUE(m_tools.missingFiles("claude").isEmpty());

    m_tools.setReply("opencode", "{\"title\":\"Menu overlaps\"}\n");
    const auto openCode = analyze(provider("opencode"), request);
    ASSERT_TRUE(openCode.value) << invalidResponse(openCode).toStdString();
    EXPECT_TRUE(m_tools.standardInput("opencode").contains(request.comment.toUtf8()));
    EXPECT_EQ(m_tools.arguments("opencode"), (QStringList{"run", "--agent", "plan"}));
    EXPECT_TRUE(m_tools.missingFiles("opencode").isEmpty());
    EXPECT_TRUE(m_tools.scratchFolders().isEmpty());
}

TEST_F(AgentProviderRunTest, FailedRunsNameTheProblemAndLeaveNoScratchFolder)
{
    const BugAnalysisRequest request = requestWithImages(1, 1);
    const QString padding = QString(500, u'p');
    const struct
    {
        const char *id;
        QByteArray output;
        int status;
        QByteArray errors;
        AIProviderError error;
    } cases[] = {
        {"codex", "", 1, "starting\nError: unexpected status 401\n",
         AIProviderError::invalidResponse(
             "Codex exited with status 1: Error: unexpected status 401")},
        {"claude", R"({"type":"result","subtype":"error_max_turns","is_error":true})", 1, "",
         AIProviderError::invalidResponse("Claude Code failed (error_max_turns)")},
        {"claude", R"({"type":"result","is_error":true,"result":"Prompt is too long"})", 0, "",
         AIProviderError::modelRefused("Prompt is too long")},
        {"opencode", "I could not see any images.", 0, "",
         AIProviderError::invalidResponse(
             "The agent's reply had no report in it:\nI could not see any images.")},
        {"codex", (R"({"title":" ","screenshot_time":")" + padding + "\"}").toUtf8(), 0, "",
         AIProviderError::invalidResponse(
             "the model's answer didn't contain a usable report:\n" +
             (R"({"title":" ","screenshot_time":")" + padding).left(400))},
    };
    for (const auto &c : cases) {
        m_tools.setReply(c.id, c.output, c.status, c.errors);
        const auto outcome = analyze(provider(c.id), request);
        const auto error = outcome.errorAs<AIProviderError>();
        ASSERT_TRUE(error) << c.output.toStdString();
        EXPECT_EQ(*error, c.error) << error->description().toStdString();
        EXPECT_TRUE(m_tools.scratchFolders().isEmpty());
    }
}

TEST_F(AgentProviderRunTest, SetupProblemStopsTheRunBeforeAnyFileIsWritten)
{
    m_tools.setSignIn("codex", "Not logged in\n", 1);
    const auto outcome = analyze(provider("codex"), requestWithImages(2, 0));
    ASSERT_TRUE(outcome.errorAs<AIProviderError>());
    EXPECT_EQ(outcome.errorAs<AIProviderError>()->kind(),
              AIProviderError::Kind::missingCredentials);
    EXPECT_EQ(m_progress, QStringList{QStringLiteral(u"Checking Codex\u2026")});
    EXPECT_FALSE(m_tools.ran("codex"));
}

TEST_F(AgentProviderRunTest, ToolThatHangsIsStoppedAtTheLimitWithEverythingItStarted)
{
    QTemporaryDir dumpFolder;
    ScopedEnvironmentVariable dump("TOLLIX_AGENT_DUMP_DIR", dumpFolder.filePath("dump"));
    m_tools.setRunHangs("claude");
    const auto outcome = analyze(provider("claude"), requestWithImages(1, 0));
    ASSERT_TRUE(outcome.errorAs<ProcessRunner::Failure>());
    EXPECT_EQ(outcome.errorAs<ProcessRunner::Failure>()->kind(),
              ProcessRunner::Failure::Kind::timedOut);
    const auto group = m_tools.runProcess("claude");
    ASSERT_TRUE(group);
    EXPECT_FALSE(processGroupExists(*group));
    EXPECT_TRUE(m_tools.scratchFolders().isEmpty());
    EXPECT_EQ(QDir(dumpFolder.filePath("dump")).entryList(QDir::Files),
              (QStringList{"argv.json", "prompt.txt", "schema.json"}));
}

TEST_F(AgentProviderRunTest, CancellingStopsTheTool)
{
    m_tools.setRunHangs("claude");
    AgentCLIProvider::Limits limits;
    limits.terminationGrace = 0.2;
    const AgentCLIProvider claude(m_tools.install("claude"), {}, limits);
    CancellationToken cancellation;
    const auto outcome = start(claude.analyze(requestWithImages(1, 0), {}, cancellation));
    const auto group = m_tools.runProcess("claude");
    ASSERT_TRUE(group);
    cancellation.cancel();
    ASSERT_TRUE(waitFor([&] { return outcome->finished; }));
    EXPECT_TRUE(outcome->errorAs<CancellationError>());
    EXPECT_FALSE(processGroupExists(*group));
    EXPECT_TRUE(m_tools.scratchFolders().isEmpty());
}

TEST_F(AgentProviderRunTest, DumpFolderGetsCopiesOfTheRunButNoImages)
{
    QTemporaryDir dumpFolder;
    const QString folder = dumpFolder.filePath("nested/dump");
    ScopedEnvironmentVariable dump("TOLLIX_AGENT_DUMP_DIR", folder);
    m_tools.setReply("claude", claudeAnswer, 0, "a warning\n");
    const auto outcome = analyze(provider("claude"), requestWithImages(2, 1));
    ASSERT_TRUE(outcome.value) << invalidResponse(outcome).toStdString();

    const QDir dumped(folder);
    EXPECT_EQ(dumped.entryList(QDir::Files),
              (QStringList{"argv.json", "exit.txt", "prompt.txt", "schema.json", "stderr.txt",
                           "stdout.txt"}));
    EXPECT_EQ(readFile(dumped.filePath("exit.txt")), "exit 0");
    EXPECT_EQ(readFile(dumped.filePath("stdout.txt")), claudeAnswer);
    EXPECT_EQ(readFile(dumped.filePath("stderr.txt")), "a warning\n");
    EXPECT_EQ(readFile(dumped.filePath("schema.json")),
              QJsonDocument(ReportSchema::root()).toJson(QJsonDocument::Compact));
    const QJsonArray argv = QJsonDocument::fromJson(readFile(dumped.filePath("argv.json"))).array();
    EXPECT_EQ(argv.first().toString(), m_tools.install("claude").path.value());
    EXPECT_EQ(readFile(dumped.filePath("prompt.txt")), m_tools.standardInput("claude"));
}
