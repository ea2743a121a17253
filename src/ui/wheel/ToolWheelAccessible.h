#pragma once

#include <QAccessibleWidget>
#include <QList>

namespace tollix {

class ToolWheelView;

// What assistive technology reads of the tool wheel: the wheel itself and,
// as its children, the colour ring's segments, each named after its colour,
// the last "Custom colour". The segments are painted, not widgets, so the
// wheel answers for them. Main thread.
class ToolWheelAccessible final : public QAccessibleWidget
{
public:
    explicit ToolWheelAccessible(ToolWheelView *view);
    ~ToolWheelAccessible() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    // The accessibility factory Qt asks for the wheel's interface.
    static QAccessibleInterface *create(const QString &className, QObject *object);

private:
    ToolWheelView *view() const;

    // Made when first asked for, owned through Qt's registry.
    mutable QList<QAccessibleInterface *> m_segments;
};

} // namespace tollix
