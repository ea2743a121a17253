#include "ai/AIProviderError.h"
#include "ai/BugAnalysisContext.h"
#include "ai/ImageBudget.h"
#include "model/CancellationError.h"
#include "model/RecorderError.h"

#include "AiTestPrinting.h"
#include "ClipMaker.h"
#include "model/FileError.h"
#include "support/FolderSnapshot.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <mutex>

using namespace tollix;
using tollix::platform::LogLevel;
using tollix::test::ClipMaker;
using tollix::test::FolderSnapshot;
using tollix::test::LogCapture;

namespace {

// Records what it is asked and answers with a fixed report.
class FakeProvider : public AIProvider
{
public:
    FakeProvider(QString name, AIProviderCapabilities capabilities)
        : m_name(std::move(name)), m_capabilities(capabilities)
    {}

    QString id() const override { return QStringLiteral("fake"); }
    QString displayName() const override { return m_name; }
    QString modelLabel() const override { return QStringLiteral("fake-1"); }
    AIProviderCapabilities capabilities() const override { return m_capabilities; }

    QCoro::Task<AIAnalysisResult> analyze(BugAnalysisRequest request, ProgressCallback progress,
                                          CancellationToken) const override
    {
        {
            std::lock_guard lock(m_mutex);
            m_requests.append(request);
        }
        progress(QStringLiteral("Thinking…"));
        AIAnalysisResult result;
        result.report.title = QStringLiteral("Save fails");
        result.inputTokens = 100;
        result.rawText = QStringLiteral("{\"title\":\"Save fails\"}");
        co_return result;
    }
    QCoro::Task<QString> testConnection() const override { co_return QStringLiteral("ok"); }
    QCoro::Task<QStringList> listModels() const override { co_return QStringList(); }
    QCoro::Task<void> preflight() const override
    {
        if (m_preflightFailure)
            throw *m_preflightFailure;
        co_return;
    }

    void failPreflight(const AIProviderError &error) { m_preflightFailure = error; }
    QList<BugAnalysisRequest> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    QString m_name;
    AIProviderCapabilities m_capabilities;
    std::optional<AIProviderError> m_preflightFailure;
    mutable std::mutex m_mutex;
    mutable QList<BugAnalysisRequest> m_requests;
};

// A run's result or its failure. Not a variant: a task whose value holds an
// exception_ptr would pass it on as thrown.
struct Outcome
{
    std::optional<BugAnalysisContext::RunResult> result;
    std::exception_ptr failure;
};

QCoro::Task<Outcome> captured(QCoro::Task<BugAnalysisContext::RunResult> run)
{
    Outcome outcome;
    try {
        outcome.result = co_await std::move(run);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

AnnotationShape rectangle()
{
    AnnotationShape shape;
    shape.kind = ShapeKind::rectangle;
    shape.points = {{0.2, 0.2}, {0.6, 0.6}};
    shape.colorHex = QStringLiteral("FF4554");
    shape.lineWidth = 5;
    return shape;
}

Annotation annotation(double time, bool withShape)
{
    Annotation made;
    made.id = QUuid::createUuid();
    made.time = time;
    if (withShape)
        made.shapes = {rectangle()};
    return made;
}

class AnalysisRunTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_clips = new QTemporaryDir;
        ASSERT_TRUE(
            ClipMaker::pattern(s_clips->filePath(QStringLiteral("clip.mp4")), 60, 320, 200, 5));
        QFile garbage(s_clips->filePath(QStringLiteral("garbage.mp4")));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, 'x'));
    }
    static void TearDownTestSuite()
    {
        delete s_clips;
        s_clips = nullptr;
    }

    BugAnalysisContext context(const QString &clipName = QStringLiteral("clip.mp4")) const
    {
        BugAnalysisContext made;
        made.bugID = QUuid::createUuid();
        made.bugNumber = 3;
        made.clipURL = QUrl::fromLocalFile(s_clips->filePath(clipName));
        made.clipDuration = 60;
        made.markOffset = 50;
        made.framesFolder = QUrl::fromLocalFile(m_capture.filePath(QStringLiteral("frames")));
        made.annotationsFolder =
            QUrl::fromLocalFile(m_capture.filePath(QStringLiteral("annotations")));
        made.comment = QStringLiteral("Save fails");
        made.maxFrames = 48;
        made.frameMaxWidth = 160;
        return made;
    }

    Outcome run(const BugAnalysisContext &context, std::shared_ptr<const AIProvider> provider,
                CancellationToken cancellation = {})
    {
        return QCoro::waitFor(captured(BugAnalysisContext::prepareRequest(
            context, std::move(provider),
            [this](const QString &text) {
                std::lock_guard lock(m_mutex);
                m_progress.append(text);
            },
            cancellation)));
    }

    QStringList progress()
    {
        std::lock_guard lock(m_mutex);
        return m_progress;
    }
    bool exists(const QString &folder) const
    {
        return QFileInfo::exists(m_capture.filePath(folder));
    }
    QStringList files(const QString &folder) const
    {
        return QDir(m_capture.filePath(folder)).entryList(QDir::Files, QDir::Name);
    }

    static QTemporaryDir *s_clips;
    QTemporaryDir m_capture;
    std::mutex m_mutex;
    QStringList m_progress;
};

