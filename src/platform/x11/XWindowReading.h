#pragma once

// Private to the X layers; include after every Qt header (see XConnection.h).

#include "platform/screen/ScreenDisplay.h"
#include "platform/screen/ScreenWindow.h"

#include <QImage>
#include <QList>

#include <optional>

#include "platform/x11/XConnection.h"

namespace tollix::platform::x11 {

QList<ScreenDisplay> readDisplays(const XConnection &connection);

// Client windows, bottom-most first.
QList<Window> clientWindowIds(const XConnection &connection);
QList<ScreenWindow> readClientWindows(const XConnection &connection);
std::optional<ScreenWindow> readWindow(const XConnection &connection, Window window);

// The window's position in root coordinates; none when it is gone.
std::optional<QPoint> rootPosition(const XConnection &connection, Window window);

QImage readIcon(const XConnection &connection, Window window, int size);

} // namespace tollix::platform::x11
