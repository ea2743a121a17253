#pragma once

#include "ui/markup/DrawingSurfaces.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

namespace tollix {

class DrawPanel;
class DrawingOverlay;
class PointerCatcher;

// The drawing overlay's windows: one full-screen window per screen that
// bypasses the window manager. With a compositor the windows are
// see-through and take the pointer themselves; without one they show only
// their strokes and invisible windows beneath take the pointer. Passive
// windows let every click through (an empty X input shape). Escape goes to
// the overlay while shown.
class DrawingPanels : public QObject, public DrawingSurfaces
{
    Q_OBJECT

public:
    // The screens' areas (root coordinates) and whether a compositor runs;
    // by default what the display says when the panels show.
    struct Display
    {
        std::function<QList<QRect>()> screens;
        std::function<bool()> compositing;
    };

    explicit DrawingPanels(DrawingOverlay &overlay, Display display = {});
    ~DrawingPanels() override;

    void showPanels(bool passive) override;
    void hidePanels() override;
    bool hasPanels() const override { return !m_panels.isEmpty(); }
    void setPassive(bool passive) override;
    QSet<quint32> windowNumbers() const override;
    void redraw(const QRectF &area) override;
    void redrawAll() override;
    bool closeNoteFields() override;

    // Puts the windows above everything else of ours.
    void raise();
    QList<DrawPanel *> panels() const;

    // The pointer as the windows and the catcher report it.
    void pointerPressed(const QPointF &point);
    void pointerDragged(const QPointF &point);
    void pointerReleased(const QPointF &point);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DrawPanel *panelAt(const QPointF &point) const;
    void coverForDrawing();

    DrawingOverlay &m_overlay;
    Display m_display;
    QList<QPointer<DrawPanel>> m_panels;
    std::unique_ptr<PointerCatcher> m_catcher;
    bool m_compositing = true;
    bool m_passive = false;
};

} // namespace tollix
