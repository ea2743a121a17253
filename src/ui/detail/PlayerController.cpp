#include "ui/detail/PlayerController.h"

#include "platform/clock/Clock.h"

#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tollix {

namespace {

// Playing at or this close before the range's end starts the range over.
constexpr double endSlack = 0.05;
// A tick this close to the trim end loops back already, so the frame after
// the end never shows.
constexpr double loopLead = 0.03;
// A trim at least this close to the whole clip is the whole clip.
constexpr double wholeClipSlack = 0.1;

std::optional<std::pair<qint64, QDateTime>> stampOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return std::pair{info.size(), info.lastModified()};
}

} // namespace

PlayerController::PlayerController(std::unique_ptr<MediaBackend> backend,
                                   const platform::Clock &clock, QObject *parent)
    : QObject(parent), m_backend(std::move(backend)), m_clock(clock), m_ticker(new QTimer(this))
{
    m_backend->setParent(nullptr);
    m_ticker->setInterval(tickIntervalMs);
    m_ticker->setTimerType(Qt::PreciseTimer);
    connect(m_ticker, &QTimer::timeout, this, [this] { handleTick(m_backend->position()); });
    connect(m_backend.get(), &MediaBackend::ready, this, &PlayerController::handleReady);
    connect(m_backend.get(), &MediaBackend::endOfMedia, this, &PlayerController::handleEnd);
    connect(m_backend.get(), &MediaBackend::frame, this, [this](const QImage &image) {
        m_frame = image;
        emit frameChanged();
    });
}

PlayerController::~PlayerController()
{
    m_ticker->stop();
    m_backend->disconnect(this);
}

void PlayerController::load(const QString &path, std::optional<double> duration,
                            std::optional<QSize> videoSize)
{
    // A clip exported again under the same name counts as another clip.
    const auto stamp = stampOf(path);
    if (m_url == path && m_fileStamp == stamp)
        return;
    m_url = path;
    m_fileStamp = stamp;
    setReady(false);
    setPlaying(false);
    setCurrentTime(0);
    setDuration(duration.value_or(0));
    if (videoSize && videoSize->width() > 0)
        setVideoSize(*videoSize);
    m_frame = QImage();
    m_backend->open(path);
}

void PlayerController::seek(double seconds, bool exact)
{
    const double end = std::max(m_duration, 0.0);
    const double target = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, end);
    setCurrentTime(target);
    m_backend->seek(target, exact);
}

void PlayerController::setTrim(double start, double end)
{
    const double clampedStart = std::max(start, 0.0);
    if (clampedStart != m_trimStart || end != m_trimEnd) {
        m_trimStart = clampedStart;
        m_trimEnd = end;
        emit trimChanged();
    }
    if (hasTrim() && (m_currentTime < m_trimStart || m_currentTime > m_trimEnd))
        seek(m_trimStart, true);
}

void PlayerController::play()
{
    const double end = hasTrim() ? m_trimEnd : m_duration;
    if (end > 0 && m_currentTime >= end - endSlack)
        seek(std::max(m_trimStart, 0.0), true);
    m_backend->play();
    setPlaying(true);
}

void PlayerController::pause()
{
    m_backend->pause();
    setPlaying(false);
}

void PlayerController::togglePlay()
{
    if (m_isPlaying)
        pause();
    else
        play();
}

void PlayerController::step(double delta)
{
    pause();
    seek(m_currentTime + delta, true);
}

void PlayerController::beginScrub()
{
    m_isScrubbing = true;
    m_lastScrubHost = m_clock.hostTime();
    pause();
}

void PlayerController::scrubTo(double seconds)
{
    m_lastScrubHost = m_clock.hostTime();
    seek(seconds, false);
}

void PlayerController::endScrub()
{
    m_isScrubbing = false;
    seek(m_currentTime, true);
}

void PlayerController::handleTick(double position)
{
    if (m_isScrubbing) {
        if (m_clock.hostTime() - m_lastScrubHost <= scrubGrace)
            return;
        m_isScrubbing = false;
    }
    if (m_isPlaying && trimLoops() && position >= m_trimEnd - loopLead) {
        seek(m_trimStart, true);
        return;
    }
    setCurrentTime(position);
}

void PlayerController::handleEnd()
{
    if (!m_isPlaying)
        return;
    // Some backends report the position as 0 once the file ended: the
    // playhead stays on the last frame.
    const double end = m_duration > 0 ? m_duration : m_backend->position();
    setPlaying(false);
    setCurrentTime(std::max(end, m_currentTime));
}

bool PlayerController::trimLoops() const
{
    return hasTrim() && m_trimEnd - m_trimStart < m_duration - wholeClipSlack;
}

void PlayerController::handleReady(double duration, QSize size)
{
    setReady(true);
    if (std::isfinite(duration) && duration > 0)
        setDuration(duration);
    if (size.width() > 0)
        setVideoSize(size);
}

void PlayerController::setCurrentTime(double value)
{
    if (m_currentTime == value)
        return;
    m_currentTime = value;
    emit currentTimeChanged(value);
}

void PlayerController::setDuration(double value)
{
    if (m_duration == value)
        return;
    m_duration = value;
    emit durationChanged(value);
}

void PlayerController::setPlaying(bool value)
{
    if (value)
        m_ticker->start();
    else
        m_ticker->stop();
    if (m_isPlaying == value)
        return;
    m_isPlaying = value;
    emit isPlayingChanged(value);
}

void PlayerController::setReady(bool value)
{
    if (m_isReady == value)
        return;
    m_isReady = value;
    emit isReadyChanged(value);
}

void PlayerController::setVideoSize(QSize value)
{
    if (m_videoSize == value)
        return;
    m_videoSize = value;
    emit videoSizeChanged(value);
}

} // namespace tollix