QTemporaryDir *AnalysisRunTest::s_clips = nullptr;

std::shared_ptr<FakeProvider> agentLike()
{
    return std::make_shared<FakeProvider>(QStringLiteral("Claude Code on this computer"),
                                          AIProviderCapabilities{false, 12});
}

std::shared_ptr<FakeProvider> videoLike()
{
    return std::make_shared<FakeProvider>(QStringLiteral("Gemini"),
                                          AIProviderCapabilities{true, 16});
}

template<class Error> std::optional<Error> failureOf(const Outcome &outcome)
{
    if (!outcome.failure)
        return std::nullopt;
    try {
        std::rethrow_exception(outcome.failure);
    } catch (const Error &error) {
        return error;
    } catch (...) {
    }
    return std::nullopt;
}

QList<SampledFrame> sampled(int count)
{
    QList<SampledFrame> frames;
    for (int i = 0; i < count; ++i)
        frames.append({double(i), QByteArray::number(i), QString(), QStringLiteral("f%1").arg(i)});
    return frames;
}

QList<AnnotatedFrame> annotated(int count)
{
    QList<AnnotatedFrame> frames;
    for (int i = 0; i < count; ++i)
        frames.append({annotation(i, true), QByteArray::number(i), QStringLiteral("a%1").arg(i)});
    return frames;
}

QList<qsizetype> positionsOf(const QList<SampledFrame> &frames)
{
    QList<qsizetype> positions;
    for (const SampledFrame &frame : frames)
        positions.append(qsizetype(frame.time));
    return positions;
}

} // namespace

TEST(ImageBudget, PicksFramesEvenlyAndPutsDrawingsFirst)
{
    const struct
    {
        int frames;
        int annotations;
        qint64 maxImages;
        QList<qsizetype> keptFrames;
        qsizetype keptAnnotations;
        bool clamped;
    } cases[] = {
        {48, 2, 12, {0, 4, 9, 14, 19, 24, 28, 33, 38, 43}, 2, true},
        {20, 14, 12, {0}, 12, true},
        {10, 2, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 2, false},
        {0, 20, 16, {}, 16, true},
        {3, 0, 0, {0}, 0, true},
        {3, 2, -5, {0}, 1, true},
    };
    for (const auto &c : cases) {
        const ImageBudget budget =
            ImageBudget::apply(sampled(c.frames), annotated(c.annotations), c.maxImages);
        EXPECT_EQ(positionsOf(budget.frames), c.keptFrames) << c.frames << "+" << c.annotations;
        EXPECT_EQ(budget.annotatedFrames.size(), c.keptAnnotations);
        EXPECT_EQ(budget.clamped, c.clamped);
        for (qsizetype k = 0; k < budget.annotatedFrames.size(); ++k)
            EXPECT_EQ(budget.annotatedFrames[k].fileName, QStringLiteral("a%1").arg(k));
    }
    // 30 ÷ 22 × 11 lies just below 15 in floating point.
    EXPECT_EQ(ImageBudget::evenPositions(30, 22).value(11), 14);
}

