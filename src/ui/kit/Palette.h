#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QPalette>

// The colours that recur across windows and panels, each made once on first
// use and then shared. Colours used in one place only are written where they
// are used, with hexColor.
namespace tollix::Palette {

const QColor &inkBlack();
const QColor &gradientTop();
const QColor &gradientBottom();
// gradientTop to gradientBottom, from the top edge to the bottom edge of a
// rectangle of height 1; scale it to the filled rectangle.
const QLinearGradient &darkGradient();
const QColor &inkStrong();
const QColor &inkSecondary();
const QColor &inkTertiary();
const QColor &panelBorder();
const QColor &panelFill();
const QColor &paperFill();
const QColor &barBorder();
const QColor &paper();
const QColor &inkMuted();
const QColor &inkSoft();
const QColor &white();
const QColor &white85();
const QColor &white62();
const QColor &white50();
const QColor &white38();
const QColor &white25();
const QColor &white10();
const QColor &white12();
const QColor &barDarkFill();
const QColor &ink();
const QColor &inkDeep();
const QColor &hoverFill();
const QColor &borderStrong();
const QColor &divider();
const QColor &recordingRed();

// A light palette for floating panels, which look the same whatever the
// desktop's theme.
const QPalette &lightAppearance();

// The accent of controls, focus rings and informational tints: the system
// blue.
const QColor &accent();
// The accent at that opacity.
QColor accent(double opacity);

// The purple of the outer test instance's marking.
const QColor &outerInstancePurple();

} // namespace tollix::Palette
