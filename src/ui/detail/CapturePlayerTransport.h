#pragma once

#include "model/ClipInfo.h"

#include <QWidget>

class QLabel;

namespace tollix {

class KitButton;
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

    KitButton *playButton() const { return m_play; }
    QLabel *timeLabel() const { return m_time; }

private:
    void refresh();

    PlayerController &m_player;
    ClipInfo m_clip;
    KitButton *m_play;
    QLabel *m_time;
};

} // namespace tollix
