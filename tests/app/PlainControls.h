#pragma once

#include <QStringList>

class QWidget;

namespace tollix::test {

// The style-drawn controls showing in root's tree: push buttons, scroll
// bars and splitters of Qt's own classes rather than the kit's, each as
// "class 'text' in parent-class". Empty when root shows only the kit's
// controls.
QStringList plainControls(const QWidget *root);

} // namespace tollix::test
