#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>

class QPainter;
class QWidget;

namespace tollix {

// The outer instance's look on one window or panel: the purple accent, a
// 10 % purple wash with a 3-point purple border over the whole content that
// takes no input, and for regular windows an "OUTER · DOGFOOD" strip,
// 22 points tall, above the content. In a normal instance it changes nothing.
class DogfoodOuterAppearance final : public QObject
{
    Q_OBJECT

public:
    static constexpr int stripHeight = 22;
    static constexpr double borderWidth = 3;
    static constexpr double washOpacity = 0.10;

    // The marking colour, "8B5CF6".
    static QColor purple();

    // Marks root when this is the outer instance, and does nothing
    // otherwise. The appearance lives as long as root.
    static DogfoodOuterAppearance *apply(QWidget *root, bool showsBadge);
    // The same whatever the instance's role (tests, the gallery).
    static DogfoodOuterAppearance *applyAlways(QWidget *root, bool showsBadge,
                                               QColor purple = DogfoodOuterAppearance::purple());

    bool showsBadge() const { return m_showsBadge; }
    QColor color() const { return m_purple; }

    // Paints the wash, the border and (with the badge) the strip over a
    // root of that size.
    static void paint(QPainter &painter, const QRect &bounds, bool showsBadge, QColor purple);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DogfoodOuterAppearance(QWidget *root, bool showsBadge, QColor purple);
    void placeOverlay();

    QPointer<QWidget> m_root;
    QWidget *m_overlay = nullptr;
    bool m_showsBadge;
    QColor m_purple;
};

} // namespace tollix
