#pragma once

#include "model/ProjectSection.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tollix::gallery {

// Renders a settings page as the settings window's content shows it: on the
// window's fill, 28 around it, under the section's heading when one is
// given, width wide and as tall as it needs.
bool saveSettingsPage(QWidget *page, const QString &folder, const QString &name, int width = 720,
                      std::optional<ProjectSection> section = std::nullopt);

// Runs the event loop until done holds (background work of a page coming
// back); false when it never does within a generous limit.
bool waitUntil(const std::function<bool()> &done);

} // namespace tollix::gallery
