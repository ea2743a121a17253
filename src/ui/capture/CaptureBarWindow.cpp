#include "ui/capture/CaptureBarWindow.h"
#include "ui/wheel/ToolGlyphs.h"

#include "app/markup/MarkupController.h"
#include "app/narration/NarrationController.h"
#include "app/ports/CaptureBarPort.h"
#include "app/problems/ProblemsController.h"
#include "app/recording/ActiveRecording.h"
#include "model/HexColor.h"
#include "ui/capture/RecordingControlBar.h"
#include "ui/kit/CompositorFallback.h"
#include "ui/kit/TollixLogo.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include <cmath>

namespace tollix {

namespace {

constexpr double rowWidth = 4 * CaptureBarButtons::buttonSize + 3 * CaptureBarButtons::spacing +
                            2 * CaptureBarButtons::sidePadding;

void paintMicrophone(QPainter &painter, const QRectF &box, const QColor &colour)
{
    painter.setPen(QPen(colour, 1.1, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    painter.drawRoundedRect(QRectF(c.x() - 2.5, c.y() - 6, 5, 8.5), 2.5, 2.5);
    painter.drawArc(QRectF(c.x() - 5, c.y() - 3, 10, 8), 200 * 16, 140 * 16);
    painter.drawLine(QPointF(c.x(), c.y() + 5), QPointF(c.x(), c.y() + 7));
}

void paintChevron(QPainter &painter, QPointF at, const QColor &colour)
{
    painter.setPen(QPen(colour, 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(at + QPointF(-2, -1));
    path.lineTo(at + QPointF(0, 1));
    path.lineTo(at + QPointF(2, -1));
    painter.drawPath(path);
}

} // namespace

CaptureBarWindow::CaptureBarWindow(RecordingControlBar &bar, platform::TimerSource &timers,
                                   QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_bar(bar),
      m_gesture(timers, [this] {
          const auto frame = m_bar.state().buttonFrames.constFind(QStringLiteral("markup"));
          if (frame != m_bar.state().buttonFrames.constEnd())
              m_bar.openMarkupStrip(*frame);
      })
{
    CompositorFallback::attach(
        this, [this] { return outline(); }, hexColor(u"F8F6F2"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    // The buttons are drawn, not widgets: the window takes the keyboard
    // focus and keeps which button has it.
    setFocusPolicy(Qt::TabFocus);
    setWindowTitle(QStringLiteral("Tollix capture bar"));
    setAccessibleName(QStringLiteral("Capture bar"));
    auto redraw = [this] { update(); };
    const RecordingControlBar::Sources &sources = bar.sources();
    connect(&sources.recording, &ActiveRecording::recordingStateChanged, this, redraw);
    connect(&sources.narration, &NarrationController::handsFreeActiveChanged, this, redraw);
    for (auto changed :
         {&MarkupController::isDrawingChanged, &MarkupController::activeWheelToolChanged})
        connect(&sources.markup, changed, this, redraw);
    connect(&sources.problems, &ProblemsController::problemsChanged, this, redraw);
    CaptureBarState &state = bar.state();
    for (auto changed : {&CaptureBarState::hoveringChanged, &CaptureBarState::introChanged,
                         &CaptureBarState::menuOpenChanged, &CaptureBarState::focusedChanged})
        connect(&state, changed, this, redraw);
    connect(&state, &CaptureBarState::pointerButtonChanged, this,
            &CaptureBarWindow::followHighlight);
}

CaptureBarWindow::~CaptureBarWindow() = default;

QList<BarButtonSpec> CaptureBarWindow::buttons() const
{
    const RecordingControlBar::Sources &sources = m_bar.sources();
    BarButtonInputs in;
    in.state = sources.recording.recordingState();
    in.handsFree = sources.narration.handsFreeActive();
    in.isDrawing = sources.markup.isDrawing();
    in.pressing = m_gesture.pressing();
    in.expanded = m_bar.state().isExpanded();
    in.notSaving = m_bar.notSaving().has_value();
    return CaptureBarButtons::buttons(in);
}

QRectF CaptureBarWindow::buttonFrame(int index) const
{
    using namespace CaptureBarButtons;
    const double left = (width() - rowWidth) / 2 + sidePadding;
    return QRectF(left + index * (buttonSize + spacing), (height() - buttonSize) / 2, buttonSize,
                  buttonSize);
}

std::optional<QString> CaptureBarWindow::buttonAt(QPointF point) const
{
    const QStringList &ids = CaptureBarState::buttonIDs();
    for (int i = 0; i < ids.size(); ++i) {
        if (buttonFrame(i).contains(point))
            return ids.at(i);
    }
    return std::nullopt;
}

void CaptureBarWindow::publishFrames()
{
    QHash<QString, QRectF> frames;
    const QStringList &ids = CaptureBarState::buttonIDs();
    for (int i = 0; i < ids.size(); ++i)
        frames.insert(ids.at(i), buttonFrame(i));
    m_bar.state().buttonFrames = frames;
}

void CaptureBarWindow::followHighlight()
{
    const std::optional<QString> id =
        CaptureBarButtons::highlightedID(m_bar.state().pointerButton(), m_focusedID);
    update();
    if (id == m_shownHighlight)
        return;
    m_shownHighlight = id;
    m_bar.hoverButton(id, id ? m_bar.state().buttonFrames.value(*id) : QRectF());
}

void CaptureBarWindow::press(const QString &id, bool ctrl)
{
    const RecordingControlBar::Sources &sources = m_bar.sources();
    m_bar.hoverButton(std::nullopt, {});
    const QList<BarButtonSpec> specs = buttons();
    const auto spec = std::find_if(specs.begin(), specs.end(),
                                   [&](const BarButtonSpec &b) { return b.id == id; });
    if (id == QLatin1String("markup")) {
        // Refused with its own message while nothing records.
        sources.markup.toggleMarkup(ctrl);
        return;
    }
    if (spec == specs.end() || !spec->enabled)
        return;
    if (id == QLatin1String("audio")) {
        m_bar.toggleAudioMenu(m_bar.state().buttonFrames.value(id));
    } else if (id == QLatin1String("stop")) {
        if (sources.recording.recordingState() == RecordingState::idle)
            sources.actions.startRecording();
        else
            sources.actions.stopRecording();
    } else if (id == QLatin1String("bug")) {
        sources.actions.markBug();
    }
}

void CaptureBarWindow::moveTo(const QRect &frame, bool animated)
{
    if (m_animation)
        m_animation->stop();
    if (!animated || m_drag) {
        setGeometry(frame);
        return;
    }
    auto *animation = new QPropertyAnimation(this, "geometry", this);
    animation->setDuration(180);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setEndValue(frame);
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void CaptureBarWindow::setConcealed(bool concealed)
{
    m_concealed = concealed;
    setWindowOpacity(concealed ? 0.0 : 1.0);
    setAttribute(Qt::WA_TransparentForMouseEvents, concealed);
    update();
}

void CaptureBarWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    publishFrames();
}

void CaptureBarWindow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_bar.updatePointer();
}

void CaptureBarWindow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_bar.updatePointer();
}

void CaptureBarWindow::mousePressEvent(QMouseEvent *event)
{
    if (m_concealed || event->button() != Qt::LeftButton)
        return;
    const std::optional<QString> id = buttonAt(event->position());
    if (event->modifiers() & Qt::ControlModifier) {
        if (m_animation)
            m_animation->stop();
        const QRectF frame(geometry());
        m_drag = Drag{event->globalPosition(), {frame.center().x(), frame.bottom()}, false, id};
        return;
    }
    m_pressPointer = event->globalPosition();
    m_pressedID = id;
    if (id == QLatin1String("markup")) {
        m_bar.hoverButton(std::nullopt, {});
        const bool enabled = buttons().at(2).enabled;
        m_gesture.press(enabled, false);
        update();
    }
}

void CaptureBarWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag) {
        const QPointF offset = event->globalPosition() - m_drag->pointer;
        if (!m_drag->moved && std::hypot(offset.x(), offset.y()) < dragThreshold)
            return;
        const QPointF pointer = event->globalPosition();
        const QPointF start(m_drag->centreBottom.x() - width() / 2.0,
                            m_drag->centreBottom.y() - height());
        const QPointF origin =
            CaptureBarPlacement::dragOrigin(start, offset, QSizeF(size()), m_bar.screenAt(pointer),
                                            m_bar.screenAt(QRectF(geometry()).center()));
        move(origin.toPoint());
        m_drag->moved = true;
        return;
    }
    if (m_gesture.pressing())
        m_gesture.move(event->globalPosition() - m_pressPointer);
    m_bar.updatePointer();
}

void CaptureBarWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_drag) {
        const Drag drag = *m_drag;
        m_drag.reset();
        if (drag.moved) {
            m_bar.savePosition();
            m_bar.updatePointer();
        } else if (drag.button) {
            // A Ctrl-click that did not move reaches the button.
            press(*drag.button, true);
        }
        return;
    }
    const std::optional<QString> pressed = m_pressedID;
    m_pressedID.reset();
    if (pressed == QLatin1String("markup")) {
        const bool inside = buttonFrame(2).contains(event->position());
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        if (const std::optional<bool> keepOn = m_gesture.release(inside, ctrl))
            m_bar.sources().markup.toggleMarkup(*keepOn);
        update();
        return;
    }
    if (pressed && buttonAt(event->position()) == pressed)
        press(*pressed, false);
}

void CaptureBarWindow::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        m_bar.openAudioMenuFromKeyboard();
        return;
    }
    const bool activates = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                           event->key() == Qt::Key_Enter;
    if (activates && modifiers == Qt::NoModifier && m_focusedID) {
        press(*m_focusedID, false);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CaptureBarWindow::focusNextPrevChild(bool next)
{
    setFocusedID(CaptureBarButtons::nextFocus(buttons(), m_focusedID, next));
    return m_focusedID.has_value();
}

void CaptureBarWindow::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (m_focusedID)
        return;
    if (event->reason() == Qt::TabFocusReason)
        setFocusedID(CaptureBarButtons::nextFocus(buttons(), std::nullopt, true));
    else if (event->reason() == Qt::BacktabFocusReason)
        setFocusedID(CaptureBarButtons::nextFocus(buttons(), std::nullopt, false));
}

void CaptureBarWindow::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    setFocusedID(std::nullopt);
}

