#include "ai/BugAnalysisContext.h"

#include "ai/AnnotationRenderer.h"
#include "ai/FrameSampler.h"
#include "ai/ImageBudget.h"
#include "model/AppLog.h"
#include "model/FileError.h"
#include "model/RecorderError.h"
#include "platform/files/FolderDescriptor.h"
#include "platform/media/FrameGrabber.h"
#include "platform/media/JpegEncoder.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <cmath>

#include <sys/stat.h>

namespace tollix {

namespace {

constexpr qint64 sceneScanSampleLimit = 900;
constexpr qint64 smallestAnnotationFrame = 1280;
constexpr double annotationFrameTolerance = 0.1;
constexpr double annotationQuality = 0.8;
constexpr int timescale = 600;

void report(const ProgressCallback &progress, const QString &text)
{
    if (progress)
        progress(text);
}

QString renderingText(qsizetype count)
{
    return QStringLiteral("Rendering %1 annotation%2…")
        .arg(count)
        .arg(count == 1 ? QString() : QStringLiteral("s"));
}

// The annotations folder, made when missing; throws FileError when it cannot
// be made or is a link.
void makeAnnotationsFolder(const QString &root, const QString &folder)
{
    QString error;
    if (!platform::FolderDescriptor::openBelow(root, folder, S_IRWXU, &error).isValid())
        throw FileError::creatingFolder(folder, error);
}

// The annotation drawn over the clip's frame at its moment, written into
// folder; nothing when the frame cannot be decoded, drawn on or encoded.
std::optional<AnnotatedFrame> renderAnnotation(const QString &clipPath,
                                               const Annotation &annotation, qint64 frameMaxWidth,
                                               const QString &root, const QString &folder)
{
    const int box = int(std::clamp<qint64>(std::max(frameMaxWidth, smallestAnnotationFrame), 0,
                                           std::numeric_limits<int>::max()));
    platform::FrameGrabber grabber(clipPath, QSize(box, box), annotationFrameTolerance);
    const double time = double(std::llround(annotation.time * timescale)) / timescale;
    const std::optional<QImage> frame = grabber.imageAt(time);
    if (!frame)
        return std::nullopt;
    const std::optional<QImage> drawn = AnnotationRenderer::render(*frame, annotation);
    if (!drawn)
        return std::nullopt;
    const std::optional<QByteArray> jpeg = platform::JpegEncoder::encode(*drawn, annotationQuality);
    if (!jpeg)
        return std::nullopt;
    AnnotatedFrame rendered{annotation, *jpeg, AnnotatedFrame::fileNameFor(annotation.id)};
    // The model gets the frame even when its copy on disk cannot be written.
    QString error;
    const platform::FolderDescriptor written =
        platform::FolderDescriptor::openBelow(root, folder, std::nullopt, &error);
    if (!written.isValid() || !written.writeFile(rendered.fileName, rendered.jpeg, &error))
        AppLog::ai().error("Could not save frame %1: %2", logPublic(rendered.fileName),
                           logPublic(error));
    return rendered;
}

QCoro::Task<QList<SampledFrame>> sampleFrames(BugAnalysisContext context, ProgressCallback progress)
{
    const QString clipPath = context.clipURL.toLocalFile();
    report(progress, QStringLiteral("Scanning recording…"));
    const QList<FrameSampler::SceneChange> changes = co_await FrameSampler::detectSceneChanges(
        clipPath, context.clipDuration, sceneScanSampleLimit);
    const QList<FrameSampler::Candidate> moments = FrameSampler::selectFrames(
        context.events, changes, context.maxFrames, context.clipDuration, context.markOffset);
    report(progress, QStringLiteral("Extracting %1 frames…").arg(moments.size()));
    QList<SampledFrame> frames = co_await FrameSampler::extractFrames(
        clipPath, moments, context.frameMaxWidth, context.framesFolder.toLocalFile(), progress,
        context.libraryRoot);
    if (frames.isEmpty())
        throw RecorderError::noFrames();
    co_return frames;
}

QCoro::Task<QList<AnnotatedFrame>> renderAnnotations(BugAnalysisContext context,
                                                     ProgressCallback progress)
{
    QList<Annotation> drawn;
    for (const Annotation &annotation : context.annotations) {
        if (!annotation.shapes.isEmpty())
            drawn.append(annotation);
    }
    if (drawn.isEmpty())
        co_return {};
    report(progress, renderingText(drawn.size()));
    const QString folder = context.annotationsFolder.toLocalFile();
    co_await QtConcurrent::run(makeAnnotationsFolder, context.libraryRoot, folder);
    QList<AnnotatedFrame> rendered;
    for (const Annotation &annotation : drawn) {
        const std::optional<AnnotatedFrame> frame =
            co_await QtConcurrent::run(renderAnnotation, context.clipURL.toLocalFile(), annotation,
                                       context.frameMaxWidth, context.libraryRoot, folder);
        if (frame)
            rendered.append(*frame);
    }
    co_return rendered;
}

BugAnalysisRequest makeRequest(const BugAnalysisContext &context, const ImageBudget &images)
{
    BugAnalysisRequest request;
    request.bugNumber = context.bugNumber;
    request.clipURL = context.clipURL;
    request.clipDuration = context.clipDuration;
    request.markOffset = context.markOffset;
    request.frames = images.frames;
    request.annotatedFrames = images.annotatedFrames;
    request.events = context.events;
    request.environment = context.environment;
    request.comment = context.comment;
    request.annotations = context.annotations;
    request.includeTimeline = context.includeTimeline;
    request.spokenStart = context.spokenStart;
    request.knownReports = context.knownReports;
    return request;
}

QString sendingText(const AIProvider &provider, qsizetype frameCount)
{
    if (provider.capabilities().acceptsVideo)
        return QStringLiteral("Sending the recording to %1…").arg(provider.displayName());
    return QStringLiteral("Sending %1 frames to %2…").arg(frameCount).arg(provider.displayName());
}

} // namespace

QCoro::Task<BugAnalysisContext::RunResult>
BugAnalysisContext::prepareRequest(BugAnalysisContext context,
                                   std::shared_ptr<const AIProvider> provider,
                                   ProgressCallback progress, CancellationToken cancellation)
{
    co_await provider->preflight();
    cancellation.throwIfCancelled();

    QList<SampledFrame> frames;
    if (!provider->capabilities().acceptsVideo)
        frames = co_await sampleFrames(context, progress);
    QList<AnnotatedFrame> annotatedFrames = co_await renderAnnotations(context, progress);
    cancellation.throwIfCancelled();

    const ImageBudget images = ImageBudget::apply(std::move(frames), std::move(annotatedFrames),
                                                  provider->capabilities().maxImages);
    if (images.clamped)
        AppLog::ai().info(QStringLiteral("Clamped to %1 frames + %2 annotations for %3 (max %4)"),
                          images.frames.size(), images.annotatedFrames.size(),
                          logPublic(provider->displayName()), images.budget);

    const BugAnalysisRequest request = makeRequest(context, images);
    report(progress, sendingText(*provider, request.frames.size()));
    AIAnalysisResult result = co_await provider->analyze(request, progress, cancellation);
    co_return RunResult{std::move(result), request.frames.size()};
}

} // namespace tollix
