#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace tollix::platform {

// Takes still images out of a movie file: for a requested time, the frame
// shown at that time, or else the nearest frame within the tolerance,
// scaled down to fit a box.
class FrameGrabber
{
public:
    struct Result
    {
        double requestedTime = 0;
        // None when no frame lies within the tolerance or the file could not
        // be read.
        std::optional<QImage> image;
        // Time of the frame taken, in seconds of the file.
        double actualTime = 0;
    };

    // maximumSize: images larger than this box are scaled down to fit it,
    // aspect ratio kept; an empty box keeps the frames' size. tolerance: how
    // far (in seconds) the frame taken may lie from the requested time.
    explicit FrameGrabber(QString path, QSize maximumSize = {}, double tolerance = 0);

    std::optional<QImage> imageAt(double time);
    // Decodes the file once, forward, for all times: results come in order of
    // time (equal times in the order given), each as soon as it is known.
    void imagesAt(const QList<double> &times, const std::function<void(const Result &)> &deliver);
    QList<Result> imagesAt(const QList<double> &times);

    // Why the last request had no images, when the file was at fault.
    const QString &errorText() const { return m_errorText; }

private:
    QString m_path;
    QSize m_maximumSize;
    double m_tolerance;
    QString m_errorText;
};

} // namespace tollix::platform
