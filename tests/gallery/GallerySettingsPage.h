#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tollix::gallery {

// Renders a settings page as the settings window's content shows it: on the
// window's fill, 28 around it, width wide and as tall as it needs.
bool saveSettingsPage(QWidget *page, const QString &folder, const QString &name, int width = 720);

// Runs the event loop until done holds (background work of a page coming
// back); false when it never does within a generous limit.
bool waitUntil(const std::function<bool()> &done);

} // namespace tollix::gallery
