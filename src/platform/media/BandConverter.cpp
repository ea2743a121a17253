#include "platform/media/BandConverter.h"

#include <vector>

namespace tollix::platform::ffmpeg {

namespace {

constexpr size_t keptContexts = 8;
// Columns start and end at multiples of this many pixels: whole chroma
// samples, and rows that the converter's vector code reads in full blocks.
constexpr int columnStep = 32;
// The converter writes stray chroma samples for pictures of 16 columns or
// fewer; a pass is never narrower than this.
constexpr int narrowest = 64;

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
    const QSize size(width, height);
    for (const auto &entry : m_contexts) {
        if (entry.first == size)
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
    m_contexts.emplace_back(size, made);
    return made;
}

void BandConverter::convert(const QImage &image, const QRegion &area, AVFrame *frame)
{
    const int width = frame->width;
    const int height = frame->height;
    const int bands = (height + bandHeight - 1) / bandHeight;
    // The columns each band needs, as [left, right) in pixels; empty when
    // the band is clean.
    std::vector<std::pair<int, int>> columns(size_t(bands), {width, 0});
    for (const QRect &rect : area) {
        const int left = qMax(0, rect.left()) / columnStep * columnStep;
        const int right = qMin(width, (rect.right() + columnStep) / columnStep * columnStep);
        if (left >= right)
            continue;
        const int first = qMax(0, rect.top()) / bandHeight;
        const int last = qMin(height - 1, rect.bottom()) / bandHeight;
        for (int band = first; band <= last; ++band) {
            auto &[bandLeft, bandRight] = columns[size_t(band)];
            bandLeft = qMin(bandLeft, left);
            bandRight = qMax(bandRight, right);
        }
    }
    auto dirty = [&](int band) {
        return columns[size_t(band)].first < columns[size_t(band)].second;
    };
    const uchar *pixels = image.constBits();
    const qsizetype stride = image.bytesPerLine();
    for (int band = 0; band < bands;) {
        if (!dirty(band)) {
            ++band;
            continue;
        }
        // Neighbouring dirty bands go in one pass over the columns of all.
        const int first = band;
        int left = width;
        int right = 0;
        for (; band < bands && dirty(band); ++band) {
            left = qMin(left, columns[size_t(band)].first);
            right = qMax(right, columns[size_t(band)].second);
        }
        if (right - left < narrowest) {
            right = qMin(width, left + narrowest);
            left = qMax(0, right - narrowest);
        }
        const int top = first * bandHeight;
        const int rows = qMin(band * bandHeight, height) - top;
        const uint8_t *source[] = {pixels + top * stride + left * 4};
        const int sourceStride[] = {int(stride)};
        uint8_t *target[] = {frame->data[0] + top * frame->linesize[0] + left,
                             frame->data[1] + top / 2 * frame->linesize[1] + left / 2,
                             frame->data[2] + top / 2 * frame->linesize[2] + left / 2};
        sws_scale(context(right - left, rows), source, sourceStride, 0, rows, target,
                  frame->linesize);
    }
}

} // namespace tollix::platform::ffmpeg
