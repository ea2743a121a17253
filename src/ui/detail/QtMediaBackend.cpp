#include "ui/detail/QtMediaBackend.h"

#include "model/AppLog.h"

#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <cmath>

namespace tollix {

std::unique_ptr<MediaBackend> MediaBackend::makeDefault()
{
    return std::make_unique<QtMediaBackend>();
}

QtMediaBackend::QtMediaBackend(QObject *parent)
    : MediaBackend(parent), m_player(new QMediaPlayer(this)), m_sink(new QVideoSink(this))
{
    m_player->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &videoFrame) {
        if (videoFrame.isValid())
            emit frame(videoFrame.toImage());
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &QtMediaBackend::handleStatus);
    connect(m_player, &QMediaPlayer::durationChanged, this, [this] {
        if (m_announcedReady)
            emit ready(double(m_player->duration()) / 1000.0, m_sink->videoSize());
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString &message) {
                AppLog::app().error("Clip playback failed: %1", message);
                emit failed(message);
            });
}

QtMediaBackend::~QtMediaBackend()
{
    m_player->stop();
}

void QtMediaBackend::open(const QString &path)
{
    m_announcedReady = false;
    m_ended = false;
    m_requested = 0;
    m_player->setSource(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
}

void QtMediaBackend::play()
{
    // A player that reached the end plays again only from a fresh start:
    // it is stopped, then moved back to where it was asked to be.
    if (m_ended) {
        m_ended = false;
        m_player->stop();
        m_player->setPosition(m_requested);
    }
    m_player->play();
}

void QtMediaBackend::pause()
{
    m_player->pause();
}

void QtMediaBackend::seek(double seconds, bool)
{
    // Qt Multimedia has no seek tolerance: every seek is as exact as the
    // platform's decoder makes it.
    m_requested = qint64(std::llround(std::max(seconds, 0.0) * 1000.0));
    m_player->setPosition(m_requested);
}

double QtMediaBackend::position() const
{
    return double(m_player->position()) / 1000.0;
}

void QtMediaBackend::handleStatus()
{
    switch (m_player->mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
        if (!m_announcedReady) {
            m_announcedReady = true;
            QSize size = m_sink->videoSize();
            if (size.isEmpty()) {
                const auto resolution =
                    m_player->metaData().value(QMediaMetaData::Resolution).toSize();
                size = resolution;
            }
            emit ready(double(m_player->duration()) / 1000.0, size);
        }
        break;
    case QMediaPlayer::EndOfMedia:
        m_ended = true;
        m_requested = m_player->duration();
        emit endOfMedia();
        break;
    case QMediaPlayer::InvalidMedia:
        emit failed(m_player->errorString());
        break;
    default:
        break;
    }
}

} // namespace tollix
