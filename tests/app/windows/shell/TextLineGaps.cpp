#include "windows/shell/TextLineGaps.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <cstdlib>

namespace tollix::test {

namespace {

bool differs(QRgb pixel, QRgb background)
{
    return std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background)) +
               std::abs(qBlue(pixel) - qBlue(background)) >
           90;
}

// Whether row y paints anything between left and right other than the
// background at its right end, where a short line of text never reaches.
bool inked(const QImage &image, int y, int left, int right)
{
    const QRgb background = image.pixel(right, y);
    for (int x = left; x < right; ++x)
        if (differs(image.pixel(x, y), background))
            return true;
    return false;
}

} // namespace

QLabel *labelShowing(QWidget &root, const QString &text)
{
    for (QLabel *label : root.findChildren<QLabel *>())
        if (label->text() == text)
            return label;
    return nullptr;
}

int blankRowsAboveLabel(QWidget &root, const QSize &size, const QLabel &below)
{
    root.resize(size);
    root.show();
    QApplication::processEvents();
    const QImage image = root.grab().toImage();
    const int left = std::max(0, below.mapTo(&root, QPoint(0, 0)).x());
    const int right = std::min(image.width() - 1, left + below.width() - 1);
    int lines = 0;
    int blank = 0;
    bool previous = false;
    for (int y = 0; y < image.height(); ++y) {
        const bool now = inked(image, y, left, right);
        if (now && !previous && ++lines == 2)
            return blank;
        if (!now && lines == 1)
            ++blank;
        previous = now;
    }
    return -1;
}

int packedLineGapLimit(const QLabel &title, const QLabel &detail)
{
    const QFontMetrics above(title.font());
    const QFontMetrics under(detail.font());
    return above.descent() + under.ascent() - under.capHeight() + 5 + 1;
}

} // namespace tollix::test
