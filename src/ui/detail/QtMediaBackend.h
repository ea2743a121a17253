#pragma once

#include "ui/detail/MediaBackend.h"

class QMediaPlayer;
class QVideoSink;

namespace tollix {

// Plays a clip with QMediaPlayer and hands its pictures out through a
// video sink, so the player's views draw them with their own overlays.
class QtMediaBackend final : public MediaBackend
{
    Q_OBJECT

public:
    explicit QtMediaBackend(QObject *parent = nullptr);
    ~QtMediaBackend() override;

    void open(const QString &path) override;
    void play() override;
    void pause() override;
    void seek(double seconds, bool exact) override;
    double position() const override;

private:
    void handleStatus();

    QMediaPlayer *m_player;
    QVideoSink *m_sink;
    bool m_announcedReady = false;
    bool m_ended = false;
    // Milliseconds: where the last seek asked the player to be.
    qint64 m_requested = 0;
};

} // namespace tollix
