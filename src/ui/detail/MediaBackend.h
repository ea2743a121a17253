#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

namespace tollix {

// What the clip player needs of a media library: open a file, play, pause,
// seek and say where it is. The real one plays through Qt Multimedia; tests
// hand the player a fake that they move by hand.
class MediaBackend : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~MediaBackend() override = default;

    // Replaces what was open; an empty path closes it.
    virtual void open(const QString &path) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Seconds from the start of the file. An exact seek lands on the frame
    // at that time; an inexact one may stop at a nearby key frame.
    virtual void seek(double seconds, bool exact) = 0;
    // Where playback is now, in seconds.
    virtual double position() const = 0;

    // The real backend.
    static std::unique_ptr<MediaBackend> makeDefault();

signals:
    // The open file can play; its length in seconds (0 when unknown) and
    // the pixel size of its picture (empty when unknown).
    void ready(double duration, QSize videoSize);
    // The file could not be opened or played.
    void failed(const QString &message);
    // Playback reached the end of the file and stopped there.
    void endOfMedia();
    // The picture now on show.
    void frame(const QImage &image);
};

} // namespace tollix
