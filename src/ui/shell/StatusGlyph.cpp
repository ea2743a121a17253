#include "ui/shell/StatusGlyph.h"

#include "app/library/CaptureLibrary.h"
#include "app/marking/MarkingController.h"
#include "app/marking/TrayStatusController.h"
#include "app/recording/ActiveRecording.h"
#include "model/HexColor.h"
#include "ui/kit/TollixLogo.h"
#include "ui/shell/TraySources.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace tollix {

namespace {

bool hasStatus(const QList<CaptureSummary> &bugs, std::initializer_list<BugStatus::State> states)
{
    return std::any_of(bugs.cbegin(), bugs.cend(), [&](const CaptureSummary &capture) {
        return std::find(states.begin(), states.end(), capture.status.state()) != states.end();
    });
}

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

// The badge's digits are drawn a fifth narrower than the font's, and the
// space beside them is 2 points rather than 3: a tray slot is square, and
// three digits at full width would cover the whole mark.
constexpr double narrowDigits = 0.8;
constexpr double badgePadding = 2;
constexpr double badgeMinimum = 12;

double badgeTextAdvance(qint64 count)
{
    return QFontMetricsF(badgeFont()).horizontalAdvance(badgeText(count));
}

} // namespace

StatusGlyphState StatusGlyphState::of(const TraySources &tray)
{
    const QList<CaptureSummary> &bugs = tray.library.bugs();
    StatusGlyphState state;
    state.recordingState = tray.activeRecording.recordingState();
    state.captureActivity = tray.trayStatus.captureJustTaken() ||
                            tray.marking.pendingCaptureCount() > 0 ||
                            hasStatus(bugs, {BugStatus::State::saving});
    state.analysisInProgress =
        hasStatus(bugs, {BugStatus::State::queued, BugStatus::State::analyzing});
    state.savedForLater =
        std::count_if(bugs.cbegin(), bugs.cend(), [](const CaptureSummary &capture) {
            return capture.status.state() == BugStatus::State::savedForLater;
        });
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

QPointF StatusGlyph::centre(int slot)
{
    return QPointF(slot / 2.0, slot / 2.0);
}

double StatusGlyph::badgeDigitScale(qint64 count, int slot)
{
    const double advance = badgeTextAdvance(count);
    // A count too long even for narrow digits is squeezed into the slot
    // rather than cut: the badge shows every figure.
    return std::min(narrowDigits, (slot - 2 * badgePadding) / advance);
}

QRectF StatusGlyph::badgeRect(qint64 count, int slot)
{
    const double text = badgeTextAdvance(count) * badgeDigitScale(count, slot);
    const double w =
        std::min<double>(slot, std::max(badgeMinimum, std::ceil(text + 2 * badgePadding)));
    const double h = std::max(badgeMinimum, std::ceil(QFontMetricsF(badgeFont()).height()));
    // The capsule sits in the slot's top right corner, over the mark's, and
    // longer counts grow to the left.
    QRectF rect(0, 0, w, h);
    rect.moveTopRight(QPointF(slot, 0));
    return rect;
}

QRectF StatusGlyph::stateDotRect(int slot)
{
    QRectF rect(0, 0, 5, 5);
    rect.moveCenter(centre(slot) + QPointF(7, 6));
    return rect;
}

QImage StatusGlyph::render(const StatusGlyphState &state, const QColor &foreground,
                           qreal devicePixelRatio, int slot)
{
    QImage image(QSize(slot, slot) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter, state, foreground, slot);
    return image;
}

QIcon StatusGlyph::icon(const StatusGlyphState &state, const QColor &foreground,
                        qreal devicePixelRatio, const std::function<void(QImage &)> &decorate)
{
    QList<qreal> ratios = {1};
    if (devicePixelRatio != 1)
        ratios.append(devicePixelRatio);
    QIcon icon;
    for (const int slot : traySlots) {
        for (const qreal ratio : ratios) {
            QImage picture = render(state, foreground, ratio, slot);
            if (decorate)
                decorate(picture);
            // The host picks a picture by its size in device pixels.
            picture.setDevicePixelRatio(1);
            icon.addPixmap(QPixmap::fromImage(picture));
        }
    }
    return icon;
}

void StatusGlyph::paint(QPainter &painter, const StatusGlyphState &state, const QColor &foreground,
                        int slot)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = StatusGlyph::centre(slot);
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

    const QRectF dot = stateDotRect(slot);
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
        const QRectF badge = badgeRect(state.savedForLater, slot);
        const double radius = badge.height() / 2;
        painter.setBrush(glyphInk());
        painter.drawRoundedRect(badge, radius, radius);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 1));
        const QRectF border = badge.adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(border, radius - 0.5, radius - 0.5);
        painter.setFont(badgeFont());
        const double advance = badgeTextAdvance(state.savedForLater);
        painter.translate(badge.center());
        painter.scale(badgeDigitScale(state.savedForLater, slot), 1);
        painter.drawText(QRectF(-advance / 2 - 1, -badge.height() / 2, advance + 2, badge.height()),
                         Qt::AlignCenter, badgeText(state.savedForLater));
    }
    painter.restore();
}

} // namespace tollix
