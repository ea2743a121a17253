#include "platform/media/ClipComposer.h"

#include "platform/files/FolderDescriptor.h"
#include "platform/media/Mp4VideoWriter.h"
#include "platform/media/PixelConverter.h"
#include "platform/media/VideoDecoder.h"

#include <QFile>

#include <cmath>
#include <cstring>

namespace tollix::platform {

namespace {

QRect pixelRect(const QRectF &target, const AVFrame *frame)
{
    if (target.width() <= 0 || target.height() <= 0)
        return {0, 0, frame->width, frame->height};
    return {int(std::lround(target.x())), int(std::lround(target.y())),
            qMax(1, int(std::lround(target.width()))), qMax(1, int(std::lround(target.height())))};
}

// Copies picture into canvas with its top-left corner at position, cut to the
// canvas; both are 32-bit images.
void drawInto(QImage &canvas, const QImage &picture, QPoint position)
{
    const QRect area = QRect(position, picture.size()).intersected(canvas.rect());
    if (area.isEmpty())
        return;
    const qsizetype bytes = qsizetype(area.width()) * 4;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar *from =
            picture.constScanLine(y - position.y()) + qsizetype(area.left() - position.x()) * 4;
        std::memcpy(canvas.scanLine(y) + qsizetype(area.left()) * 4, from, size_t(bytes));
    }
}

class Composition
{
public:
    Composition(const VideoEncoderSettings &settings, double totalSeconds, const QString &output)
        : m_writer(output, settings), m_fps(qMax(1, settings.fps)), m_totalSeconds(totalSeconds),
          m_canvas(settings.width, settings.height, QImage::Format_RGB32)
    {
        m_canvas.fill(Qt::black);
        if (!m_writer.startWriting(0))
            throw MediaError(m_writer.errorText());
    }

    void addPiece(const ClipPiece &piece)
    {
        ffmpeg::VideoDecoder decoder(piece.path);
        const double offset = piece.insertAt.seconds();
        const double end = offset + piece.duration.seconds();
        while (const AVFrame *frame = decoder.next()) {
            const double time = offset + qMax(0.0, decoder.secondsOf(frame));
            if (time >= end)
                break;
            emitFramesBefore(time);
            draw(frame, pixelRect(piece.targetRect, frame));
        }
    }

    void finish()
    {
        emitFramesBefore(m_totalSeconds);
        if (!m_writer.finishWriting(m_totalSeconds))
            throw MediaError(m_writer.errorText());
    }

private:
    double frameTime() const { return double(m_frameIndex) / m_fps; }

    // The clip shows the canvas as it is at every frame time before time.
    void emitFramesBefore(double time)
    {
        while (frameTime() < time && frameTime() < m_totalSeconds) {
            if (!m_writer.append(m_canvas, frameTime()))
                throw MediaError(m_writer.errorText());
            ++m_frameIndex;
        }
    }

    void draw(const AVFrame *frame, const QRect &target)
    {
        m_canvas.fill(Qt::black);
        drawInto(m_canvas, m_converter.toImage(frame, target.size()), target.topLeft());
    }

    Mp4VideoWriter m_writer;
    int m_fps;
    double m_totalSeconds;
    QImage m_canvas;
    qint64 m_frameIndex = 0;
    ffmpeg::PixelConverter m_converter;
};

} // namespace

void ClipComposer::compose(const QList<ClipPiece> &pieces, const VideoEncoderSettings &settings,
                           MediaTime totalDuration, const QString &output)
{
    try {
        Composition composition(settings, totalDuration.seconds(), output);
        for (const ClipPiece &piece : pieces)
            composition.addPiece(piece);
        composition.finish();
    } catch (const MediaError &) {
        static_cast<void>(FolderDescriptor::removePath(output));
        throw;
    }
}

} // namespace tollix::platform
