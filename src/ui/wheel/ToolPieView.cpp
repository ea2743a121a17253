#include "ui/wheel/ToolPieView.h"

#include "model/HexColor.h"
#include "model/SketchPalette.h"
#include "ui/kit/SymbolDrawings.h"
#include "ui/wheel/ToolGlyphs.h"
#include "ui/wheel/ToolPie.h"
#include "ui/wheel/ToolPiePointer.h"
#include "ui/wheel/WheelPainting.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QVariantAnimation>

#include <cmath>

namespace tollix {

namespace {

// The kit symbol of a shape or text tool; the line tools have glyphs of
// their own.
QString shapeSymbol(WheelTool tool)
{
    switch (tool) {
    case WheelTool::rectangle:
        return QStringLiteral("rectangle");
    case WheelTool::circle:
        return QStringLiteral("circle");
    default:
        return QStringLiteral("textformat");
    }
}

using WheelPainting::withOpacity;

struct PieColors
{
    QColor pillFill = hexColor(u"211F24");
    QColor accent = hexColor(u"39343D");
    QColor accentBorder = hexColor(u"D3CFD5");
    QColor pillText = hexColor(u"DDD8E1");
    QColor keyText = hexColor(u"AAA4AE");
    QColor rim = hexColor(u"211F24");
};

const PieColors &colors()
{
    static const PieColors pie;
    return pie;
}

QPainterPath circle(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// A tip's card: one line of text, centred horizontally on the anchor with
// its top there (or centred on it).
QRectF tipCard(const QString &text, QPointF anchor, bool anchorIsTop)
{
    const QFontMetricsF metrics(WheelPainting::font(10));
    const QSizeF size(metrics.horizontalAdvance(text) + 16, metrics.height() + 10);
    const double top = anchorIsTop ? anchor.y() : anchor.y() - size.height() / 2;
    return QRectF(anchor.x() - size.width() / 2, top, size.width(), size.height());
}

void paintTip(QPainter &painter, const QString &text, QPointF anchor, bool anchorIsTop)
{
    const QFont font = WheelPainting::font(10);
    const QRectF card = tipCard(text, anchor, anchorIsTop);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(withOpacity(hexColor(u"19171B"), 0.96));
    painter.setPen(QPen(withOpacity(colors().accentBorder, 0.6), 1));
    painter.drawRoundedRect(card, 5, 5);
    painter.setFont(font);
    painter.setPen(hexColor(u"C9C4CC"));
    painter.drawText(card, Qt::AlignCenter, text);
    painter.restore();
}

// The wedge of the colour ring around centre, middle direction mid ± half
// degrees clockwise from straight up.
QPainterPath wedge(QPointF centre, double radius, double mid, double half)
{
    QPainterPath path(centre);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // Qt's angles run counter-clockwise from the right.
    path.arcTo(box, 90 - (mid - half), -2 * half);
    path.closeSubpath();
    return path;
}

QRectF pillRect(int count, int index)
{
    const QPointF centre = ToolPie::pillCentre(count, index);
    const QSizeF size = ToolPie::pillSize;
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                  size.height());
}

// The needle's body, turned so that it points straight up.
QRectF needleRect()
{
    const double distance = ToolPie::dialDiameter / 2 - 3.5;
    return QRectF(-3.5, -distance - 6.5, 7, 13);
}

} // namespace

ToolPieView::ToolPieView(const Options &options, ToolPiePointer &pointer, QWidget *parent)
    : QWidget(parent), m_options(options), m_pointer(pointer)
{
    setAccessibleName(QStringLiteral("Markup tools"));
    setMouseTracking(true);
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TranslucentBackground);
    m_needleOpacity = m_pointer.needle().paused() ? 0.42 : 1;
    for (auto changed :
         {&ToolPiePointer::aimedIndexChanged, &ToolPiePointer::hoveredColorIndexChanged,
          &ToolPiePointer::hoveringDiscChanged}) {
        connect(&m_pointer, changed, this, &ToolPieView::outlineChanged);
        connect(&m_pointer, changed, this, qOverload<>(&QWidget::update));
    }
    connect(&m_pointer.needle(), &ToolPieNeedle::degreesChanged, this,
            &ToolPieView::outlineChanged);
    connect(&m_pointer.needle(), &ToolPieNeedle::degreesChanged, this,
            qOverload<>(&QWidget::update));
    connect(&m_pointer.needle(), &ToolPieNeedle::pausedChanged, this, &ToolPieView::fadeNeedle);
}