TEST_F(AnalysisRunTest, TheImageBudgetKeepsDrawingsAndAnEvenSpreadOfFrames)
{
    LogCapture log;
    BugAnalysisContext analysed = context();
    analysed.annotations = {annotation(10, true), annotation(20, false), annotation(30, true)};
    const auto provider = agentLike();
    const Outcome outcome = run(analysed, provider);
    ASSERT_TRUE(outcome.result);
    const auto &result = *outcome.result;
    EXPECT_EQ(result.result.report.title, QStringLiteral("Save fails"));
    EXPECT_EQ(result.frameCount, 10);

    const QStringList written = files(QStringLiteral("frames"));
    ASSERT_GT(written.size(), 12);
    const BugAnalysisRequest request = provider->requests().value(0);
    QStringList sent;
    for (const SampledFrame &frame : request.frames)
        sent.append(frame.fileName);
    QStringList expected;
    for (const qsizetype position : ImageBudget::evenPositions(written.size(), 10))
        expected.append(written[position]);
    EXPECT_EQ(sent, expected);
    ASSERT_EQ(request.annotatedFrames.size(), 2);
    EXPECT_EQ(request.annotatedFrames[0].annotation, analysed.annotations[0]);
    EXPECT_EQ(request.annotatedFrames[1].annotation, analysed.annotations[2]);
    EXPECT_EQ(request.annotations, analysed.annotations);
    EXPECT_EQ(request.comment, analysed.comment);
    QStringList annotationFiles = {request.annotatedFrames[0].fileName,
                                   request.annotatedFrames[1].fileName};
    annotationFiles.sort();
    EXPECT_EQ(files(QStringLiteral("annotations")), annotationFiles);
    // Annotated frames are decoded at no less than 1,280 pixels.
    EXPECT_EQ(QImage::fromData(request.annotatedFrames[0].jpeg).size(), QSize(320, 200));

    const QStringList steps = progress();
    EXPECT_EQ(steps.first(), QStringLiteral("Scanning recording…"));
    EXPECT_EQ(steps[1], QStringLiteral("Extracting %1 frames…").arg(written.size()));
    EXPECT_TRUE(steps.contains(QStringLiteral("Rendering 2 annotations…")));
    EXPECT_EQ(steps.mid(steps.size() - 2),
              (QStringList{QStringLiteral("Sending 10 frames to Claude Code on this computer…"),
                           QStringLiteral("Thinking…")}));
    EXPECT_TRUE(log.contains(LogLevel::Info, QStringLiteral("ai"),
                             QStringLiteral("Clamped to 10 frames + 2 annotations for Claude Code "
                                            "on this computer (max 12)")));
}

TEST_F(AnalysisRunTest, UndecodableAnnotationFramesAreLeftOut)
{
    BugAnalysisContext analysed = context();
    analysed.maxFrames = 4;
    analysed.annotations = {annotation(10, true), annotation(500, true), annotation(30, true),
                            annotation(40, false)};
    const auto provider = std::make_shared<FakeProvider>(QStringLiteral("OpenAI"),
                                                         AIProviderCapabilities{false, 200});
    LogCapture log;
    ASSERT_TRUE(run(analysed, provider).result);
    const BugAnalysisRequest request = provider->requests().value(0);
    EXPECT_TRUE(progress().contains(QStringLiteral("Rendering 3 annotations…")));
    ASSERT_EQ(request.annotatedFrames.size(), 2);
    EXPECT_EQ(request.annotatedFrames[1].annotation.time, 30);
    EXPECT_EQ(request.annotations.size(), 4);
    EXPECT_EQ(request.frames.size(), 4);
    // Nothing was cut, so nothing is logged.
    EXPECT_FALSE(log.contains(LogLevel::Info, QStringLiteral("ai"),
                              QRegularExpression(QStringLiteral("^Clamped"))));
}

TEST_F(AnalysisRunTest, AVideoProviderGetsNoFramesAndTheFirstDrawings)
{
    BugAnalysisContext analysed = context();
    for (int i = 0; i < 20; ++i)
        analysed.annotations.append(annotation(1 + 2 * i, true));
    const auto provider = videoLike();
    const Outcome outcome = run(analysed, provider);
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ((*outcome.result).frameCount, 0);
    const BugAnalysisRequest request = provider->requests().value(0);
    EXPECT_TRUE(request.frames.isEmpty());
    ASSERT_EQ(request.annotatedFrames.size(), 16);
    EXPECT_EQ(request.annotatedFrames.last().annotation, analysed.annotations[15]);
    EXPECT_FALSE(exists(QStringLiteral("frames")));
    EXPECT_EQ(progress(), (QStringList{QStringLiteral("Rendering 20 annotations…"),
                                       QStringLiteral("Sending the recording to Gemini…"),
                                       QStringLiteral("Thinking…")}));
}

