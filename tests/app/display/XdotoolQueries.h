#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace tollix::test {

// What program printed on standard output, trimmed. Nothing when it did not
// finish within 30 seconds or, unless any exit will do, when it failed.
std::optional<QString> commandOutput(const QString &program, const QStringList &arguments,
                                     bool anyExit = false);

// What xdotool printed for arguments on the test display, or nothing when it
// failed.
std::optional<QString> xdotoolOutput(const QStringList &arguments);

// The ids of the windows xdotool's search finds by terms, in its order.
QStringList findWindows(const QStringList &terms);

// A window's frame in root coordinates.
std::optional<QRect> windowGeometry(const QString &window);

// The id and the title of the window with the keyboard focus; empty when
// xdotool cannot tell.
QString focusedWindow();
QString focusedWindowName();

QSize displaySize();

} // namespace tollix::test
