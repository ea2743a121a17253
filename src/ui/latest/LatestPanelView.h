#pragma once

#include <QPainterPath>
#include <QPoint>
#include <QRectF>
#include <QWidget>

#include <functional>

namespace tollix {

class ActiveRecording;
class AppSettings;
class CaptureLibrary;
class LatestInboxView;
class LatestPanelState;

// The Latest panel's window: a rounded card with an arrow towards the
// tray icon (while docked), a drag handle, a header with the recording
// state and three buttons, and the inbox below. Every button calls a
// hook; the window decides nothing itself.
class LatestPanelView final : public QWidget
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<void()> onPopOut;
        std::function<void()> onDetach;
        std::function<void()> onClose;
        std::function<void()> onSettings;
        // The panel's own keys (Esc, z), before the inbox's; true when taken.
        std::function<bool(QKeyEvent *)> keyRule;
    };

    // The header reads the recording from recording, the project from
    // library and the leader key from settings.
    LatestPanelView(const CaptureLibrary &library, const ActiveRecording &recording,
                    const AppSettings &settings, LatestPanelState &state, LatestInboxView *inbox,
                    Hooks hooks, QWidget *parent = nullptr);

    LatestInboxView *inbox() const { return m_inbox; }
    // The height the content asks for.
    int fittingHeight() const;
    // The header's second line: the recorded source and the project.
    QString sourceLine() const;
    QString settingsToolTip() const;

    // Button areas, for tests and hit testing.
    QRectF popOutButton() const;
    QRectF settingsButton() const;
    QRectF closeButton() const;
    QRectF dragHandle() const;
    // The card and its arrow as they are drawn (window coordinates).
    QPainterPath outline() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    double topPadding() const;
    // The card's edge, its border included.
    QRectF cardFrame() const;
    // The arrow towards the tray while docked; empty when floating.
    QPainterPath arrow() const;
    double headerTop() const;
    void placeInbox();

    const CaptureLibrary &m_library;
    const ActiveRecording &m_recording;
    const AppSettings &m_settings;
    LatestPanelState &m_state;
    LatestInboxView *m_inbox;
    Hooks m_hooks;
    bool m_dragging = false;
    QPoint m_dragOffset;
    QRectF m_hovered;
};

} // namespace tollix
