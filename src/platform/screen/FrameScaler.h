#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <memory>
#include <utility>

struct SwsContext;

namespace tollix::platform {

// Brings captured pictures to a stream's output size. The output is one
// picture that stays in place from frame to frame, like the captured one, and
// only the rows that a change in the source reaches are scaled again. Keeps
// its scaler between frames; use one object from one thread.
class FrameScaler
{
public:
    FrameScaler();
    ~FrameScaler();

    FrameScaler(const FrameScaler &) = delete;
    FrameScaler &operator=(const FrameScaler &) = delete;

    // The output of outputSize in Format_RGB32 showing source: stretched
    // over the whole output, or, with fit, as large as it goes without
    // changing its aspect ratio, centred on background. changed is the part
    // of source that differs from the source of the previous call; it counts
    // only when source is the same picture buffer (equal cache keys) and the
    // output keeps its shape, otherwise everything is scaled. outputChanged
    // is set to the part of the output that was drawn anew. Later calls
    // rewrite the returned picture in place (its cache key stays): keep a
    // copy() to keep it. Null for a null source or an empty output size.
    QImage scale(const QImage &source, const QRegion &changed, const QSize &outputSize, bool fit,
                 const QColor &background, QRegion &outputChanged);

    // Where the source lands inside the output.
    static QRect placement(const QSize &source, const QSize &output, bool fit);
    // The rows of an output of outputHeight that read any of the source
    // rows first..last of a source of sourceHeight, scaled with a filter
    // that reaches about one source row beyond each side.
    static std::pair<int, int> rowsReached(int first, int last, int sourceHeight, int outputHeight);

private:
    struct Output;

    void makeOutput(const QSize &source, const QSize &size, bool fit, const QColor &background);
    bool scaleRows(const QImage &source, const QList<std::pair<int, int>> &rows);
    void scaleWhole(const QImage &source);

    SwsContext *m_context = nullptr;
    std::unique_ptr<Output> m_output;
};

} // namespace tollix::platform
