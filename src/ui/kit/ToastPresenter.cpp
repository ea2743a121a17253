#include "ui/kit/ToastPresenter.h"

#include "platform/clock/TimerSource.h"
#include "ui/kit/CompositorFallback.h"
#include "ui/kit/Palette.h"
#include "ui/kit/ToastCard.h"
#include "ui/kit/ToastPlacement.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

// Xlib after every Qt header: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>

namespace tollix {

namespace {

QScreen *screenUnderPointer()
{
    if (QScreen *screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        return screen;
    const auto screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.first();
}

// The frames of the application's floating panels on screen (the quick
// capture window, the capture bar, the tool wheel, the review bar...), all
// of them tool windows; the toast's own panel and windows that cover whole
// screens (the drawing overlay) are none of them.
QList<QRect> floatingWindowFrames(const QWidget *toastPanel)
{
    QList<QRect> frames;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window == toastPanel || !window->isVisible() || window->windowType() != Qt::Tool)
            continue;
        frames.append(window->frameGeometry());
    }
    return frames;
}

} // namespace

ToastPresenter::ToastPresenter(platform::TimerSource &timers, QObject *parent)
    : QObject(parent), m_timers(timers)
{}

ToastPresenter::~ToastPresenter()
{
    delete m_panel;
}

void ToastPresenter::ensurePanel()
{
    if (m_panel)
        return;
    // Past the window manager: one that places new windows itself would put
    // a toast wherever it likes (often the screen's corner) instead of where
    // it is moved before it shows.
    m_panel =
        new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                 Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint);
    m_panel->setObjectName(QStringLiteral("toastPanel"));
    m_panel->setWindowTitle(QStringLiteral("Tollix toast"));
    m_panel->setAttribute(Qt::WA_ShowWithoutActivating);
    m_panel->setAttribute(Qt::WA_TranslucentBackground);
    m_panel->setAttribute(Qt::WA_X11NetWmWindowTypeNotification);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    QPointer<ToastPresenter> self(this);
    CompositorFallback::attach(
        m_panel,
        [self]() -> QPainterPath {
            const ToastCard *card = self ? qobject_cast<ToastCard *>(self->m_card) : nullptr;
            return card ? card->outline().translated(card->pos()) : QPainterPath();
        },
        Palette::panelFill());
}

void ToastPresenter::show(const Toast &toast)
{
    if (m_hideCall)
        m_hideCall->cancel();
    ensurePanel();

    QPointer<ToastPresenter> presenter(this);
    // A toast on screen goes at once (the next one fades in from nothing
    // anyway): the window is resized and moved only while it is unmapped,
    // so it never shows at the old toast's place with the new one's size.
    if (m_panel->isVisible())
        m_panel->hide();
    // Changing the window's flags may take a shown panel off the screen:
    // done first, before it is placed and shown again.
    m_panel->setWindowFlag(Qt::WindowTransparentForInput, !toast.hasAction());

    const auto action = toast.action;
    auto *card = new ToastCard(toast, [presenter, action] {
        action();
        if (presenter)
            presenter->hide();
    });
    card->setObjectName(QStringLiteral("toastCard"));
    if (m_card) {
        // Out of the layout at once, so the panel takes the new card's size
        // now and not after the old card is deleted.
        m_panel->layout()->removeWidget(m_card);
        m_card->hide();
        m_card->deleteLater();
    }
    m_card = card;
    m_button = card->button();
    m_panel->layout()->addWidget(card);
    // Shown now, not when the panel next shows (or a turn later when it
    // shows already): the layout counts a hidden card as empty, and the
    // panel would be measured and placed at no size.
    card->show();
    m_panel->layout()->activate();
    m_panel->adjustSize();
    // A card of the same size as the last one leaves the panel's size alone.
    CompositorFallback::of(m_panel)->outlineChanged();

    QScreen *screen = screenUnderPointer();
    if (!screen) {
        m_panel->hide();
        return;
    }
    QList<QRectF> avoid;
    if (avoidRectProvider) {
        if (const auto rect = avoidRectProvider())
            avoid.append(QRectF(*rect));
    }
    const QList<QRect> floating =
        floatingFramesProvider ? floatingFramesProvider() : floatingWindowFrames(m_panel);
    for (const QRect &frame : floating)
        avoid.append(QRectF(frame));
    const QSize size = m_panel->size();
    const QPointF origin =
        toastOrigin(QRectF(screen->availableGeometry()), QSizeF(size), toast.position, avoid);
    // Placed before it shows, every time: the window is mapped where it
    // belongs and never moved after.
    m_panel->setGeometry(QRect(origin.toPoint(), size));
    m_panel->setWindowOpacity(0);
    m_panel->show();
    m_panel->raise();
    setInputShape(toast.hasAction());
    fade(1, 0.15);

    m_hideCall = m_timers.schedule(toast.duration, [presenter] {
        if (presenter)
            presenter->hide();
    });
}

void ToastPresenter::hide()
{
    if (!m_panel)
        return;
    fade(0, 0.25);
}

void ToastPresenter::fade(double to, double seconds)
{
    if (m_fade)
        m_fade->stop();
    auto *animation = new QPropertyAnimation(m_panel, "windowOpacity", this);
    animation->setDuration(int(seconds * 1000));
    animation->setEndValue(to);
    if (to == 0) {
        QPointer<QWidget> panel = m_panel;
        connect(animation, &QPropertyAnimation::finished, this, [panel] {
            // A newer toast may have begun to fade in meanwhile.
            if (panel && panel->windowOpacity() == 0)
                panel->hide();
        });
    }
    m_fade = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// With a button, only the button takes clicks: the X input shape of the
// panel is the button's rectangle. Other platforms (the off-screen one of
// tests) keep the whole card.
void ToastPresenter::setInputShape(bool hasAction)
{
    if (!hasAction || !m_button)
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display())
        return;
    const QRect button(m_button->mapTo(m_panel, QPoint(0, 0)), m_button->size());
    const qreal ratio = m_panel->devicePixelRatioF();
    XRectangle rectangle{short(button.x() * ratio), short(button.y() * ratio),
                         ushort(button.width() * ratio), ushort(button.height() * ratio)};
    Display *display = x11->display();
    const XserverRegion region = XFixesCreateRegion(display, &rectangle, 1);
    XFixesSetWindowShapeRegion(display, Window(m_panel->winId()), ShapeInput, 0, 0, region);
    XFixesDestroyRegion(display, region);
    XFlush(display);
}

} // namespace tollix
