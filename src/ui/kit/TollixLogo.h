#pragma once

#include "ui/kit/TollixLogoWiggle.h"

#include <QColor>
#include <QSizeF>
#include <QWidget>

#include <array>
#include <optional>

class QVariantAnimation;

namespace tollix {

// The application's mark: a bug in strokes, drawn size x size in the middle
// of its hover area. When the pointer enters and hover animation is allowed,
// the ears and legs wiggle once. Drawn in the palette's window text colour
// unless a colour is set.
class TollixLogo final : public QWidget
{
    Q_OBJECT

public:
    TollixLogo(qreal size, qreal lineWidth, bool animatesOnHover,
               std::optional<QSizeF> hoverSize = std::nullopt, QWidget *parent = nullptr,
               platform::TimerSource &timers = platform::TimerSource::system());
    ~TollixLogo() override;

    void setColor(const QColor &color);
    // The desktop's reduce-motion setting: no wiggle while it is on.
    void setReduceMotion(bool reduceMotion);

    TollixLogoPose pose(TollixLogoWiggle::Side side) const;

    QSize sizeHint() const override;

    // Draws the mark with its top left corner at origin.
    static void paintMark(QPainter &painter, const QPointF &origin, qreal size, qreal lineWidth,
                          const QColor &color, const TollixLogoPose &left = {},
                          const TollixLogoPose &right = {});

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void animate(TollixLogoWiggle::Side side, const TollixLogoPose &pose, double seconds);

    qreal m_size;
    qreal m_lineWidth;
    bool m_animatesOnHover;
    QSizeF m_outerSize;
    bool m_reduceMotion = false;
    std::optional<QColor> m_color;
    std::array<TollixLogoPose, 2> m_poses;
    std::array<QVariantAnimation *, 2> m_animations{};
    TollixLogoWiggle m_wiggle;
};

} // namespace tollix
