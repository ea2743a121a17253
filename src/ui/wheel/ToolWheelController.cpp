#include "ui/wheel/ToolWheelController.h"

#include "app/Toasts.h"
#include "model/HexColor.h"
#include "model/SketchPalette.h"
#include "platform/input/InputTap.h"
#include "ui/kit/CompositorFallback.h"
#include "ui/kit/Palette.h"
#include "ui/wheel/ToolPie.h"
#include "ui/wheel/ToolPieView.h"
#include "ui/wheel/ToolWheelGeometry.h"
#include "ui/wheel/ToolWheelKeys.h"
#include "ui/wheel/ToolWheelView.h"
#include "ui/wheel/ToolWheelWindow.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>

#include <cmath>

namespace tollix {

namespace {

QList<ToolWheelGeometry::ScreenArea> screenAreas(int &primaryIndex)
{
    QList<ToolWheelGeometry::ScreenArea> areas;
    const QList<QScreen *> screens = QGuiApplication::screens();
    primaryIndex = -1;
    for (QScreen *screen : screens) {
        if (screen == QGuiApplication::primaryScreen())
            primaryIndex = int(areas.size());
        areas.append({screen->geometry(), screen->availableGeometry()});
    }
    return areas;
}

// How often the pie follows the pointer while it is open, also outside
// the picker, where no mouse move reaches it.
constexpr int pointerPollMilliseconds = 16;

// Where nothing composites, the window shows only what its view draws,
// over the colour of the view's darkest parts.
template<typename View> void shapeToView(QWidget *window, View *view, const QColor &backdrop)
{
    QPointer<View> shown(view);
    auto *fallback = CompositorFallback::attach(
        window, [shown] { return shown ? shown->outline() : QPainterPath(); }, backdrop);
    QObject::connect(view, &View::outlineChanged, fallback, &CompositorFallback::outlineChanged);
}

} // namespace

ToolWheelController::Environment ToolWheelController::Environment::system()
{
    Environment environment;
    environment.pointer = [] { return QPointF(QCursor::pos()); };
    environment.watchPresses = [](platform::InputTapHandlers handlers) {
        return std::make_shared<platform::InputTap>(platform::InputTap::Selection{true, false},
                                                    std::move(handlers));
    };
    return environment;
}

ToolWheelController::ToolWheelController(ToastSink *toasts,
                                         std::function<ToastPosition()> toastPosition,
                                         Environment environment, QObject *parent)
    : QObject(parent), m_toasts(toasts), m_toastPosition(std::move(toastPosition)),
      m_environment(std::move(environment))
{}

ToolWheelController::~ToolWheelController()
{
    ++m_generation;
    m_tap.reset();
    delete m_window;
    delete m_colorDialog;
}

bool ToolWheelController::isOpen() const
{
    return m_window != nullptr;
}

QWidget *ToolWheelController::window() const
{
    return m_window;
}

bool ToolWheelController::watchesClicks() const
{
    return m_tap && m_tap->isInstalled();
}

void ToolWheelController::open(const ToolWheelRequest &request)
{
    close();
    m_request = request;
    m_pointer.reset();

    auto *window = new ToolWheelWindow(makeView());
    if (m_request.style == ToolWheelStyle::pie)
        shapeToView(window, m_pie.data(), hexColor(u"211F24"));
    else
        shapeToView(window, m_wheel.data(), QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    window->onKey = [this](int key) { return handleKey(key); };
    m_window = window;

    int primary = -1;
    const QList<ToolWheelGeometry::ScreenArea> screens = screenAreas(primary);
    const QPointF origin =
        ToolWheelGeometry::panelOrigin(QSizeF(window->size()), pointerLocation(), screens, primary);
    window->present(QPoint(qRound(origin.x()), qRound(origin.y())));

    watchClicks();
    if (m_request.style == ToolWheelStyle::pie) {
        if (!m_pointerPoll) {
            m_pointerPoll = new QTimer(this);
            m_pointerPoll->setInterval(pointerPollMilliseconds);
            connect(m_pointerPoll, &QTimer::timeout, this,
                    [this] { updatePointer(pointerLocation()); });
        }
        m_pointerPoll->start();
    }
}

QWidget *ToolWheelController::makeView()
{
    if (m_request.style == ToolWheelStyle::pie) {
        auto *pie =
            new ToolPieView({m_request.tools, m_request.tool, m_request.colorHex}, m_pointer);
        pie->onTap = [this](const PickerTap &tap) { handleTap(tap); };
        m_pie = pie;
        return pie;
    }
    auto *wheel = new ToolWheelView(
        {m_request.style, m_request.tools, m_request.colors, m_request.tool, m_request.colorHex});
    wheel->onTap = [this](const PickerTap &tap) { handleTap(tap); };
    m_wheel = wheel;
    return wheel;
}

void ToolWheelController::close()
{
    if (m_pointerPoll)
        m_pointerPoll->stop();
    stopWatching();
    if (!m_window)
        return;
    ToolWheelWindow *window = m_window;
    m_window = nullptr;
    window->hide();
    window->deleteLater();
    if (m_request.closed)
        m_request.closed();
}

QPointF ToolWheelController::pointerLocation() const
{
    return m_environment.pointer ? m_environment.pointer() : QPointF(QCursor::pos());
}

void ToolWheelController::handleTap(const PickerTap &tap)
{
    switch (tap.kind) {
    case PickerTap::Kind::pickTool:
        pick(tap.tool);
        return;
    case PickerTap::Kind::pickColor:
        pickColor(tap.hex);
        return;
    case PickerTap::Kind::pickCustomColor:
        // The owner closes the picker itself when it opens the chooser.
        if (m_request.pickCustomColor)
            m_request.pickCustomColor();
        return;
    case PickerTap::Kind::dismiss:
        close();
        return;
    }
}

bool ToolWheelController::handleKey(int key)
{
    const ToolWheelKey action = toolWheelKey(key, m_request.tools);
    switch (action.kind) {
    case ToolWheelKey::Kind::pass:
        return false;
    case ToolWheelKey::Kind::close:
        if (m_closeMarkupStrip)
            m_closeMarkupStrip();
        close();
        return true;
    case ToolWheelKey::Kind::pick:
        pick(action.tool);
        return true;
    }
    return false;
}

void ToolWheelController::handleOutsidePress(platform::PointerButton button, QPointF location)
{
    if (!m_window)
        return;
    const QPoint point = location.toPoint();
    // The picker's own view handles clicks inside it.
    if (m_window->frameGeometry().contains(point))
        return;
    // A click in another window of this application closes the picker and
    // acts there.
    if (QWidget *other = QApplication::topLevelAt(point); other && other != m_window) {
        close();
        return;
    }
    switch (button) {
    case platform::PointerButton::left:
        if (const std::optional<WheelTool> tool = aimedTool(location))
            pick(*tool);
        else
            close();
        return;
    case platform::PointerButton::right:
        close();
        return;
    case platform::PointerButton::other:
        return;
    }
}

std::optional<WheelTool> ToolWheelController::aimedTool(QPointF location) const
{
    if (m_request.style != ToolWheelStyle::pie || !m_window)
        return std::nullopt;
    const QRectF frame(m_window->geometry());
    const double dx = location.x() - frame.left() - frame.width() / 2;
    const double dy = location.y() - frame.top() - frame.height() / 2;
    if (std::hypot(dx, dy) <= ToolWheelGeometry::pieRingRadius)
        return std::nullopt;
    const std::optional<int> index =
        ToolWheelGeometry::pieToolIndex(int(m_request.tools.size()), dx, dy);
    if (!index)
        return std::nullopt;
    return m_request.tools.at(*index);
}

void ToolWheelController::updatePointer(QPointF location)
{
    if (m_request.style != ToolWheelStyle::pie || !m_window)
        return;
    const QRectF frame(m_window->geometry());
    m_pointer.update(int(m_request.tools.size()), location - frame.topLeft(),
                     QPointF(frame.width() / 2, frame.height() / 2));
}

QString ToolWheelController::colorName(const QString &hex) const
{
    if (m_request.style != ToolWheelStyle::pie) {
        const QString wanted = SketchPalette::normalizedHex(hex);
        for (const NamedColor &color : m_request.colors)
            if (SketchPalette::normalizedHex(color.hex) == wanted)
                return color.name;
    }
    return SketchPalette::colors().at(SketchPalette::nearestIndex(hex)).name;
}

void ToolWheelController::pick(WheelTool tool)
{
    if (m_request.pickTool)
        m_request.pickTool(tool);
    close();
    showToast(wheelToolTitle(tool) + QStringLiteral(" sketch on"));
}

void ToolWheelController::pickColor(const QString &hex)
{
    if (m_request.pickColor)
        m_request.pickColor(hex);
    m_request.colorHex = hex;
    if (m_pie)
        m_pie->setSelectedColorHex(hex);
    if (m_wheel)
        m_wheel->setSelectedColorHex(hex);
    showToast(QStringLiteral("Sketch color · ") + colorName(hex));
}

void ToolWheelController::showToast(const QString &title)
{
    if (!m_toasts)
        return;
    const ToastPosition position = m_toastPosition ? m_toastPosition() : ToastPosition::topCenter;
    m_toasts->show(Toasts(position).notice(title, std::nullopt, QStringLiteral("pencil.tip"),
                                           Palette::accent(), 1.4));
}

void ToolWheelController::chooseColor(const QString &hex,
                                      std::function<void(const QString &)> changed)
{
    if (!m_colorDialog) {
        m_colorDialog = new QColorDialog;
        m_colorDialog->setObjectName(QStringLiteral("sketchColorDialog"));
        m_colorDialog->setWindowTitle(QStringLiteral("Sketch color"));
        m_colorDialog->setOption(QColorDialog::NoButtons);
    }
    m_colorDialog->disconnect(this);
    m_colorDialog->setCurrentColor(hexColor(hex));
    connect(m_colorDialog, &QColorDialog::currentColorChanged, this,
            [changed = std::move(changed)](const QColor &color) {
                if (changed && color.isValid())
                    changed(color.name(QColor::HexRgb).mid(1).toUpper());
            });
    m_colorDialog->show();
    m_colorDialog->raise();
    m_colorDialog->activateWindow();
}

void ToolWheelController::watchClicks()
{
    const quint64 generation = ++m_generation;
    QPointer<ToolWheelController> guard(this);
    platform::InputTapHandlers handlers;
    // The tap reads on a thread of its own; the press is handled on the
    // main thread, and only while this opening lasts.
    handlers.buttonDown = [guard, generation](const platform::PointerPress &press) {
        QMetaObject::invokeMethod(
            qApp,
            [guard, generation, press] {
                if (guard && guard->m_generation == generation)
                    guard->handleOutsidePress(press.button, press.location);
            },
            Qt::QueuedConnection);
    };
    if (m_environment.watchPresses)
        m_tap = m_environment.watchPresses(std::move(handlers));
}

void ToolWheelController::stopWatching()
{
    ++m_generation;
    if (!m_tap)
        return;
    // Stopping the tap waits for its thread's next turn; the picker closes
    // without waiting for it.
    QThreadPool::globalInstance()->start([tap = std::move(m_tap)]() mutable { tap.reset(); });
    m_tap.reset();
}

} // namespace tollix
