#include "ui/wheel/ToolWheelView.h"

#include "model/HexColor.h"
#include "ui/wheel/ToolGlyphs.h"
#include "ui/wheel/ToolWheel.h"
#include "ui/wheel/ToolWheelAccessible.h"
#include "ui/wheel/WheelPainting.h"

#include <QAccessible>
#include <QEasingCurve>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tollix {

namespace {

constexpr double pi = std::numbers::pi;
using WheelPainting::withOpacity;

QColor grey(double white)
{
    return QColor::fromRgbF(float(white), float(white), float(white));
}

QPainterPath circle(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPointF onRadius(QPointF centre, double radius, double angle)
{
    return {centre.x() + radius * std::sin(angle), centre.y() - radius * std::cos(angle)};
}

// The classic ring's sectors: from this part of the radius outwards, their
// corners rounded by the inset, apart by the gap (degrees).
constexpr double classicInner = 0.45;
constexpr double classicInset = 16;
constexpr double classicGap = 9;

// The width of the pen that draws a classic sector's rim.
double classicRimWidth(bool highlighted)
{
    return 2 * classicInset + (highlighted ? 4 : 2);
}

// The modern wheel's pill for tool k of n, its height from the font.
QRectF modernPill(QPointF c, double R, int n, int k)
{
    const double a = k * 2 * pi / n;
    const QPointF centre(c.x() + 1.62 * R * std::sin(a), c.y() - 1.02 * R * std::cos(a));
    const double height = QFontMetricsF(WheelPainting::font(17)).height() + 30;
    return QRectF(centre.x() - 110, centre.y() - height / 2, 220, height);
}

// The colour ring of either look: its radii, the gap between segments
// (degrees), their inset and the custom swatch's checkerboard squares.
struct ColorRing
{
    double r0;
    double r1;
    double gap;
    double inset;
    int squares;
};

ColorRing colorRing(ToolWheelStyle style)
{
    const double R = ToolWheelGeometry::wheelLayout(style).radius;
    if (style == ToolWheelStyle::classic)
        return {0.23 * R, 0.37 * R, 2, 3, 105};
    return {0.23 * R, 0.37 * R, 0, 1, 180};
}

// A colour segment eases into and out of its hovered look.
constexpr int colorHoverMilliseconds = 120;

QColor mixed(const QColor &from, const QColor &to, double progress)
{
    const auto mix = [progress](float a, float b) { return a + (b - a) * float(progress); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

} // namespace

ToolWheelView::ToolWheelView(const Options &options, QWidget *parent)
    : QWidget(parent), m_options(options)
{
    static const bool accessible = [] {
        QAccessible::installFactory(&ToolWheelAccessible::create);
        return true;
    }();
    Q_UNUSED(accessible);
    m_colorHover.fill(0.0, m_options.colors.size() + 1);
    m_colorHoverEasing.resize(m_colorHover.size());
    setAccessibleName(QStringLiteral("Tool wheel"));
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

QSize ToolWheelView::sizeHint() const
{
    return ToolWheelGeometry::wheelLayout(m_options.style).frame.toSize();
}

void ToolWheelView::setSelectedColorHex(const QString &hex)
{
    if (m_options.selectedColorHex == hex)
        return;
    m_options.selectedColorHex = hex;
    update();
}

void ToolWheelView::hover(std::optional<QPointF> point)
{
    std::optional<ToolWheelGeometry::Hit> hit;
    if (point)
        hit = ToolWheelGeometry::wheelHit(m_options.style, m_options.tools,
                                          int(m_options.colors.size()), *point);
    if (hit == m_hoveredHit)
        return;
    const auto colorIndex = [](const std::optional<ToolWheelGeometry::Hit> &target) {
        return target && target->kind == ToolWheelGeometry::Hit::Kind::color
                   ? std::optional(target->colorIndex)
                   : std::nullopt;
    };
    const std::optional<int> left = colorIndex(m_hoveredHit);
    const std::optional<int> entered = colorIndex(hit);
    m_hoveredHit = hit;
    if (left != entered) {
        if (left)
            easeColorHover(*left, 0);
        if (entered)
            easeColorHover(*entered, 1);
    }
    emit outlineChanged();
    update();
}

void ToolWheelView::easeColorHover(int index, double target)
{
    if (index < 0 || index >= m_colorHover.size())
        return;
    if (QVariantAnimation *running = m_colorHoverEasing.at(index))
        running->stop();
    // Nothing to watch while hidden: the segment takes its look at once.
    if (!isVisible()) {
        m_colorHover[index] = target;
        return;
    }
    auto *easing = new QVariantAnimation(this);
    easing->setStartValue(m_colorHover.at(index));
    easing->setEndValue(target);
    easing->setDuration(colorHoverMilliseconds);
    easing->setEasingCurve(QEasingCurve::OutCubic);
    connect(easing, &QVariantAnimation::valueChanged, this, [this, index](const QVariant &value) {
        m_colorHover[index] = value.toDouble();
        update();
    });
    m_colorHoverEasing[index] = easing;
    easing->start(QAbstractAnimation::DeleteWhenStopped);
}

double ToolWheelView::colorHover(int index) const
{
    return index >= 0 && index < m_colorHover.size() ? m_colorHover.at(index) : 0;
}

QString ToolWheelView::colorSegmentName(int index) const
{
    if (index >= 0 && index < m_options.colors.size())
        return m_options.colors.at(index).name;
    return QStringLiteral("Custom colour");
}

QRectF ToolWheelView::colorSegmentBounds(int index) const
{
    const ColorRing ring = colorRing(m_options.style);
    const int n = int(m_options.colors.size()) + 1;
    return ToolWheel::sectorShape(ToolWheelGeometry::wheelLayout(m_options.style).centre, ring.r0,
                                  ring.r1, n, index, ring.inset, ring.gap)
        .boundingRect();
}

void ToolWheelView::mouseMoveEvent(QMouseEvent *event)
{
    hover(event->position());
    QWidget::mouseMoveEvent(event);
}

void ToolWheelView::leaveEvent(QEvent *event)
{
    hover(std::nullopt);
    QWidget::leaveEvent(event);
}

void ToolWheelView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const PickerTap tap =
        ToolWheel::tap(m_options.style, m_options.tools, m_options.colors, event->position());
    if (onTap)
        onTap(tap);
}

bool ToolWheelView::isHighlighted(WheelTool tool) const
{
    return tool == m_options.selectedTool || m_hoveredHit == ToolWheelGeometry::Hit::ofTool(tool);
}

QPainterPath ToolWheelView::outline() const
{
    const auto layout = ToolWheelGeometry::wheelLayout(m_options.style);
    const QPointF c = layout.centre;
    const double R = layout.radius;
    const int n = int(m_options.tools.size());
    QPainterPath outline;
    if (m_options.style == ToolWheelStyle::classic) {
        for (int k = 0; k < n; ++k) {
            const QPainterPath ring =
                ToolWheel::ringSector(c, classicInner * R, R, n, k, classicInset, classicGap);
            QPainterPathStroker rim;
            rim.setWidth(classicRimWidth(isHighlighted(m_options.tools.at(k))));
            rim.setCapStyle(Qt::RoundCap);
            rim.setJoinStyle(Qt::RoundJoin);
            outline = outline.united(rim.createStroke(ring).united(ring));
        }
        const ColorRing ring = colorRing(ToolWheelStyle::classic);
        const int colors = int(m_options.colors.size()) + 1;
        for (int i = 0; i < colors; ++i)
            outline = outline.united(
                ToolWheel::sectorShape(c, ring.r0, ring.r1, colors, i, ring.inset, ring.gap));
        // The disc and its 5-wide rim.
        return outline.united(circle(c, (2 * 0.23 * R - 10) / 2 + 2.5));
    }
    for (int k = 0; k < n; ++k) {
        QPainterPath pill;
        pill.addRoundedRect(modernPill(c, R, n, k).adjusted(-0.5, -0.5, 0.5, 0.5), 14.5, 14.5);
        outline = outline.united(pill);
    }
    return outline.united(circle(c, 0.6 * R + 0.5));
}

void ToolWheelView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (m_options.style == ToolWheelStyle::classic)
        paintClassic(painter);
    else
        paintModern(painter);
}

void ToolWheelView::paintClassic(QPainter &painter)
{
    const auto layout = ToolWheelGeometry::wheelLayout(ToolWheelStyle::classic);
    const QPointF c = layout.centre;
    const double R = layout.radius;
    const int n = int(m_options.tools.size());
    const QRectF frame(QPointF(0, 0), layout.frame);
    QLinearGradient body(frame.topLeft(), frame.bottomLeft());
    body.setColorAt(0, grey(0.26));
    body.setColorAt(1, grey(0.14));

    for (int k = 0; k < n; ++k) {
        const WheelTool tool = m_options.tools.at(k);
        const bool highlighted = isHighlighted(tool);
        const double a = k * 2 * pi / n;
        const QPainterPath outline =
            ToolWheel::ringSector(c, classicInner * R, R, n, k, classicInset, classicGap);
        const QPainterPath shape =
            ToolWheel::sectorShape(c, classicInner * R, R, n, k, classicInset, classicGap);
        WheelPainting::paintShadow(painter, shape, withOpacity(Qt::black, 0.55), 8, QPointF(0, 4));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withOpacity(Qt::white, highlighted ? 0.9 : 0.16),
                            classicRimWidth(highlighted), Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
        painter.drawPath(outline);
        painter.setPen(Qt::NoPen);
        painter.setBrush(body);
        painter.drawPath(shape);

        // The label: symbol over "Title (n)", turned along the ring.
        painter.save();
        painter.translate(onRadius(c, (R + 0.45 * R) / 2, a));
        painter.rotate(ToolWheel::labelRotation(a) * 180 / pi);
        const QString title = wheelToolTitle(tool) + QStringLiteral(" (") +
                              QString::number(wheelToolShortcutNumber(tool)) + QStringLiteral(")");
        const QFont font = WheelPainting::font(12, QFont::Bold);
        const QFontMetricsF metrics(font);
        const double textHeight = metrics.height();
        const double stackHeight = 19 + 4 + textHeight;
        const QRectF icon(-9.5, -stackHeight / 2, 19, 19);
        // The glyph grid leaves a margin; a 19-point symbol fills its box.
        ToolGlyphs::paintTool(painter, tool, icon.adjusted(-4, -4, 4, 4), 1.4, grey(0.94));
        const QRectF text(-80, icon.bottom() + 4, 160, textHeight);
        painter.setFont(font);
        painter.setPen(withOpacity(Qt::black, 0.85));
        painter.drawText(text.translated(0, 1.2), Qt::AlignCenter, title);
        painter.setPen(withOpacity(Qt::white, 0.28));
        painter.drawText(text.translated(0, -1), Qt::AlignCenter, title);
        painter.setPen(grey(0.95));
        painter.drawText(text, Qt::AlignCenter, title);
        painter.restore();
    }

    paintColorRing(painter);

    const double discRadius = (2 * 0.23 * R - 10) / 2;
    WheelPainting::paintShadow(painter, circle(c, discRadius), withOpacity(Qt::black, 0.5), 6,
                               QPointF(0, 2));
    painter.setBrush(hexColor(m_options.selectedColorHex));
    painter.setPen(QPen(grey(0.16), 5));
    painter.drawPath(circle(c, discRadius));
}

void ToolWheelView::paintModern(QPainter &painter)
{
    const auto layout = ToolWheelGeometry::wheelLayout(ToolWheelStyle::modern);
    const QPointF c = layout.centre;
    const double R = layout.radius;
    const int n = int(m_options.tools.size());

    for (int k = 0; k < n; ++k) {
        const WheelTool tool = m_options.tools.at(k);
        const bool highlighted = isHighlighted(tool);
        const QFont font = WheelPainting::font(17);
        const QRectF pill = modernPill(c, R, n, k);
        QPainterPath shape;
        shape.addRoundedRect(pill, 14, 14);
        WheelPainting::paintShadow(painter, shape, withOpacity(Qt::black, 0.3), 10, QPointF(0, 5));
        painter.setBrush(grey(highlighted ? 0.24 : 0.13));
        painter.setPen(QPen(withOpacity(Qt::white, highlighted ? 0.5 : 0.06), 1));
        painter.drawPath(shape);

        const QRectF row = pill.adjusted(20, 15, -20, -15);
        const QRectF icon(row.left(), row.center().y() - 9, 18, 18);
        ToolGlyphs::paintTool(painter, tool, icon.adjusted(-3, -3, 3, 3), 1.2, Qt::white);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(icon.right() + 12, row.top(), 120, row.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, wheelToolTitle(tool));
        painter.setFont(WheelPainting::font(16));
        painter.setPen(withOpacity(Qt::white, 0.7));
        painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(wheelToolShortcutNumber(tool)));
    }

    // The dial.
    const double D = 0.6 * R;
    const QRectF dialBox(c.x() - D, c.y() - D, 2 * D, 2 * D);
    WheelPainting::paintShadow(painter, circle(c, D), withOpacity(Qt::black, 0.45), 14,
                               QPointF(0, 7));
    QLinearGradient face(dialBox.topLeft(), dialBox.bottomRight());
    face.setColorAt(0, grey(0.24));
    face.setColorAt(1, grey(0.10));
    painter.setBrush(face);
    painter.setPen(QPen(withOpacity(Qt::white, 0.1), 1));
    painter.drawPath(circle(c, D));

    const int segments = int(m_options.colors.size()) + 1;
    const std::optional<int> marked =
        ToolWheel::markedColorIndex(m_options.colors, m_options.selectedColorHex);
    const double phi = marked.value_or(0) * 2 * pi / segments;
    painter.save();
    painter.translate(onRadius(c, 0.84 * D, phi));
    painter.rotate((phi - pi / 2) * 180 / pi);
    QPainterPath mark;
    mark.addRoundedRect(QRectF(-0.15 * D, -0.075 * D, 0.3 * D, 0.15 * D), 0.075 * D, 0.075 * D);
    WheelPainting::paintShadow(painter, mark, withOpacity(Qt::black, 0.35), 3, QPointF(0, 2));
    painter.setPen(Qt::NoPen);
    painter.setBrush(grey(0.8));
    painter.drawPath(mark);
    painter.restore();

    if (marked) {
        const double radius = 0.7 * D;
        const QRectF box(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
        const double start = phi - pi / 2 - pi / segments;
        QPainterPath arc;
        arc.arcMoveTo(box, -start * 180 / pi);
        arc.arcTo(box, -start * 180 / pi, -(2 * pi / segments) * 180 / pi);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(hexColor(m_options.selectedColorHex), 0.13 * D, Qt::SolidLine,
                            Qt::RoundCap, Qt::MiterJoin));
        painter.drawPath(arc);
    }

    paintColorRing(painter);

    painter.setBrush(hexColor(m_options.selectedColorHex));
    painter.setPen(QPen(withOpacity(Qt::white, 0.2), 1));
    painter.drawPath(circle(c, (2 * 0.23 * R - 4) / 2));
}

void ToolWheelView::paintColorRing(QPainter &painter)
{
    const auto [r0, r1, gap, inset, squares] = colorRing(m_options.style);
    const auto layout = ToolWheelGeometry::wheelLayout(m_options.style);
    const QPointF c = layout.centre;
    const QRectF frame(QPointF(0, 0), layout.frame);
    const int count = int(m_options.colors.size());
    const int n = count + 1;
    for (int i = 0; i < n; ++i) {
        const QPainterPath outline = ToolWheel::ringSector(c, r0, r1, n, i, inset, gap);
        const QPainterPath shape = ToolWheel::sectorShape(c, r0, r1, n, i, inset, gap);
        painter.setPen(Qt::NoPen);
        if (i < count) {
            painter.setBrush(hexColor(m_options.colors.at(i).hex));
            painter.drawPath(shape);
        } else {
            painter.setBrush(Qt::white);
            painter.drawPath(shape);
            // The pattern is aligned to the whole frame; only the cells
            // under the swatch are drawn.
            const double cell = std::max(frame.width(), frame.height()) / squares;
            const QRectF bounds = shape.boundingRect();
            const double left = std::floor(bounds.left() / cell) * cell;
            const double top = std::floor(bounds.top() / cell) * cell;
            const int across =
                int(std::ceil(std::max(bounds.right() - left, bounds.bottom() - top) / cell)) + 1;
            QPainterPath pattern = ToolWheel::checkerboard(
                QRectF(left - cell, top, (across + 1) * cell, (across + 1) * cell), across + 1);
            // Cells start at an even or odd place of the frame's pattern.
            if ((std::lround(left / cell) - 1 + std::lround(top / cell)) % 2 != 0)
                pattern.translate(cell, 0);
            painter.save();
            painter.setClipPath(shape);
            painter.setBrush(grey(0.58));
            painter.drawPath(pattern);
            painter.restore();
            const double a = i * 2 * pi / n;
            const double size = std::max(0.16 * r1, 9.0);
            const QPointF centre = onRadius(c, (r0 + r1) / 2, a);
            ToolGlyphs::paintEyedropper(
                painter, QRectF(centre.x() - size / 2, centre.y() - size / 2, size, size), 2,
                Qt::black);
        }
        // The rim turns from a thin dark line into a wider white one.
        const double hovered = colorHover(i);
        QPen pen(mixed(withOpacity(Qt::black, 0.35), withOpacity(Qt::white, 0.95), hovered),
                 2 * inset + 1 + 1.5 * hovered, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
    }
}

} // namespace tollix
