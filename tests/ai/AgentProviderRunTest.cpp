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
        AgentCLIProvider::Limits limits;
        limits.analysis = 0.5;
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
    EXPECT_TRUE(m_tools.standardInput("claude").isEmpty());
    EXPECT_TRUE(m_tools.scratchFolders().isEmpty());
}
