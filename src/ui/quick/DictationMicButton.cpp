#include "ui/quick/DictationMicButton.h"

#include "model/HexColor.h"
#include "ui/kit/MenuText.h"
#include "ui/kit/SymbolIcons.h"
#include "ui/quick/QuickIcon.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace tollix {

DictationMicButton::DictationMicButton(QWidget *parent, platform::TimerSource &timers)
    : QWidget(parent), m_press(timers)
{
    setFixedSize(diameter, diameter);
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Dictate note"));
    m_press.onClick = [this] {
        if (onToggle)
            onToggle();
    };
    m_press.onHold = [this](bool down) {
        if (onHold)
            onHold(down);
    };
}

void DictationMicButton::setDictating(bool dictating)
{
    if (m_dictating == dictating)
        return;
    m_dictating = dictating;
    update();
}

void DictationMicButton::setMicrophones(const QList<AudioInputDevices::Device> &devices,
                                        const std::optional<QString> &chosen)
{
    m_devices = devices;
    m_chosen = chosen;
}

bool DictationMicButton::inCircle(const QPointF &point) const
{
    const QPointF centre(width() / 2.0, height() / 2.0);
    const QPointF d = point - centre;
    return d.x() * d.x() + d.y() * d.y() <= (diameter / 2.0) * (diameter / 2.0);
}

void DictationMicButton::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    update();
}

void DictationMicButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = hexColor(u"ECE9ED");
    QColor glyph = hexColor(u"39343D");
    if (m_dictating) {
        fill = hexColor(u"FFE8E9");
        glyph = hexColor(u"D8464C");
    } else if (m_hovering) {
        fill = hexColor(u"39343D");
        glyph = Qt::white;
    }
    const QRectF circle((width() - diameter) / 2.0, (height() - diameter) / 2.0, diameter,
                        diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(circle);
    if (hasFocus()) {
        painter.setPen(QPen(hexColor(u"8B5CF6", 0.6), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
    paintQuickIcon(painter, QuickIcon::mic,
                   QRectF(circle.center().x() - 7.5, circle.center().y() - 7.5, 15, 15), 1.1,
                   glyph);
}

void DictationMicButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && inCircle(event->position()))
        m_press.press(event->position());
}

void DictationMicButton::mouseMoveEvent(QMouseEvent *event)
{
    setHovering(inCircle(event->position()));
}

void DictationMicButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_press.release();
}

void DictationMicButton::leaveEvent(QEvent *)
{
    setHovering(false);
}

void DictationMicButton::keyPressEvent(QKeyEvent *event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->key() == Qt::Key_Space || isReturn) {
        if (onKey)
            onKey(isReturn);
        else if (onToggle)
            onToggle();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DictationMicButton::contextMenuEvent(QContextMenuEvent *event)
{
    showMicrophoneMenu(event->pos());
}

void DictationMicButton::showMicrophoneMenu(const QPoint &at)
{
    // The menu runs an event loop of its own, in which the window may close
    // and delete this button: the menu has no parent that could delete it
    // meanwhile, and a choice reaches the button only while it lives.
    QMenu menu;
    QPointer<DictationMicButton> self(this);
    const QIcon check(SymbolIcons::pixmap(QStringLiteral("checkmark"), Qt::black, 16));
    QAction *system = menu.addAction(QStringLiteral("System default"));
    if (!m_chosen)
        system->setIcon(check);
    connect(system, &QAction::triggered, &menu, [self] {
        if (self && self->onSelectMicrophone)
            self->onSelectMicrophone(std::nullopt);
    });
    if (!m_devices.isEmpty())
        menu.addSeparator();
    for (const AudioInputDevices::Device &device : m_devices) {
        QAction *item = menu.addAction(menuText(device.name));
        if (m_chosen == device.id)
            item->setIcon(check);
        const QString id = device.id;
        connect(item, &QAction::triggered, &menu, [self, id] {
            if (self && self->onSelectMicrophone)
                self->onSelectMicrophone(id);
        });
    }
    menu.exec(mapToGlobal(at));
}

} // namespace tollix
