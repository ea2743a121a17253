#pragma once

#include "model/ClipInfo.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace tollix {

class PlayerController;

// A one-line transport for a capture's clip: play and pause, back 5 s, jump
// to just before the mark, and the elapsed and total time.
class CapturePlayerTransport : public QWidget
{
    Q_OBJECT

public:
    CapturePlayerTransport(PlayerController &player, ClipInfo clip, QWidget *parent = nullptr);

    // The time text: "00:05 / 01:30".
    static QString timeText(double currentTime, double duration);
    // Pauses and seeks to 3 s before the mark.
    static void jumpToMark(PlayerController &player, const ClipInfo &clip);

    QToolButton *playButton() const { return m_play; }
    QLabel *timeLabel() const { return m_time; }

private:
    void refresh();

    PlayerController &m_player;
    ClipInfo m_clip;
    QToolButton *m_play;
    QLabel *m_time;
};

} // namespace tollix