QSize ToolPieView::sizeHint() const
{
    return ToolPie::size.toSize();
}

void ToolPieView::setSelectedColorHex(const QString &hex)
{
    if (m_options.selectedColorHex == hex)
        return;
    m_options.selectedColorHex = hex;
    update();
}

void ToolPieView::finishAnimations()
{
    if (m_opening)
        m_opening->stop();
    if (m_fade)
        m_fade->stop();
    m_scale = 1;
    m_needleOpacity = m_pointer.needle().paused() ? 0.42 : 1;
    emit outlineChanged();
    update();
}

void ToolPieView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_scale >= 1 || m_opening)
        return;
    auto *opening = new QVariantAnimation(this);
    opening->setStartValue(0.94);
    opening->setEndValue(1.0);
    opening->setDuration(140);
    opening->setEasingCurve(QEasingCurve::OutCubic);
    connect(opening, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_scale = value.toDouble();
        emit outlineChanged();
        update();
    });
    m_opening = opening;
    opening->start(QAbstractAnimation::DeleteWhenStopped);
}

void ToolPieView::fadeNeedle()
{
    const double target = m_pointer.needle().paused() ? 0.42 : 1;
    if (m_fade)
        m_fade->stop();
    if (!isVisible()) {
        m_needleOpacity = target;
        update();
        return;
    }
    auto *fade = new QVariantAnimation(this);
    fade->setStartValue(m_needleOpacity);
    fade->setEndValue(target);
    fade->setDuration(120);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_needleOpacity = value.toDouble();
        update();
    });
    m_fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ToolPieView::mouseMoveEvent(QMouseEvent *event)
{
    m_pointer.update(int(m_options.tools.size()), event->position(), ToolPie::centre);
    QWidget::mouseMoveEvent(event);
}

void ToolPieView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const PickerTap tap = ToolPie::tap(m_options.tools, event->position());
    if (onTap)
        onTap(tap);
}

void ToolPieView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(ToolPie::centre);
    painter.scale(m_scale, m_scale);
    painter.translate(-ToolPie::centre);

    for (int i = 0; i < m_options.tools.size(); ++i)
        paintPill(painter, i);
    paintDial(painter);
    for (const Tip &tip : tips())
        paintTip(painter, tip.text, tip.anchor, tip.anchorIsTop);
}

QList<ToolPieView::Tip> ToolPieView::tips() const
{
    QList<Tip> tips;
    if (const auto tip = ToolPie::tipText(m_pointer.hoveredColorIndex(), m_pointer.hoveringDisc(),
                                          m_options.selectedColorHex))
        tips.append({*tip, ToolPie::tipCentre, false});
    // The aimed pill's hint stands above every pill.
    if (const auto aimed = m_pointer.aimedIndex(); aimed && *aimed < m_options.tools.size()) {
        const QRectF pill = pillRect(int(m_options.tools.size()), *aimed);
        tips.append({ToolPie::toolDescription(m_options.tools.at(*aimed)),
                     QPointF(pill.center().x(), pill.top() + 49), true});
    }
    return tips;
}

QPainterPath ToolPieView::outline() const
{
    QPainterPath outline = circle(ToolPie::centre, ToolPie::dialDiameter / 2);
    for (int i = 0; i < m_options.tools.size(); ++i) {
        QPainterPath pill;
        pill.addRoundedRect(pillRect(int(m_options.tools.size()), i), 7, 7);
        outline = outline.united(pill);
    }
    QPainterPath needle;
    needle.addRoundedRect(needleRect(), 3.5, 3.5);
    QTransform turned;
    turned.translate(ToolPie::centre.x(), ToolPie::centre.y());
    turned.rotate(m_pointer.needle().degrees());
    outline = outline.united(turned.map(needle));
    for (const Tip &tip : tips()) {
        QPainterPath card;
        // The card and its 1-wide border.
        card.addRoundedRect(
            tipCard(tip.text, tip.anchor, tip.anchorIsTop).adjusted(-0.5, -0.5, 0.5, 0.5), 5.5,
            5.5);
        outline = outline.united(card);
    }
    QTransform grown;
    grown.translate(ToolPie::centre.x(), ToolPie::centre.y());
    grown.scale(m_scale, m_scale);
    grown.translate(-ToolPie::centre.x(), -ToolPie::centre.y());
    return grown.map(outline);
}

