#include "ui/notch/NotchPanelWindow.h"

#include "ui/detail/MediaBackend.h"
#include "ui/kit/CompositorFallback.h"
#include "ui/kit/DogfoodOuterAppearance.h"
#include "ui/notch/NotchReviewView.h"

#include <QApplication>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace tollix {

NotchPanelWindow::NotchPanelWindow(const NotchReviewModel::Collaborators &model, NotchUIState &ui,
                                   const platform::Clock &clock,
                                   std::function<void(bool)> onHoverChange, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::X11BypassWindowManagerHint),
      m_onHoverChange(std::move(onHoverChange))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Tollix review"));
    setAccessibleName(QStringLiteral("Review bar"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new NotchReviewView(model, ui, clock, [] { return MediaBackend::makeDefault(); });
    layout->addWidget(m_view);
    // The view fills the window.
    QPointer<NotchReviewView> view(m_view);
    CompositorFallback::attach(
        this, [view] { return view ? view->outline() : QPainterPath(); }, QColor(0x1C, 0x1C, 0x1E));
    DogfoodOuterAppearance::apply(m_view, false);
    qApp->installEventFilter(this);
}

NotchPanelWindow::~NotchPanelWindow()
{
    qApp->removeEventFilter(this);
}

void NotchPanelWindow::setExpandedLook(bool expanded)
{
    CompositorFallback::of(this)->outlineChanged();
    m_view->update();
    Q_UNUSED(expanded);
}

void NotchPanelWindow::moveTo(const QRect &frame, bool animated, double seconds)
{
    if (m_animation)
        m_animation->stop();
    if (!animated || !isVisible()) {
        setGeometry(frame);
        return;
    }
    auto *animation = new QPropertyAnimation(this, "geometry", this);
    animation->setDuration(int(seconds * 1000));
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(geometry());
    animation->setEndValue(frame);
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void NotchPanelWindow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_onHoverChange)
        m_onHoverChange(true);
}

void NotchPanelWindow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_onHoverChange)
        m_onHoverChange(false);
}

bool NotchPanelWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The panel takes the keyboard only when one of its text fields is
    // clicked; otherwise typing stays where it was.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->window() == this && !isActiveWindow()) {
            for (QWidget *w = widget; w && w != this; w = w->parentWidget()) {
                if (qobject_cast<QPlainTextEdit *>(w)) {
                    activateWindow();
                    break;
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tollix
