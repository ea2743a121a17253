#pragma once

#include <QStringList>

class QWidget;

namespace tollix::test {

// The style-drawn controls showing in root's tree: push buttons, tool
// buttons (but the sidebar footer's problem chip), check boxes, group
// boxes, scroll bars, splitters, progress bars and message boxes of Qt's
// own classes rather than the kit's, each as "class 'text' in
// parent-class". Empty when root shows only the kit's controls.
QStringList plainControls(const QWidget *root);

// The widgets showing in root's tree whose text is sized in points (a
// share of the desktop's font) or is smaller than the smallest size,
// each as "class 'text' at size". Empty when every text is in pixels and
// at least smallestPixels high.
QStringList textsOffTheScale(const QWidget *root, int smallestPixels = 10);

} // namespace tollix::test