void ToolPieView::paintPill(QPainter &painter, int index)
{
    const WheelTool tool = m_options.tools.at(index);
    const bool aimed = m_pointer.aimedIndex() == index;
    const bool highlighted = aimed || tool == m_options.selectedTool;
    const QRectF pill = pillRect(int(m_options.tools.size()), index);

    QPainterPath shape;
    shape.addRoundedRect(pill, 7, 7);
    WheelPainting::paintShadow(painter, shape, withOpacity(hexColor(u"08060C"), 0.46), 8,
                               QPointF(0, 5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(highlighted ? colors().accent : colors().pillFill);
    painter.drawPath(shape);

    const QColor ink = highlighted ? QColor(Qt::white) : colors().pillText;
    const QRectF row = pill.adjusted(9, 0, -9, 0);
    const QRectF iconBox(row.left(), row.center().y() - 12, 24, 24);
    if (tool == WheelTool::pen || tool == WheelTool::marker || tool == WheelTool::eraser) {
        const QRectF glyph(iconBox.center().x() - 10, iconBox.center().y() - 10, 20, 20);
        ToolGlyphs::paintTool(painter, tool, glyph, 1.1, ink);
    } else {
        const QRectF symbolBox(iconBox.center().x() - 9, iconBox.center().y() - 9, 18, 18);
        SymbolDrawings::draw(painter, shapeSymbol(tool), symbolBox, ink);
    }
    const QRectF digitBox(row.right() - 16, row.top(), 16, row.height());
    const QRectF titleBox(iconBox.right() + 6, row.top(), digitBox.left() - 6 - iconBox.right() - 6,
                          row.height());
    painter.setFont(WheelPainting::font(12));
    painter.setPen(ink);
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, wheelToolTitle(tool));
    painter.setFont(WheelPainting::font(10, QFont::Normal, true));
    painter.setPen(highlighted ? colors().accentBorder : colors().keyText);
    painter.drawText(digitBox, Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(wheelToolShortcutNumber(tool)));
}

void ToolPieView::paintDial(QPainter &painter)
{
    const QPointF c = ToolPie::centre;
    const double faceRadius = ToolPie::dialDiameter / 2;

    // The face with its dark band and hairline.
    WheelPainting::paintShadow(painter, circle(c, faceRadius),
                               withOpacity(hexColor(u"09070D"), 0.5), 8, QPointF(0, 4));
    painter.setPen(Qt::NoPen);
    painter.setBrush(hexColor(u"232126"));
    painter.drawPath(circle(c, faceRadius));
    painter.setBrush(hexColor(u"36343A"));
    painter.drawPath(circle(c, faceRadius - 5));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withOpacity(Qt::white, 0.14), 1));
    painter.drawPath(circle(c, faceRadius - 5));

    // The colour ring: five wedges, Red straight up, then clockwise.
    const double ringRadius = 30;
    WheelPainting::paintShadow(painter, circle(c, ringRadius), withOpacity(Qt::black, 0.56), 4,
                               QPointF(0, 3));
    const QList<NamedColor> &palette = SketchPalette::colors();
    painter.save();
    painter.setClipPath(circle(c, ringRadius));
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < palette.size(); ++i) {
        const QPainterPath segment = wedge(c, ringRadius, i * 72, 36);
        painter.setBrush(hexColor(palette.at(i).hex));
        painter.drawPath(segment);
        if (m_pointer.hoveredColorIndex() == i) {
            painter.setBrush(withOpacity(Qt::white, 0.21));
            painter.drawPath(segment);
        }
    }
    painter.setBrush(colors().rim);
    for (int i = 0; i < palette.size(); ++i) {
        painter.save();
        painter.translate(c);
        painter.rotate((i - 0.5) * 72);
        painter.drawRect(QRectF(-0.5, -ringRadius, 1, ringRadius));
        painter.restore();
    }
    const int selected = SketchPalette::nearestIndex(m_options.selectedColorHex);
    const double discRadius = 14.5;
    painter.setBrush(colors().rim);
    painter.drawPath(circle(c, discRadius));
    painter.setBrush(hexColor(palette.at(selected).hex));
    painter.drawPath(circle(c, discRadius - 1));
    painter.restore();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colors().rim, 2));
    painter.drawPath(circle(c, ringRadius - 1));

    paintNeedle(painter);
}

void ToolPieView::paintNeedle(QPainter &painter)
{
    painter.save();
    painter.translate(ToolPie::centre);
    painter.rotate(m_pointer.needle().degrees());
    painter.setOpacity(m_needleOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hexColor(u"C7BECD"));
    painter.drawRoundedRect(needleRect(), 3.5, 3.5);
    painter.restore();
}

} // namespace tollix
