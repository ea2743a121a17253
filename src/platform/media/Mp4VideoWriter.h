#pragma once

#include "platform/media/VideoFileWriter.h"

#include <memory>

namespace tollix::platform {

// A VideoFileWriter over FFmpeg: libx264 into an MP4 file. Frames are
// converted on the calling thread into a short ring of pictures (only the
// rows that changed) and encoded on a thread of the writer's own. A reopened
// writer goes on with the same encoder, so a chain of files costs one.
class Mp4VideoWriter : public VideoFileWriter
{
public:
    using VideoFileWriter::append;

    // Prepares the encoder and the container for path. Throws MediaError when
    // the encoder cannot be set up for these settings.
    Mp4VideoWriter(QString path, const VideoEncoderSettings &settings);
    ~Mp4VideoWriter() override;

    bool startWriting(double sessionStart) override;
    Status status() const override;
    QString errorText() const override;
    bool isReadyForMoreMediaData() const override;
    bool append(const QImage &image, double time, const QRegion &changed) override;
    qint64 replacedFrames() const override;
    qint64 repeatedFrames() const override;
    bool finishWriting(std::optional<double> end = std::nullopt) override;
    void cancelWriting() override;
    bool reopen(const QString &path) override;
    int encodedWidth() const override;
    int encodedHeight() const override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace tollix::platform
