#include "ui/wheel/ToolWheelWindow.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace tollix {

ToolWheelWindow::ToolWheelWindow(QWidget *content)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("toolWheel"));
    setWindowTitle(QStringLiteral("Tool wheel"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    content->setFocusPolicy(Qt::NoFocus);
    setFixedSize(content->sizeHint());
}

void ToolWheelWindow::present(QPoint origin)
{
    move(origin);
    show();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void ToolWheelWindow::keyPressEvent(QKeyEvent *event)
{
    if (onKey && onKey(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tollix
