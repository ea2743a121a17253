#include "ui/wheel/ToolWheelAccessible.h"

#include "ui/wheel/ToolWheelView.h"

#include <QPointer>
#include <QWidget>

namespace tollix {

namespace {

// One segment of the colour ring: a button named after its colour.
class ColorSegmentAccessible final : public QAccessibleInterface
{
public:
    ColorSegmentAccessible(ToolWheelView *view, int index) : m_view(view), m_index(index) {}

    bool isValid() const override { return m_view && m_index <= m_view->options().colors.size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_view.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !isValid())
            return QString();
        return m_view->colorSegmentName(m_index);
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect bounds = m_view->colorSegmentBounds(m_index).toAlignedRect();
        return QRect(m_view->mapToGlobal(bounds.topLeft()), bounds.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!m_view || !m_view->isVisible())
            state.invisible = true;
        else if (m_view->hoveredHit() == ToolWheelGeometry::Hit::ofColor(m_index))
            state.hotTracked = true;
        return state;
    }

private:
    QPointer<ToolWheelView> m_view;
    int m_index;
};

} // namespace

ToolWheelAccessible::ToolWheelAccessible(ToolWheelView *view)
    : QAccessibleWidget(view, QAccessible::Client)
{}

ToolWheelAccessible::~ToolWheelAccessible()
{
    for (QAccessibleInterface *segment : std::as_const(m_segments))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(segment));
}

ToolWheelView *ToolWheelAccessible::view() const
{
    return static_cast<ToolWheelView *>(widget());
}

int ToolWheelAccessible::childCount() const
{
    return int(view()->options().colors.size()) + 1;
}

QAccessibleInterface *ToolWheelAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    while (m_segments.size() <= index) {
        auto *segment = new ColorSegmentAccessible(view(), int(m_segments.size()));
        QAccessible::registerAccessibleInterface(segment);
        m_segments.append(segment);
    }
    return m_segments.at(index);
}

int ToolWheelAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    return int(m_segments.indexOf(const_cast<QAccessibleInterface *>(child)));
}

QAccessibleInterface *ToolWheelAccessible::childAt(int x, int y) const
{
    const ToolWheelView::Options &options = view()->options();
    const std::optional<ToolWheelGeometry::Hit> hit =
        ToolWheelGeometry::wheelHit(options.style, options.tools, int(options.colors.size()),
                                    view()->mapFromGlobal(QPointF(x, y)));
    if (!hit || hit->kind != ToolWheelGeometry::Hit::Kind::color)
        return nullptr;
    return child(hit->colorIndex);
}

QAccessibleInterface *ToolWheelAccessible::create(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<ToolWheelView *>(object))
        return new ToolWheelAccessible(view);
    return nullptr;
}

} // namespace tollix
