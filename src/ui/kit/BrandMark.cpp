#include "ui/kit/BrandMark.h"

#include "model/HexColor.h"
#include "ui/kit/Triangle.h"

#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

#include <cmath>

namespace tollix {

namespace {

QColor grey(double white)
{
    return QColor::fromRgbF(white, white, white);
}

QFont markFont(qreal pixelSize, QFont::Weight weight, bool serif = false)
{
    QFont font;
    if (serif) {
        font.setStyleHint(QFont::Serif);
        font.setFamily(QStringLiteral("serif"));
    }
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setWeight(weight);
    return font;
}

void drawText(QPainter &painter, const QRectF &square, const QString &text, const QFont &font,
              const QColor &ink)
{
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(square, Qt::AlignCenter | Qt::TextSingleLine, text);
}

void drawCodex(QPainter &painter, const QRectF &square)
{
    const qreal s = square.width();
    QPen pen(hexColor(u"2E7359"), 0.06 * s, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF petal(-0.10 * s, -0.23 * s, 0.20 * s, 0.46 * s);
    for (int i = 0; i < 6; ++i) {
        painter.save();
        painter.translate(square.center());
        painter.rotate(i * 60.0);
        painter.drawRoundedRect(petal, 0.04 * s, 0.04 * s);
        painter.restore();
    }
}

QRectF centred(const QRectF &square, qreal width, qreal height)
{
    return QRectF(square.center().x() - width / 2, square.center().y() - height / 2, width, height);
}

void drawAntigravity(QPainter &painter, const QRectF &square)
{
    const qreal s = square.width();
    const QRectF outer = centred(square, 0.52 * s, 0.48 * s);
    QLinearGradient gradient(outer.topLeft(), outer.bottomLeft());
    gradient.setColorAt(0, hexColor(u"FF8C33"));
    gradient.setColorAt(0.5, hexColor(u"F24D59"));
    gradient.setColorAt(1, hexColor(u"4D8CF2"));
    painter.setPen(Qt::NoPen);
    painter.fillPath(Triangle::path(outer), gradient);
    painter.fillPath(Triangle::path(centred(square, 0.18 * s, 0.18 * s).translated(0, 0.1 * s)),
                     grey(0.12));
}

void drawKiro(QPainter &painter, const QRectF &square)
{
    const qreal s = square.width();
    const QColor purple = QColor::fromRgbF(0.55, 0.3, 0.95);
    // A column of the body (0.36 s) and the hem (0.14 s), centred.
    const qreal top = square.center().y() - 0.25 * s;
    const QRectF body(square.center().x() - 0.21 * s, top, 0.42 * s, 0.36 * s);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(body, body.height() / 2, body.height() / 2);
    const qreal hemTop = body.bottom() - 0.08 * s;
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QRectF(body.left() + i * 0.14 * s, hemTop, 0.14 * s, 0.14 * s));
    painter.setBrush(purple);
    const qreal eyeY = body.center().y() + 0.02 * s;
    for (const qreal dx : {-0.07 * s, 0.07 * s})
        painter.drawEllipse(QPointF(body.center().x() + dx, eyeY), 0.035 * s, 0.035 * s);
}

// A filled cube seen from above a corner.
void drawCube(QPainter &painter, const QRectF &square, const QColor &ink)
{
    const qreal side = 0.46 * square.width();
    const QRectF box = centred(square, side, side);
    const QPointF c = box.center();
    const qreal r = side / 2;
    const qreal dx = r * std::sqrt(3.0) / 2;
    const QPointF top(c.x(), c.y() - r), upperRight(c.x() + dx, c.y() - r / 2),
        lowerRight(c.x() + dx, c.y() + r / 2), bottom(c.x(), c.y() + r),
        lowerLeft(c.x() - dx, c.y() + r / 2), upperLeft(c.x() - dx, c.y() - r / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPolygon(QPolygonF{top, upperRight, lowerRight, bottom, lowerLeft, upperLeft});
    // The edges that meet at the near corner, cut out in the background.
    QPen edge(painter.background().color(), side * 0.06);
    painter.setPen(edge);
    painter.drawLine(c, upperLeft);
    painter.drawLine(c, upperRight);
    painter.drawLine(c, bottom);
}

// A dot with two waves to its right, turned a quarter-turn's half back.
void drawRadioWaves(QPainter &painter, const QRectF &square, const QColor &ink)
{
    const qreal size = 0.44 * square.width();
    painter.save();
    painter.translate(square.center());
    painter.rotate(-45);
    painter.translate(-size * 0.25, 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawEllipse(QPointF(0, 0), size * 0.12, size * 0.12);
    QPen wave(ink, size * 0.12, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(wave);
    painter.setBrush(Qt::NoBrush);
    for (const qreal radius : {size * 0.35, size * 0.62})
        painter.drawArc(QRectF(-radius, -radius, 2 * radius, 2 * radius), -50 * 16, 100 * 16);
    painter.restore();
}

void drawFilled(QPainter &painter, const QRectF &square, const QColor &background)
{
    painter.fillRect(square, background);
    painter.setBackground(background);
}

void drawMark(QPainter &painter, const QRectF &square, const QString &id, const QPalette &palette)
{
    const qreal s = square.width();
    if (id == u"claude") {
        drawFilled(painter, square, QColor::fromRgbF(0.95, 0.91, 0.85));
        drawText(painter, square, QStringLiteral("A\\"), markFont(0.42 * s, QFont::ExtraBold),
                 QColor::fromRgbF(0.8, 0.4, 0.25));
    } else if (id == u"codex") {
        drawFilled(painter, square, QColor::fromRgbF(0.9, 0.95, 0.91));
        drawCodex(painter, square);
    } else if (id == u"antigravity") {
        drawFilled(painter, square, grey(0.12));
        drawAntigravity(painter, square);
    } else if (id == u"cursor") {
        drawFilled(painter, square, grey(0.9));
        drawCube(painter, square, grey(0.15));
    } else if (id == u"amp") {
        drawFilled(painter, square, QColor::fromRgbF(0.98, 0.92, 0.91));
        drawRadioWaves(painter, square, QColor::fromRgbF(0.85, 0.25, 0.2));
    } else if (id == u"opencode") {
        drawFilled(painter, square, grey(0.1));
        drawText(painter, square, QStringLiteral("oc"), markFont(0.36 * s, QFont::Black),
                 Qt::white);
    } else if (id == u"kiro") {
        drawFilled(painter, square, QColor::fromRgbF(0.55, 0.3, 0.95));
        drawKiro(painter, square);
    } else if (id == u"fx") {
        drawFilled(painter, square, Qt::white);
        painter.fillPath(Triangle::path(square.adjusted(0.22 * s, 0.22 * s, -0.22 * s, -0.22 * s)),
                         grey(0.08));
    } else if (id == u"pi") {
        drawFilled(painter, square, grey(0.94));
        drawText(painter, square, QStringLiteral("π"), markFont(0.52 * s, QFont::DemiBold, true),
                 grey(0.12));
    } else if (id == u"aider") {
        drawFilled(painter, square, QColor::fromRgbF(0.15, 0.55, 0.45));
        drawText(painter, square, QStringLiteral("ai"), markFont(0.38 * s, QFont::Black),
                 Qt::white);
    } else if (id == u"goose") {
        drawFilled(painter, square, grey(0.12));
        drawText(painter, square, QStringLiteral("g"), markFont(0.5 * s, QFont::Black), Qt::white);
    } else {
        QColor faint = palette.color(QPalette::WindowText);
        faint.setAlphaF(0.07f);
        painter.fillRect(square, faint);
        drawText(painter, square, BrandMark::fallbackLetter(id), markFont(0.42 * s, QFont::Bold),
                 palette.color(QPalette::WindowText));
    }
}

} // namespace

BrandMark::BrandMark(QString id, qreal size, QWidget *parent)
    : QWidget(parent), m_id(std::move(id)), m_size(size)
{
    setFixedSize(sizeHint());
}

QSize BrandMark::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return QSize(side, side);
}

QString BrandMark::assetPath(const QString &id)
{
    return QStringLiteral(":/brands/brand-") + id + QStringLiteral(".png");
}

QString BrandMark::fallbackLetter(const QString &id)
{
    if (id.isEmpty())
        return {};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, id);
    const qsizetype end = graphemes.toNextBoundary();
    return id.left(end > 0 ? end : id.size()).toUpper();
}

void BrandMark::paint(QPainter &painter, const QRectF &square, const QString &id,
                      const QPalette &palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(square, 0.22 * square.width(), 0.22 * square.width());
    painter.setClipPath(clip, Qt::IntersectClip);
    // A name that reaches outside the brand folder is no brand.
    const QImage asset = id.contains(u'/') ? QImage() : QImage(assetPath(id));
    if (!asset.isNull()) {
        const QSizeF fitted = QSizeF(asset.size()).scaled(square.size(), Qt::KeepAspectRatio);
        painter.drawImage(centred(square, fitted.width(), fitted.height()), asset);
    } else {
        drawMark(painter, square, id, palette);
    }
    painter.restore();
}

void BrandMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF square((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    paint(painter, square, m_id, palette());
}

} // namespace tollix