TEST_F(AnalysisRunTest, AClipWithoutFramesFailsBeforeDrawingsAreRendered)
{
    BugAnalysisContext analysed = context(QStringLiteral("garbage.mp4"));
    analysed.annotations = {annotation(10, true)};
    const auto provider = agentLike();
    const Outcome outcome = run(analysed, provider);
    const auto failure = failureOf<RecorderError>(outcome);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->description(),
              QStringLiteral("No video frames were captured for this time range."));
    EXPECT_FALSE(exists(QStringLiteral("annotations")));
    EXPECT_TRUE(provider->requests().isEmpty());
}

TEST_F(AnalysisRunTest, DrawingsWithoutShapesNeedNoRendering)
{
    BugAnalysisContext analysed = context();
    analysed.maxFrames = 4;
    analysed.annotations = {annotation(10, false)};
    const auto provider =
        std::make_shared<FakeProvider>(QStringLiteral("Low"), AIProviderCapabilities{false, 0});
    const Outcome outcome = run(analysed, provider);
    ASSERT_TRUE(outcome.result);
    // A budget below one still sends one frame.
    EXPECT_EQ((*outcome.result).frameCount, 1);
    EXPECT_FALSE(exists(QStringLiteral("annotations")));
    for (const QString &step : progress())
        EXPECT_FALSE(step.startsWith(QStringLiteral("Rendering"))) << step.toStdString();
    EXPECT_EQ(provider->requests().value(0).annotations, analysed.annotations);
}

// A folder the run writes into that is a link to a folder of the user's
// (with a file and a sub-folder) is refused: the run fails naming it and
// nothing outside the capture's folder is written or removed.
TEST_F(AnalysisRunTest, AFolderThatIsALinkStopsTheRunAndLeavesWhereItLeadsAlone)
{
    const struct
    {
        const char *name;
        // Where the link stands, relative to the capture's folder.
        const char *link;
        const char *framesFolder;
        bool fromLibraryRoot;
    } cases[] = {
        {"frames", "frames", "frames", true},
        {"annotations", "annotations", "frames", true},
        {"a folder on the way to frames", "deep", "deep/frames", true},
        {"frames without a library root", "frames", "frames", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir library;
        QTemporaryDir outside;
        test::writeTestFile(outside.filePath(QStringLiteral("notes.txt")), "the user's notes");
        test::writeTestFile(outside.filePath(QStringLiteral("sub/photo.jpg")), "a photo");
        // Frames already written by an earlier run, as a resumed run finds them.
        test::writeTestFile(outside.filePath(QStringLiteral("frames/frame-001_00m00s5.jpg")),
                            "old");
        const FolderSnapshot before = FolderSnapshot::of(outside.path());
        const QString link = library.filePath(QString::fromUtf8(c.link));
        ASSERT_TRUE(QFile::link(outside.path(), link));

        BugAnalysisContext analysed = context();
        analysed.maxFrames = 4;
        analysed.framesFolder =
            QUrl::fromLocalFile(library.filePath(QString::fromUtf8(c.framesFolder)));
        analysed.annotationsFolder =
            QUrl::fromLocalFile(library.filePath(QStringLiteral("annotations")));
        analysed.libraryRoot = c.fromLibraryRoot ? library.path() : QString();
        analysed.annotations = {annotation(10, true)};
        const auto provider = agentLike();
        const auto failure = failureOf<FileError>(run(analysed, provider));

        EXPECT_TRUE(failure);
        const QString description = failure ? failure->description() : QString();
        EXPECT_TRUE(description.contains(link)) << description.toStdString();
        EXPECT_TRUE(description.contains(QStringLiteral("symbolic link")))
            << description.toStdString();
        const FolderSnapshot after = FolderSnapshot::of(outside.path());
        EXPECT_EQ(after, before) << before.differencesFrom(after).toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_TRUE(provider->requests().isEmpty());
    }
}

TEST_F(AnalysisRunTest, APreflightFailureOrACancellationStopsTheRun)
{
    const auto provider = agentLike();
    provider->failPreflight(AIProviderError::missingCredentials(QStringLiteral("Sign in first.")));
    const auto failure = failureOf<AIProviderError>(run(context(), provider));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->description(), QStringLiteral("Sign in first."));
    EXPECT_FALSE(exists(QStringLiteral("frames")));

    CancellationToken cancelled;
    cancelled.cancel();
    const auto cancelledRun = run(context(), agentLike(), cancelled);
    EXPECT_TRUE(failureOf<CancellationError>(cancelledRun));
    EXPECT_FALSE(exists(QStringLiteral("frames")));
}
