#pragma once

#include <QLabel>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace tollix {

class BugDetailController;
class PlayerController;

// "01:15.4 / 1:02:05" under the video, following the player.
class PlayerTimeLabel : public QLabel
{
    Q_OBJECT

public:
    PlayerTimeLabel(PlayerController &player, bool precise, QWidget *parent = nullptr);

private:
    void refresh();

    PlayerController &m_player;
    bool m_precise;
};

// The row under the video: back and forward 5 s, play and pause, the time,
// jump to the mark, the trim toggle, draw on frame, cinema mode and full
// screen. Items that do not apply are left out, never disabled.
class TransportBar : public QWidget
{
    Q_OBJECT

public:
    // toggleFullScreen: the detail's full-screen action, which knows its window.
    TransportBar(BugDetailController &controller, std::function<void()> toggleFullScreen,
                 QWidget *parent = nullptr);

    QToolButton *playButton() const { return m_play; }
    QToolButton *jumpButton() const { return m_jump; }
    QToolButton *trimButton() const { return m_trim; }
    QToolButton *drawButton() const { return m_draw; }
    QToolButton *cinemaButton() const { return m_cinema; }
    QToolButton *fullScreenButton() const { return m_fullScreen; }

    void refresh();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Jump, trim and draw keep their titles only while everything fits with them;
    // the time never gives up any of its width.
    void fitTitles();

    BugDetailController &m_controller;
    QToolButton *m_back;
    QToolButton *m_play;
    QToolButton *m_forward;
    QToolButton *m_jump;
    QToolButton *m_trim;
    QToolButton *m_draw;
    QToolButton *m_cinema;
    QToolButton *m_fullScreen;
    QLabel *m_time;
    QHBoxLayout *m_row;
};

} // namespace tollix
