#include "ui/kit/KitSplitter.h"

#include "ui/kit/Palette.h"

#include <QPainter>
#include <QSplitterHandle>

namespace tollix {

namespace {

class DividerHandle final : public QSplitterHandle
{
public:
    DividerHandle(Qt::Orientation orientation, QSplitter *parent)
        : QSplitterHandle(orientation, parent)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (orientation() == Qt::Horizontal)
            painter.fillRect(QRect(width() / 2, 0, 1, height()), Palette::divider());
        else
            painter.fillRect(QRect(0, height() / 2, width(), 1), Palette::divider());
    }
};

} // namespace

KitSplitter::KitSplitter(Qt::Orientation orientation, QWidget *parent)
    : QSplitter(orientation, parent)
{
    setHandleWidth(handleWidth);
}

QSplitterHandle *KitSplitter::createHandle()
{
    return new DividerHandle(orientation(), this);
}

} // namespace tollix
