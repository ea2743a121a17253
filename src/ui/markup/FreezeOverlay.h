#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

namespace tollix {

// The still picture over the recorded area while the screen is frozen. It
// never takes the keyboard and lets every click through.
class FreezePanel : public QWidget
{
    Q_OBJECT

public:
    FreezePanel(const QImage &image, const QRect &rootGeometry);
    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QImage m_image;
};

// Shows at most one freeze picture at a time. Main thread only.
class FreezeOverlay
{
public:
    // shown runs after a picture went up, so the drawing overlay can be
    // put back above it.
    explicit FreezeOverlay(std::function<void()> shown = {}) : m_shown(std::move(shown)) {}
    ~FreezeOverlay() { hide(); }

    FreezeOverlay(const FreezeOverlay &) = delete;
    FreezeOverlay &operator=(const FreezeOverlay &) = delete;

    // Replaces any earlier picture; a rectangle of a pixel or less in
    // either direction shows nothing.
    void show(const QImage &image, const QRect &rootGeometry);
    void hide();
    FreezePanel *panel() const { return m_panel; }

private:
    std::function<void()> m_shown;
    QPointer<FreezePanel> m_panel;
};

} // namespace tollix
