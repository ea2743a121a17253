#include "platform/screen/FrameScaler.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace tollix::platform {

namespace {

// Rows start at multiples of this many bytes, as the scaler's vector code
// likes them.
constexpr qsizetype rowAlignment = 64;

struct FrameDeleter
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;

void keepBuffer(void *, uint8_t *) {}

// Points frame at pixels that someone else owns. The buffer reference that
// owns nothing keeps the scaler from copying them into one of its own.
bool wrap(AVFrame *frame, uint8_t *pixels, qsizetype stride, const QSize &size, int flags)
{
    frame->format = AV_PIX_FMT_BGR0;
    frame->width = size.width();
    frame->height = size.height();
    frame->data[0] = pixels;
    frame->linesize[0] = int(stride);
    frame->buf[0] = av_buffer_create(pixels, size_t(stride) * size_t(size.height()), keepBuffer,
                                     nullptr, flags);
    return frame->buf[0] != nullptr;
}

} // namespace

struct FrameScaler::Output
{
    // Over pixels the image itself frees when its last copy goes; the scaler
    // writes through bits, never through the image, so that its cache key
    // stays.
    QImage image;
    uchar *bits = nullptr;
    qsizetype stride = 0;
    QSize sourceSize;
    bool fit = false;
    QRgb background = 0;
    QRect target;
    qint64 sourceKey = 0;
    Frame sourceFrame;
    Frame targetFrame;
};

FrameScaler::FrameScaler() = default;

FrameScaler::~FrameScaler()
{
    sws_freeContext(m_context);
}

QRect FrameScaler::placement(const QSize &source, const QSize &output, bool fit)
{
    if (!fit || source.isEmpty())
        return QRect(QPoint(0, 0), output);
    const double scale = std::min(double(output.width()) / source.width(),
                                  double(output.height()) / source.height());
    const int width = std::clamp(int(std::lround(source.width() * scale)), 1, output.width());
    const int height = std::clamp(int(std::lround(source.height() * scale)), 1, output.height());
    return QRect((output.width() - width) / 2, (output.height() - height) / 2, width, height);
}

std::pair<int, int> FrameScaler::rowsReached(int first, int last, int sourceHeight,
                                             int outputHeight)
{
    // An output row reads the source rows within one output row of its
    // centre (going down) or one source row of it (going up); two rows of
    // slack on each side cover both.
    const double ratio = double(outputHeight) / double(std::max(sourceHeight, 1));
    const int top = int(std::floor(double(first - 2) * ratio)) - 1;
    const int bottom = int(std::ceil(double(last + 3) * ratio)) + 1;
    return {std::clamp(top, 0, outputHeight - 1), std::clamp(bottom, 0, outputHeight - 1)};
}

void FrameScaler::makeOutput(const QSize &source, const QSize &size, bool fit,
                             const QColor &background)
{
    auto output = std::make_unique<Output>();
    output->stride = (qsizetype(size.width()) * 4 + rowAlignment - 1) / rowAlignment * rowAlignment;
    output->bits = new uchar[size_t(output->stride) * size_t(size.height())];
    output->image = QImage(
        output->bits, size.width(), size.height(), output->stride, QImage::Format_RGB32,
        [](void *pixels) { delete[] static_cast<uchar *>(pixels); }, output->bits);
    output->sourceSize = source;
    output->fit = fit;
    output->background = background.rgb();
    output->target = placement(source, size, fit);
    for (int row = 0; row < size.height(); ++row) {
        auto *line = reinterpret_cast<quint32 *>(output->bits + row * output->stride);
        std::fill_n(line, size.width(), quint32(output->background));
    }
    output->sourceFrame.reset(av_frame_alloc());
    output->targetFrame.reset(av_frame_alloc());
    m_output = std::move(output);
}

