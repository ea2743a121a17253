#pragma once

#include <QRegion>

class QWidget;

namespace tollix {

// The X shapes of the overlay windows. Without a compositor a window
// cannot be see-through: it shows only where its bounding shape lets it.
// Every call does nothing off X.
namespace overlayshape {

// The X window id of a top-level widget; 0 off X.
quint32 windowNumber(QWidget *window);
// Clicks reach the window only inside region (window coordinates).
void setInputRegion(QWidget *window, const QRegion &region);
// Clicks reach the whole window again.
void resetInputRegion(QWidget *window);
// The window shows only inside region (window coordinates).
void setBoundingRegion(QWidget *window, const QRegion &region);
// Puts the window above every other one.
void raise(QWidget *window);

} // namespace overlayshape

} // namespace tollix
