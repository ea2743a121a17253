#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

struct SwsContext;

namespace tollix::platform {

// Brings captured pictures to a stream's output size. Keeps its scaler
// between frames; use one object from one thread.
class FrameScaler
{
public:
    FrameScaler() = default;
    ~FrameScaler();

    FrameScaler(const FrameScaler &) = delete;
    FrameScaler &operator=(const FrameScaler &) = delete;

    // An image of outputSize in Format_RGB32 showing source: stretched over
    // the whole output, or, with fit, as large as it goes without changing
    // its aspect ratio, centred on background. A source that already has
    // the output size comes back as it is.
    QImage scale(const QImage &source, const QSize &outputSize, bool fit, const QColor &background);

    // Where the source lands inside the output.
    static QRect placement(const QSize &source, const QSize &output, bool fit);

private:
    SwsContext *m_context = nullptr;
};

} // namespace tollix::platform
