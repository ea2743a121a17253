#pragma once

#include "ui/detail/MediaBackend.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class QTimer;

namespace tollix {

namespace platform {
class Clock;
}

// The playback state of one capture's clip over one media backend: the
// playhead, the clip's length, play state, readiness, picture size and the
// trim range that playback loops in. Every view of the bug detail moves
// the playhead and the play state through it. Main thread only.
//
// While playing it reads the backend's position every 16 ms and feeds it
// to handleTick; tests call handleTick themselves with a fake backend.
class PlayerController : public QObject
{
    Q_OBJECT

public:
    // How often the playhead follows playback.
    static constexpr int tickIntervalMs = 16;
    // A scrub whose end never arrives is over this long after its last move.
    static constexpr double scrubGrace = 1.5;

    // clock gives host-clock seconds for the scrub stamps; it must outlive
    // the controller.
    PlayerController(std::unique_ptr<MediaBackend> backend, const platform::Clock &clock,
                     QObject *parent = nullptr);
    ~PlayerController() override;

    MediaBackend &backend() const { return *m_backend; }

    double currentTime() const { return m_currentTime; }
    double duration() const { return m_duration; }
    bool isPlaying() const { return m_isPlaying; }
    bool isReady() const { return m_isReady; }
    QSize videoSize() const { return m_videoSize; }
    double trimStart() const { return m_trimStart; }
    double trimEnd() const { return m_trimEnd; }
    // Whether a trim range is set at all.
    bool hasTrim() const { return m_trimStart < m_trimEnd; }
    const std::optional<QString> &url() const { return m_url; }
    bool isScrubbing() const { return m_isScrubbing; }
    double lastScrubHost() const { return m_lastScrubHost; }
    void setLastScrubHost(double value) { m_lastScrubHost = value; }
    // The last picture the backend showed; null before the first.
    const QImage &frame() const { return m_frame; }

    // Shows the clip file at path; nothing when it is the one loaded. The
    // duration and size are the caller's until the file says better.
    void load(const QString &path, std::optional<double> duration = std::nullopt,
              std::optional<QSize> videoSize = std::nullopt);
    // Moves the playhead, clamped to the clip.
    void seek(double seconds, bool exact);
    // Sets the range playback loops in and moves a playhead outside it to
    // its start.
    void setTrim(double start, double end);
    // Plays, first rewinding to the range's start when at its end.
    void play();
    void pause();
    void togglePlay();
    // Pauses and moves the playhead by delta seconds.
    void step(double delta);
    void beginScrub();
    // One position of a scrub drag: a quick, inexact seek.
    void scrubTo(double seconds);
    void endScrub();

    // One report of the playback position while playing.
    void handleTick(double position);
    // The backend reached the end of the file.
    void handleEnd();

signals:
    void currentTimeChanged(double seconds);
    void durationChanged(double seconds);
    void isPlayingChanged(bool playing);
    void isReadyChanged(bool ready);
    void videoSizeChanged(QSize size);
    void trimChanged();
    void frameChanged();

private:
    void setCurrentTime(double value);
    void setDuration(double value);
    void setPlaying(bool value);
    void setReady(bool value);
    void setVideoSize(QSize value);
    void handleReady(double duration, QSize size);
    bool trimLoops() const;

    std::unique_ptr<MediaBackend> m_backend;
    const platform::Clock &m_clock;
    QTimer *m_ticker;
    double m_currentTime = 0;
    double m_duration = 0;
    bool m_isPlaying = false;
    bool m_isReady = false;
    QSize m_videoSize{0, 0};
    double m_trimStart = 0;
    double m_trimEnd = 0;
    std::optional<QString> m_url;
    std::optional<std::pair<qint64, QDateTime>> m_fileStamp;
    bool m_isScrubbing = false;
    double m_lastScrubHost = 0;
    QImage m_frame;
};

} // namespace tollix