void CaptureBarWindow::setFocusedID(const std::optional<QString> &id)
{
    if (m_focusedID == id)
        return;
    m_focusedID = id;
    m_bar.state().setFocused(id.has_value());
    followHighlight();
}

QPainterPath CaptureBarWindow::outline() const
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 11, 11);
    return shape;
}

void CaptureBarWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect());
    const QPainterPath shape = outline();
    painter.setClipPath(shape);
    painter.fillPath(shape, hexColor(u"F8F6F2", 0.95));

    const RecordingControlBar::Sources &sources = m_bar.sources();
    const QList<BarButtonSpec> specs = buttons();
    const std::optional<QString> hovered = m_bar.state().pointerButton();
    for (int i = 0; i < specs.size(); ++i) {
        const BarButtonSpec &spec = specs.at(i);
        if (spec.opacity <= 0)
            continue;
        const QRectF frame = buttonFrame(i);
        const bool lit = CaptureBarButtons::isHighlighted(spec, hovered, m_focusedID);
        const BarButtonLook look = CaptureBarButtons::look(spec.kind, lit);
        painter.setOpacity(spec.opacity *
                           (spec.enabled ? 1.0 : CaptureBarButtons::disabledOpacity));
        painter.setPen(look.border.alpha() ? QPen(look.border, 1) : Qt::NoPen);
        painter.setBrush(look.fill);
        painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        const QPointF c = frame.center();
        if (spec.id == QLatin1String("audio")) {
            paintMicrophone(painter, frame, look.foreground);
            paintChevron(painter, frame.bottomRight() + QPointF(-7, -7), look.foreground);
        } else if (spec.id == QLatin1String("stop")) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(look.foreground);
            if (sources.recording.recordingState() == RecordingState::idle)
                painter.drawEllipse(QRectF(c.x() - 5, c.y() - 5, 10, 10));
            else
                painter.drawRoundedRect(QRectF(c.x() - 5, c.y() - 5, 10, 10), 3, 3);
        } else if (spec.id == QLatin1String("markup")) {
            ToolGlyphs::paintTool(painter, sources.markup.activeWheelTool(),
                                  QRectF(c.x() - 8.5, c.y() - 8.5, 17, 17), 1.1, look.foreground);
        } else {
            TollixLogo::paintMark(painter, QPointF(c.x() - 7.5, c.y() - 7.5), 15, 1.1,
                                  hexColor(u"171619"));
        }
    }
    painter.setOpacity(1);
    painter.setClipping(false);
    painter.setPen(QPen(hexColor(u"E3DDEF"), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 11, 11);
}

} // namespace tollix
