#pragma once

#include <QSize>
#include <QString>

class QLabel;
class QWidget;

namespace tollix::test {

// The label under root that shows text; null when none does.
QLabel *labelShowing(QWidget &root, const QString &text);

// root shown at size and painted; the blank pixel rows between the first
// two lines of text painted in the columns of the label below (where a title
// ends and its detail begins). -1 when fewer than two lines are painted.
int blankRowsAboveLabel(QWidget &root, const QSize &size, const QLabel &below);

// The most blank rows a title and its detail line may have between them
// when they sit packed: the title's descent, the detail's space above its
// capitals, the design's widest gap of five pixels, and a pixel each way
// for antialiasing.
int packedLineGapLimit(const QLabel &title, const QLabel &detail);

} // namespace tollix::test
