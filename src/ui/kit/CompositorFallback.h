#pragma once

#include <QColor>
#include <QObject>
#include <QPainterPath>
#include <QRegion>
#include <QSize>

#include <functional>

class QWidget;

namespace tollix {

// Keeps a translucent floating window presentable where nothing composites
// windows, which shows black wherever the window is transparent. Without a
// compositor the window is shaped to its outline (only what the outline
// covers shows, X Shape extension) and the outline is filled with an opaque
// backdrop before the window paints, so that it shows opaque; with one it
// stays translucent and unshaped. It follows the compositor as it comes
// and goes (CompositorWatch::shared()).
class CompositorFallback final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool opaque READ isOpaque NOTIFY opaqueChanged)

public:
    // What the window paints, in window coordinates, as it is now.
    using Outline = std::function<QPainterPath()>;

    // Gives window, a top-level window, a translucent background and this
    // helper, which it owns. backdrop is the colour of its card, drawn
    // under the outline while nothing composites.
    static CompositorFallback *attach(QWidget *window, Outline outline, const QColor &backdrop);
    // The helper attached to window; none when it has none.
    static CompositorFallback *of(const QWidget *window);

    // Whether the window shows opaque and shaped now.
    bool isOpaque() const { return m_opaque; }
    // The region the window shows in (window coordinates) while it is
    // shaped; empty otherwise.
    QRegion shape() const { return m_opaque ? m_shape : QRegion(); }
    // The outline changed while the window kept its size.
    void outlineChanged();

    // The pixels of an area of size that outline covers: those whose centre
    // it holds, as antialiased painting covers them by half or more.
    static QRegion regionOf(const QPainterPath &outline, QSize size);

signals:
    void opaqueChanged(bool opaque);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CompositorFallback(QWidget *window, Outline outline, const QColor &backdrop);
    void followCompositor(bool composited);
    void reshape();

    QWidget *m_window;
    Outline m_outline;
    QColor m_backdrop;
    bool m_opaque = false;
    QRegion m_shape;
};

} // namespace tollix
