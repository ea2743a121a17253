#pragma once

#include <QList>
#include <QPointF>
#include <QRect>

#include <functional>
#include <memory>

namespace tollix {

// Invisible windows over the screens that take the pointer for drawing
// when no compositor runs: a see-through window is impossible then, and a
// window shaped to its strokes gets no clicks anywhere else. Reads its own
// X connection from the main loop. Does nothing off X.
class PointerCatcher
{
public:
    struct Handlers
    {
        // Root coordinates, left button only.
        std::function<void(const QPointF &)> pressed;
        std::function<void(const QPointF &)> dragged;
        std::function<void(const QPointF &)> released;
    };

    explicit PointerCatcher(Handlers handlers);
    ~PointerCatcher();

    PointerCatcher(const PointerCatcher &) = delete;
    PointerCatcher &operator=(const PointerCatcher &) = delete;

    // Covers areas (root coordinates) and raises the windows; an empty list
    // removes them.
    void cover(const QList<QRect> &areas);
    bool isCovering() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace tollix