QImage FrameScaler::scale(const QImage &source, const QRegion &changed, const QSize &outputSize,
                          bool fit, const QColor &background, QRegion &outputChanged)
{
    outputChanged = QRegion();
    if (source.isNull() || outputSize.isEmpty())
        return {};
    const QImage input = source.format() == QImage::Format_RGB32
                             ? source
                             : source.convertToFormat(QImage::Format_RGB32);
    const bool sameShape = m_output && m_output->image.size() == outputSize &&
                           m_output->sourceSize == input.size() && m_output->fit == fit &&
                           m_output->background == background.rgb();
    if (!sameShape)
        makeOutput(input.size(), outputSize, fit, background);
    Output &output = *m_output;
    const bool whole = !sameShape || input.cacheKey() != output.sourceKey;
    output.sourceKey = input.cacheKey();
    const QRect target = output.target;

    QList<std::pair<int, int>> rows;
    if (whole) {
        rows.append({0, target.height() - 1});
    } else {
        for (const QRect &rect : changed) {
            const int first = std::max(rect.top(), 0);
            const int last = std::min(rect.bottom(), input.height() - 1);
            if (first <= last)
                rows.append(rowsReached(first, last, input.height(), target.height()));
        }
        std::sort(rows.begin(), rows.end());
        QList<std::pair<int, int>> merged;
        for (const auto &run : rows) {
            if (!merged.isEmpty() && run.first <= merged.last().second + 1)
                merged.last().second = std::max(merged.last().second, run.second);
            else
                merged.append(run);
        }
        rows = merged;
    }
    if (!scaleRows(input, rows)) {
        scaleWhole(input);
        rows = {{0, target.height() - 1}};
    }
    if (whole) {
        outputChanged = QRegion(QRect(QPoint(0, 0), outputSize));
    } else {
        for (const auto &run : rows)
            outputChanged += QRect(target.x(), target.y() + run.first, target.width(),
                                   run.second - run.first + 1);
    }
    return output.image;
}

bool FrameScaler::scaleRows(const QImage &source, const QList<std::pair<int, int>> &rows)
{
    Output &output = *m_output;
    const QRect target = output.target;
    m_context = sws_getCachedContext(m_context, source.width(), source.height(), AV_PIX_FMT_BGR0,
                                     target.width(), target.height(), AV_PIX_FMT_BGR0, SWS_BILINEAR,
                                     nullptr, nullptr, nullptr);
    if (!m_context || !output.sourceFrame || !output.targetFrame)
        return false;
    AVFrame *from = output.sourceFrame.get();
    AVFrame *to = output.targetFrame.get();
    // The scaler only reads the source; it never writes through this.
    auto *sourcePixels = const_cast<uint8_t *>(source.constBits());
    uint8_t *targetPixels = output.bits + target.y() * output.stride + target.x() * 4;
    bool done =
        wrap(from, sourcePixels, source.bytesPerLine(), source.size(), AV_BUFFER_FLAG_READONLY) &&
        wrap(to, targetPixels, output.stride, target.size(), 0) &&
        sws_frame_start(m_context, to, from) >= 0;
    if (done)
        done = sws_send_slice(m_context, 0, unsigned(source.height())) >= 0;
    // Any run of output rows comes out exactly as in a whole scaling, as the
    // whole source is there to read.
    const int alignment = int(std::max(sws_receive_slice_alignment(m_context), 1u));
    for (const auto &run : rows) {
        if (!done)
            break;
        const int first = run.first / alignment * alignment;
        int end = (run.second + 1 + alignment - 1) / alignment * alignment;
        end = std::min(end, target.height());
        done = sws_receive_slice(m_context, unsigned(first), unsigned(end - first)) >= 0;
    }
    sws_frame_end(m_context);
    av_frame_unref(from);
    av_frame_unref(to);
    return done;
}

void FrameScaler::scaleWhole(const QImage &source)
{
    // Drawn through a view of its own, so that the output's cache key stays.
    Output &output = *m_output;
    QImage view(output.bits, output.image.width(), output.image.height(), output.stride,
                QImage::Format_RGB32);
    QPainter painter(&view);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(output.target, source);
}

} // namespace tollix::platform
