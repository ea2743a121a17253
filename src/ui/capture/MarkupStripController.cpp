#include "ui/capture/MarkupStripController.h"

#include "app/markup/MarkupController.h"
#include "app/markup/MarkupTools.h"
#include "platform/input/InputTap.h"
#include "platform/queue/OwnThreads.h"
#include "ui/capture/MarkupStripItems.h"
#include "ui/capture/MarkupStripView.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>

namespace tollix {

namespace {

constexpr quint32 escapeKeysym = 0xff1b;
MarkupStripController *sharedStrip = nullptr;

} // namespace

MarkupStripController::MarkupStripController(Environment environment, QObject *parent)
    : QObject(parent), m_environment(std::move(environment))
{
    if (!sharedStrip)
        sharedStrip = this;
}

MarkupStripController::~MarkupStripController()
{
    m_tap.reset();
    close();
    if (sharedStrip == this)
        sharedStrip = nullptr;
}

MarkupStripController *MarkupStripController::shared()
{
    return sharedStrip;
}

void MarkupStripController::show(MarkupController &markup, double midX, double top, double bottom)
{
    if (isOpen()) {
        close();
        return;
    }
    m_markup = &markup;
    m_view = new MarkupStripView(markup);
    m_view->onPickTool = [this] { close(); };
    m_view->onKey = [this](int key, const QString &text) { return handleKey(key, text); };
    const QSizeF size = MarkupStripItems::layout().size;
    const QList<CaptureBarPlacement::Screen> screens =
        m_environment.screens ? m_environment.screens() : QList<CaptureBarPlacement::Screen>{};
    const QPointF origin = CaptureBarPlacement::stripOrigin(size, midX, top, bottom, screens);
    m_view->setGeometry(QRect(origin.toPoint(), size.toSize()));
    m_view->show();
    m_view->raise();
    m_view->activateWindow();

    if (m_environment.globalInput) {
        QPointer<MarkupStripController> self(this);
        platform::InputTapHandlers handlers;
        handlers.buttonDown = [self](const platform::PointerPress &press) {
            QMetaObject::invokeMethod(
                qApp,
                [self, location = press.location] {
                    if (self)
                        self->handleGlobalPress(location);
                },
                Qt::QueuedConnection);
        };
        handlers.keyDown = [self](const platform::KeyStroke &stroke) {
            if (stroke.keysym != escapeKeysym)
                return;
            QMetaObject::invokeMethod(
                qApp,
                [self] {
                    if (self)
                        self->handleGlobalEscape();
                },
                Qt::QueuedConnection);
        };
        m_tap = std::make_unique<platform::InputTap>(platform::InputTap::Selection{},
                                                     std::move(handlers));
    }
    emit openChanged();
}

void MarkupStripController::close()
{
    // The tap's reader takes up to a quarter of a second to stop: let it
    // stop on a thread of its own instead of holding up the click that
    // closed the strip.
    if (m_tap) {
        platform::OwnThreads::start(
            u"com.tollix.tap-stop",
            [tap = std::shared_ptr(std::move(m_tap))](std::stop_token) mutable { tap.reset(); });
    }
    if (!m_view)
        return;
    MarkupStripView *view = m_view;
    m_view = nullptr;
    view->hide();
    view->deleteLater();
    emit openChanged();
}

QRect MarkupStripController::frame() const
{
    return m_view ? m_view->geometry() : QRect();
}

bool MarkupStripController::handleKey(int key, const QString &text)
{
    if (key == Qt::Key_Escape) {
        close();
        return true;
    }
    const std::optional<WheelTool> tool = MarkupStripItems::toolForKeyText(text);
    if (!tool)
        return false;
    pickTool(*tool);
    return true;
}

void MarkupStripController::pickTool(WheelTool tool)
{
    if (m_markup) {
        m_markup->selectWheelTool(tool);
        m_markup->announceMarkup(wheelToolTitle(tool) + QStringLiteral(" sketch on"));
    }
    close();
}

void MarkupStripController::handleGlobalPress(QPointF location)
{
    if (!isOpen())
        return;
    if (QRectF(frame()).contains(location))
        return;
    if (m_environment.ownWindowAt && m_environment.ownWindowAt(location))
        return;
    close();
}

void MarkupStripController::handleGlobalEscape()
{
    close();
}

} // namespace tollix
