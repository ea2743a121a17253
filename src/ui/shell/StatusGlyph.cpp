#include "ui/shell/StatusGlyph.h"

#include "app/TrayPort.h"
#include "model/HexColor.h"
#include "ui/kit/TollixLogo.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tollix {

namespace {

const QPointF centre(StatusGlyph::width / 2.0, StatusGlyph::height / 2.0);

const QColor &glyphInk()
{
    static const QColor ink = hexColor(u"39343D");
    return ink;
}

const QColor &recordingDot()
{
    static const QColor red = hexColor(u"EF4E55");
    return red;
}

QFont badgeFont()
{
    QFont font;
    font.setPixelSize(8);
    font.setBold(true);
    return font;
}

QString badgeText(qint64 count)
{
    return QString::number(count);
}

} // namespace

StatusGlyphState StatusGlyphState::of(const TrayPort &tray)
{
    StatusGlyphState state;
    state.recordingState = tray.recordingState();
    state.captureActivity = tray.hasCaptureActivity();
    state.analysisInProgress = tray.hasAnalysisInProgress();
    state.savedForLater = tray.savedForLaterBugs();
    return state;
}

double StatusGlyph::pulseOpacityAt(double seconds)
{
    const double period = 2 * pulseHalfPeriod;
    double phase = std::fmod(std::max(seconds, 0.0), period) / pulseHalfPeriod;
    if (phase > 1)
        phase = 2 - phase;
    return 0.35 + 0.65 * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(phase);
}

double StatusGlyph::spinnerDegreesAt(double seconds)
{
    return 360.0 * std::fmod(std::max(seconds, 0.0), spinnerPeriod) / spinnerPeriod;
}

QRectF StatusGlyph::badgeRect(qint64 count)
{
    const QFontMetricsF metrics(badgeFont());
    const double w = std::max(12.0, std::ceil(metrics.horizontalAdvance(badgeText(count))) + 6);
    const double h = std::max(12.0, std::ceil(metrics.height()));
    QRectF rect(0, 0, w, h);
    rect.moveCenter(centre + QPointF(9, -6));
    // Long counts grow to the left, so the capsule stays inside the picture.
    if (rect.right() > width)
        rect.moveRight(width);
    if (rect.top() < 0)
        rect.moveTop(0);
    return rect;
}

QRectF StatusGlyph::stateDotRect()
{
    QRectF rect(0, 0, 5, 5);
    rect.moveCenter(centre + QPointF(7, 6));
    return rect;
}

QImage StatusGlyph::render(const StatusGlyphState &state, const QColor &foreground,
                           qreal devicePixelRatio)
{
    QImage image(QSize(width, height) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor secondary = foreground;
    secondary.setAlphaF(0.5);

    if (state.analysisInProgress) {
        painter.save();
        painter.translate(centre);
        painter.rotate(state.spinnerDegrees);
        QPen pen(foreground, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // 70 % of the circle, starting at three o'clock and running clockwise
        // (Qt's angles run counter-clockwise, in sixteenths of a degree).
        painter.drawArc(QRectF(-10.5, -10.5, 21, 21), 0, -int(0.7 * 360 * 16));
        painter.restore();
    }

    TollixLogo::paintMark(painter, centre - QPointF(8.5, 8.5), 17, 1.1, foreground);

    const QRectF dot = stateDotRect();
    painter.setPen(Qt::NoPen);
    if (state.captureActivity) {
        QColor ink = foreground;
        ink.setAlphaF(std::clamp(state.pulseOpacity, 0.0, 1.0));
        painter.setBrush(ink);
        painter.drawEllipse(dot);
    } else if (state.recordingState == RecordingState::starting ||
               state.recordingState == RecordingState::recording) {
        painter.setBrush(recordingDot());
        painter.drawEllipse(dot);
    } else if (state.recordingState == RecordingState::idle) {
        painter.setBrush(secondary);
        painter.drawRoundedRect(dot, 1, 1);
    } else {
        painter.setBrush(secondary);
        painter.drawEllipse(dot);
    }

    if (state.savedForLater >= 1) {
        const QRectF badge = badgeRect(state.savedForLater);
        const double radius = badge.height() / 2;
        painter.setBrush(glyphInk());
        painter.drawRoundedRect(badge, radius, radius);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 1));
        const QRectF border = badge.adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(border, radius - 0.5, radius - 0.5);
        painter.setFont(badgeFont());
        painter.drawText(badge, Qt::AlignCenter, badgeText(state.savedForLater));
    }
    return image;
}

} // namespace tollix
