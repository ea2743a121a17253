#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

class QWidget;

namespace tollix {

// The outer instance is the copy of Tollix used to test another copy. It is
// marked unmistakably, so that the two are never confused: its titled windows
// say " — OUTER" and its views wear a purple wash (DogfoodOuterAppearance).
// Only the environment makes an instance the outer one.
namespace DogfoodMode {

// The variable whose value "outer" (trimmed, in any letter case) marks the
// outer instance.
inline constexpr const char *roleVariable = "TOLLIX_DOGFOOD_ROLE";

bool isOuter(const QProcessEnvironment &environment);
// The same, for this process.
bool isOuter();

// In the outer instance: marks the title of every window now and of every
// window that shows, changes its title or becomes active later. Installs
// itself once per process; nothing in a normal instance.
void markWindowTitles();
// Whether the title marking is installed.
bool isMarkingTitles();

// The marked form of a title: "OUTER" for an empty one, " — OUTER" added
// otherwise, unchanged when it already says "OUTER".
QString markedTitle(const QString &title);
// Marks a window's title. Only windows with a title bar are touched.
void markTitle(QWidget *window);
bool hasTitleBar(const QWidget *window);

// A panel made elsewhere that wears the marking without the strip sets this
// property to true before it first shows.
inline constexpr const char *panelHostProperty = "tollixOuterPanel";

// In the outer instance: gives every window that the application shows the
// outer appearance, once per window, as it first shows. Installs itself once
// per process; nothing in a normal instance.
void markWindowAppearances();
bool isMarkingAppearances();
// How a window wears the appearance: with the strip (true) for the regular
// windows with a title bar, without it (false) for the floating panels
// (capture bar, its tooltip and audio menu, toasts, the Latest and saved-
// capture panels, and panels that set panelHostProperty); none for the
// rest (menus, overlays, the tool wheel, the quick capture window).
std::optional<bool> appearanceBadge(const QWidget *window);

} // namespace DogfoodMode

} // namespace tollix
