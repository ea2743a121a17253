#include "ui/report/ReportTint.h"

#include "model/HexColor.h"

namespace tollix {

QColor reportTintColor(ReportTint tint, double opacity)
{
    QColor color;
    switch (tint) {
    case ReportTint::red:
        color = systemRed();
        break;
    case ReportTint::orange:
        color = systemOrange();
        break;
    case ReportTint::purple:
        color = hexColor(u"AF52DE");
        break;
    case ReportTint::green:
        color = systemGreen();
        break;
    case ReportTint::secondary:
        color = hexColor(u"6E6E73");
        break;
    }
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

} // namespace tollix
