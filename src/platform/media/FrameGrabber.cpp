#include "platform/media/FrameGrabber.h"

#include "platform/media/PixelConverter.h"
#include "platform/media/VideoDecoder.h"

#include <algorithm>
#include <memory>
#include <numeric>

namespace tollix::platform {

namespace {

// Slack for times that went through a file's time base.
constexpr double epsilon = 1e-6;

// One decoded frame that some request may take; converted to an image once,
// however many requests take it.
struct Candidate
{
    ffmpeg::Frame frame;
    double time = 0;
    std::optional<QImage> image;
};

// How far time lies from the span in which a frame is shown.
double distance(double time, double shownFrom, double shownUntil)
{
    if (time < shownFrom)
        return shownFrom - time;
    if (time < shownUntil)
        return 0;
    return time - shownUntil;
}

class BatchGrab
{
public:
    BatchGrab(const QList<double> &times, QSize maximumSize, double tolerance,
              const std::function<void(const FrameGrabber::Result &)> &deliver)
        : m_times(times), m_order(times.size()), m_best(times.size()), m_maximumSize(maximumSize),
          m_tolerance(tolerance), m_deliver(deliver)
    {
        std::iota(m_order.begin(), m_order.end(), 0);
        std::stable_sort(m_order.begin(), m_order.end(),
                         [&](qsizetype a, qsizetype b) { return m_times[a] < m_times[b]; });
    }

    double firstTime() const { return m_times[m_order.front()]; }
    bool done() const { return m_next >= m_order.size(); }

    // Offers the frame shown from shownFrom until shownUntil to the
    // requests near it; delivers the requests that no later frame can serve
    // better.
    void offer(const std::shared_ptr<Candidate> &candidate, double shownUntil)
    {
        const double shownFrom = candidate->time;
        for (qsizetype k = m_next; k < m_order.size(); ++k) {
            const double time = m_times[m_order[k]];
            if (time >= shownUntil && time - shownUntil > m_tolerance + epsilon)
                break;
            const double gap = distance(time, shownFrom, shownUntil);
            Best &best = m_best[m_order[k]];
            // On a tie the frame that is already shown at the time wins: a
            // time on a frame boundary belongs to the frame that starts there.
            const bool better = gap < best.gap || (gap == best.gap && time >= shownFrom);
            if (gap <= m_tolerance + epsilon && better) {
                best.gap = gap;
                best.candidate = candidate;
            }
        }
        while (!done() && m_times[m_order[m_next]] < shownUntil)
            deliverNext();
    }

    void finish()
    {
        while (!done())
            deliverNext();
    }

private:
    struct Best
    {
        double gap = std::numeric_limits<double>::infinity();
        std::shared_ptr<Candidate> candidate;
    };

    void deliverNext()
    {
        const qsizetype index = m_order[m_next++];
        FrameGrabber::Result result;
        result.requestedTime = m_times[index];
        if (const std::shared_ptr<Candidate> candidate = std::move(m_best[index].candidate)) {
            if (!candidate->image)
                candidate->image = convert(*candidate);
            if (!candidate->image->isNull()) {
                result.image = candidate->image;
                result.actualTime = candidate->time;
            }
        }
        m_deliver(result);
    }

    // A null image when the frame cannot be converted.
    QImage convert(const Candidate &candidate)
    {
        const QSize size =
            ffmpeg::fitInside({candidate.frame->width, candidate.frame->height}, m_maximumSize);
        try {
            return m_converter.toImage(candidate.frame.get(), size);
        } catch (const MediaError &) {
            return {};
        }
    }

    const QList<double> &m_times;
    QList<qsizetype> m_order;
    QList<Best> m_best;
    qsizetype m_next = 0;
    QSize m_maximumSize;
    double m_tolerance;
    const std::function<void(const FrameGrabber::Result &)> &m_deliver;
    ffmpeg::PixelConverter m_converter;
};

std::shared_ptr<Candidate> holdFrame(const AVFrame *frame, double time)
{
    auto candidate = std::make_shared<Candidate>();
    candidate->frame = ffmpeg::allocateFrame();
    ffmpeg::check(av_frame_ref(candidate->frame.get(), frame),
                  QStringLiteral("Out of memory for a video frame"));
    candidate->time = time;
    return candidate;
}

} // namespace

FrameGrabber::FrameGrabber(QString path, QSize maximumSize, double tolerance)
    : m_path(std::move(path)), m_maximumSize(maximumSize), m_tolerance(qMax(0.0, tolerance))
{}

std::optional<QImage> FrameGrabber::imageAt(double time)
{
    return imagesAt(QList<double>{time}).constFirst().image;
}

QList<FrameGrabber::Result> FrameGrabber::imagesAt(const QList<double> &times)
{
    QList<Result> results;
    results.reserve(times.size());
    imagesAt(times, [&](const Result &result) { results.append(result); });
    return results;
}

void FrameGrabber::imagesAt(const QList<double> &times,
                            const std::function<void(const Result &)> &deliver)
{
    m_errorText.clear();
    if (times.isEmpty())
        return;
    BatchGrab batch(times, m_maximumSize, m_tolerance, deliver);
    try {
        ffmpeg::VideoDecoder decoder(m_path);
        decoder.seek(batch.firstTime() - m_tolerance);
        std::shared_ptr<Candidate> shown;
        double shownDuration = 0;
        while (!batch.done()) {
            const AVFrame *frame = decoder.next();
            if (!frame)
                break;
            const double time = decoder.secondsOf(frame);
            if (shown && time > shown->time)
                batch.offer(shown, time);
            shown = holdFrame(frame, time);
            shownDuration = decoder.durationOf(frame);
        }
        if (shown && !batch.done())
            batch.offer(shown, shown->time + shownDuration);
    } catch (const MediaError &error) {
        m_errorText = error.description();
    }
    batch.finish();
}

} // namespace tollix::platform
