#include "platform/media/BandConverter.h"

#include <vector>

namespace tollix::platform::ffmpeg {

namespace {

constexpr size_t keptContexts = 8;

} // namespace

BandConverter::~BandConverter()
{
    for (const auto &entry : m_contexts)
        sws_freeContext(entry.second);
}

bool BandConverter::fits(const QImage &image, const AVFrame *frame)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default:
        return false;
    }
    const int extraWidth = image.width() - frame->width;
    const int extraHeight = image.height() - frame->height;
    return extraWidth >= 0 && extraWidth <= 1 && extraHeight >= 0 && extraHeight <= 1;
}

SwsContext *BandConverter::context(int width, int height)
{
    for (const auto &entry : m_contexts) {
        if (entry.first == height)
            return entry.second;
    }
    if (m_contexts.size() >= keptContexts) {
        for (const auto &entry : m_contexts)
            sws_freeContext(entry.second);
        m_contexts.clear();
    }
    // The fourth byte of a screen picture is undefined; BGR0 ignores it.
    SwsContext *made = sws_getContext(width, height, AV_PIX_FMT_BGR0, width, height,
                                      AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
    if (!made)
        throw MediaError(QStringLiteral("Cannot convert %1x%2 pictures").arg(width).arg(height));
    m_contexts.emplace_back(height, made);
    return made;
}

void BandConverter::convert(const QImage &image, const QRegion &area, AVFrame *frame)
{
    const int height = frame->height;
    const int bands = (height + bandHeight - 1) / bandHeight;
    std::vector<bool> dirty(size_t(bands), false);
    for (const QRect &rect : area) {
        const int first = qMax(0, rect.top()) / bandHeight;
        const int last = qMin(height - 1, rect.bottom()) / bandHeight;
        for (int band = first; band <= last; ++band)
            dirty[size_t(band)] = true;
    }
    const uchar *pixels = image.constBits();
    const qsizetype stride = image.bytesPerLine();
    for (int band = 0; band < bands;) {
        if (!dirty[size_t(band)]) {
            ++band;
            continue;
        }
        const int first = band;
        while (band < bands && dirty[size_t(band)])
            ++band;
        const int top = first * bandHeight;
        const int rows = qMin(band * bandHeight, height) - top;
        const uint8_t *source[] = {pixels + top * stride};
        const int sourceStride[] = {int(stride)};
        uint8_t *target[] = {frame->data[0] + top * frame->linesize[0],
                             frame->data[1] + top / 2 * frame->linesize[1],
                             frame->data[2] + top / 2 * frame->linesize[2]};
        sws_scale(context(frame->width, rows), source, sourceStride, 0, rows, target,
                  frame->linesize);
    }
}

} // namespace tollix::platform::ffmpeg
