#include "ui/markup/DrawingPanels.h"

#include "platform/x11/CompositorWatch.h"

#include "ui/markup/DrawPanel.h"
#include "ui/markup/DrawingOverlay.h"
#include "ui/markup/FreezeOverlay.h"
#include "ui/markup/OverlayWindowShape.h"
#include "ui/markup/PointerCatcher.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>

namespace tollix {

DrawingPanels::DrawingPanels(DrawingOverlay &overlay, Display display)
    : m_overlay(overlay), m_display(std::move(display))
{
    if (!m_display.screens) {
        m_display.screens = [] {
            QList<QRect> areas;
            for (QScreen *screen : QGuiApplication::screens())
                areas.append(screen->geometry());
            return areas;
        };
    }
    if (!m_display.compositing)
        m_display.compositing = [] { return platform::CompositorWatch::shared().isActive(); };
}

DrawingPanels::~DrawingPanels()
{
    hidePanels();
}

QList<DrawPanel *> DrawingPanels::panels() const
{
    QList<DrawPanel *> result;
    for (const QPointer<DrawPanel> &panel : m_panels) {
        if (panel)
            result.append(panel);
    }
    return result;
}

void DrawingPanels::showPanels(bool passive)
{
    if (hasPanels())
        return;
    m_passive = passive;
    m_compositing = m_display.compositing();
    DrawPanel::Pointer pointer{[this](const QPointF &p) { pointerPressed(p); },
                               [this](const QPointF &p) { pointerDragged(p); },
                               [this](const QPointF &p) { pointerReleased(p); }};
    for (const QRect &area : m_display.screens()) {
        auto *panel = new DrawPanel(m_overlay, area, m_compositing, pointer);
        panel->onNoteCommitted = [this](const DrawPanel::Note &note) {
            m_overlay.placeNote(note.text, note.anchor);
        };
        panel->setPassive(passive);
        panel->show();
        m_panels.append(panel);
    }
    if (!m_compositing)
        m_catcher = std::make_unique<PointerCatcher>(
            PointerCatcher::Handlers{pointer.pressed, pointer.dragged, pointer.released});
    coverForDrawing();
    raise();
    if (!passive && !m_panels.isEmpty())
        m_panels.first()->activateWindow();
    qApp->installEventFilter(this);
}

void DrawingPanels::hidePanels()
{
    qApp->removeEventFilter(this);
    m_catcher.reset();
    for (const QPointer<DrawPanel> &panel : std::as_const(m_panels))
        delete panel.data();
    m_panels.clear();
}

void DrawingPanels::coverForDrawing()
{
    if (!m_catcher)
        return;
    QList<QRect> areas;
    if (!m_passive) {
        for (DrawPanel *panel : panels())
            areas.append(panel->rootGeometry());
    }
    m_catcher->cover(areas);
}

void DrawingPanels::raise()
{
    // The catcher's windows lie under the strokes, so an open note field
    // still takes its clicks.
    for (DrawPanel *panel : panels())
        overlayshape::raise(panel);
    // The application's floating panels (the capture bar, the tool wheel)
    // stay above the drawing; its ordinary windows and a frozen picture stay
    // below it.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        const bool floating = (window->windowFlags() & Qt::WindowStaysOnTopHint) ||
                              type == Qt::Tool || type == Qt::Popup || type == Qt::ToolTip;
        if (window->isVisible() && floating && !qobject_cast<DrawPanel *>(window) &&
            !qobject_cast<FreezePanel *>(window))
            overlayshape::raise(window);
    }
}

void DrawingPanels::setPassive(bool passive)
{
    m_passive = passive;
    for (DrawPanel *panel : panels())
        panel->setPassive(passive);
    coverForDrawing();
    raise();
}

QSet<quint32> DrawingPanels::windowNumbers() const
{
    QSet<quint32> numbers;
    for (DrawPanel *panel : panels()) {
        if (const quint32 number = overlayshape::windowNumber(panel))
            numbers.insert(number);
    }
    return numbers;
}

void DrawingPanels::redraw(const QRectF &area)
{
    for (DrawPanel *panel : panels())
        panel->redrawRoot(area);
}

void DrawingPanels::redrawAll()
{
    for (DrawPanel *panel : panels())
        panel->redrawAll();
}

bool DrawingPanels::closeNoteFields()
{
    bool closed = false;
    for (DrawPanel *panel : panels())
        closed = panel->takeNote().has_value() || closed;
    return closed;
}

DrawPanel *DrawingPanels::panelAt(const QPointF &point) const
{
    for (DrawPanel *panel : panels()) {
        if (QRectF(panel->rootGeometry()).contains(point))
            return panel;
    }
    const QList<DrawPanel *> all = panels();
    return all.isEmpty() ? nullptr : all.first();
}

void DrawingPanels::pointerPressed(const QPointF &point)
{
    if (m_passive)
        return;
    if (m_overlay.isErasing()) {
        m_overlay.erase(point);
    } else if (m_overlay.isTextTool()) {
        DrawPanel *panel = panelAt(point);
        if (!panel)
            return;
        if (const std::optional<DrawPanel::Note> open = panel->takeNote())
            m_overlay.placeNote(open->text, open->anchor);
        panel->openNoteField(point);
    } else {
        m_overlay.beginStroke(point);
    }
}

void DrawingPanels::pointerDragged(const QPointF &point)
{
    if (m_passive)
        return;
    if (m_overlay.isErasing())
        m_overlay.erase(point);
    else if (!m_overlay.isTextTool())
        m_overlay.extendStroke(point);
}

void DrawingPanels::pointerReleased(const QPointF &)
{
    if (m_passive || m_overlay.isErasing() || m_overlay.isTextTool())
        return;
    m_overlay.finishStroke();
}

bool DrawingPanels::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        m_overlay.escapePressed();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tollix
