#pragma once

#include <QRectF>
#include <QSet>

namespace tollix {

// The windows the drawing overlay paints on: one per screen while shown.
// Rectangles are root coordinates.
class DrawingSurfaces
{
public:
    virtual ~DrawingSurfaces() = default;

    // One window per screen present now; the first takes the keyboard
    // unless passive.
    virtual void showPanels(bool passive) = 0;
    virtual void hidePanels() = 0;
    virtual bool hasPanels() const = 0;
    // Passive windows let every click through to the windows below.
    virtual void setPassive(bool passive) = 0;
    // The X window ids of the windows.
    virtual QSet<quint32> windowNumbers() const = 0;
    // Repaints the part of area that falls on each window.
    virtual void redraw(const QRectF &area) = 0;
    virtual void redrawAll() = 0;
    // Closes every open note field without placing it; whether one was open.
    virtual bool closeNoteFields() = 0;
};

} // namespace tollix
