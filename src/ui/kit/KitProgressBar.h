#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

namespace tollix {

// The kit's progress bar: a thin rounded track in the surface's ink, faint,
// with a fill in the ink. Told how far the work is, it fills that share of
// the track; busy (how far is unknown), a short segment runs along the
// track over and over, and only while the bar is shown.
class KitProgressBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int thickness = 4;
    static constexpr int frameInterval = 16;

    explicit KitProgressBar(QWidget *parent = nullptr);

    // Busy: the running segment instead of a share.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // The share done, 0 to 1 (clamped).
    void setValue(double share);
    double value() const { return m_value; }
    void setInk(const QColor &ink);
    const QColor &ink() const { return m_ink; }
    // Whether the running segment is moving (busy and shown).
    bool isRunning() const;

    // Where the running segment stands on track frame frames after it
    // started: it crosses the track in 1.2 seconds, over and over.
    static QRectF segment(const QRectF &track, int frame);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void syncTimer();

    bool m_busy = true;
    double m_value = 0;
    QColor m_ink;
    QTimer *m_timer;
    int m_frame = 0;
};

} // namespace tollix
