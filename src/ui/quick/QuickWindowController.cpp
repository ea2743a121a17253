#include "ui/quick/QuickWindowController.h"

#include "model/AppLog.h"
#include "model/HexColor.h"
#include "ui/kit/CompositorFallback.h"
#include "ui/quick/AnchoredPopup.h"
#include "ui/quick/DictationMicButton.h"
#include "ui/quick/QuickActionControl.h"
#include "ui/quick/QuickFixTargetMenu.h"
#include "ui/quick/QuickNoteField.h"
#include "ui/quick/QuickWindowKeys.h"
#include "ui/quick/QuickWindowPlacement.h"
#include "ui/quick/QuickWindowView.h"
#include "ui/quick/X11Focus.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSequentialAnimationGroup>
#include <QTimer>
#include <QVBoxLayout>

namespace tollix {

namespace {

constexpr Qt::WindowFlags panelFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

// The frame on whole pixels with its size kept: an aligned rectangle would
// grow a frame that starts between two pixels by one.
QRect onPixels(const QRectF &r)
{
    return QRect(QPoint(qRound(r.x()), qRound(r.y())),
                 QSize(qRound(r.width()), qRound(r.height())));
}

QString describe(const QRectF &r)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

QuickWindowController::QuickWindowController(Environment environment, QObject *parent)
    : QObject(parent), m_env(std::move(environment))
{
    if (!m_env.timers)
        m_env.timers = &platform::TimerSource::system();
}

QuickWindowController::~QuickWindowController()
{
    close();
}

QuickWindowView *QuickWindowController::view() const
{
    return m_view;
}

QRectF QuickWindowController::visibleFrame() const
{
    if (m_env.pointerScreen) {
        if (const std::optional<QRect> frame = m_env.pointerScreen())
            return QRectF(*frame);
    }
    if (const QScreen *screen = QGuiApplication::screenAt(QCursor::pos()))
        return QRectF(screen->availableGeometry());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return QRectF(screen->availableGeometry());
    return QuickWindowPlacement::fallbackVisible;
}

void QuickWindowController::show(std::unique_ptr<QuickCaptureState> state, ToastPosition position,
                                 QuickWindowActions actions)
{
    send();
    if (!state)
        return;
    m_previousFocus = X11Focus::current();
    m_state = std::move(state);
    m_actions = std::move(actions);
    m_isClosing = false;

    QPointer<QuickWindowController> self(this);
    QuickWindowCallbacks callbacks;
    callbacks.onSend = [self] {
        if (self)
            self->viewSend();
    };
    callbacks.onDismiss = [self] {
        if (self)
            self->viewDismiss();
    };
    callbacks.onToggleDictation = [self] {
        if (self && self->m_state && self->m_actions)
            self->m_actions->toggleDictation(*self->m_state);
    };
    callbacks.onHoldDictation = [self](bool down) {
        if (self && self->m_state && self->m_actions)
            self->m_actions->holdDictation(*self->m_state, down);
    };
    callbacks.onSelectMicrophone = [self](const std::optional<QString> &uid) {
        if (self && self->m_state && self->m_actions)
            self->m_actions->selectMicrophone(*self->m_state, uid);
    };
    callbacks.onMarkup = [self] {
        if (self && self->m_actions)
            self->m_actions->markup();
    };
    callbacks.onOpenMarkupStrip = [self](const QRect &key) {
        if (self)
            self->openMarkupStrip(key);
    };
    callbacks.onToggleFixMenu = [self](const QRect &chevron) {
        if (self)
            self->toggleFixMenu(chevron);
    };

    auto *panel = new QWidget(nullptr, panelFlags);
    panel->setObjectName(QStringLiteral("quickCaptureWindow"));
    panel->setWindowTitle(QStringLiteral("Quick capture"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new QuickWindowView(*m_state, std::move(callbacks), panel, *m_env.timers);
    view->setReduceMotion(m_env.reduceMotion && m_env.reduceMotion());
    layout->addWidget(view);
    // The view fills the window.
    QPointer<QuickWindowView> shown(view);
    auto *fallback = CompositorFallback::attach(
        panel, [shown] { return shown ? shown->outline() : QPainterPath(); }, hexColor(u"F8F6F2"));
    view->setOpaque(fallback->isOpaque());
    connect(fallback, &CompositorFallback::opaqueChanged, view, &QuickWindowView::setOpaque);
    m_panel = panel;
    m_view = view;
    if (m_env.playSound)
        view->actionControl()->setSoundPlayer(m_env.playSound);
    connect(view, &QuickWindowView::contentResized, this, &QuickWindowController::queueRefit);

    const QSizeF size = QuickWindowPlacement::contentSize(view->sizeHint().height());
    const std::optional<QRect> bar = m_env.captureBarFrame ? m_env.captureBarFrame() : std::nullopt;
    QRectF frame = QuickWindowPlacement::panelFrame(
        position, size, visibleFrame(), bar ? std::optional<QRectF>(QRectF(*bar)) : std::nullopt);
    m_avoidShift = QuickWindowPlacement::shiftClearOfLatest(
        frame,
        [this] {
            QList<QRectF> frames;
            if (m_env.latestPanelFrames)
                for (const QRect &r : m_env.latestPanelFrames())
                    frames.append(QRectF(r));
            return frames;
        }(),
        visibleFrame());
    frame.translate(m_avoidShift, 0);
    const QRect target = onPixels(frame);

    qApp->installEventFilter(this);
    trackState();
    if (m_env.concealCaptureBar)
        m_env.concealCaptureBar(true);

    const bool composited = m_env.hasCompositor && m_env.hasCompositor();
    const bool animate = composited && bar && !(m_env.reduceMotion && m_env.reduceMotion());
    if (animate) {
        const QRect start = onPixels(QuickWindowPlacement::barCoverFrame(QRectF(*bar)));
        panel->setWindowOpacity(0);
        panel->setGeometry(start);
        panel->show();
        auto *grow = new QPropertyAnimation(panel, "geometry", panel);
        grow->setDuration(360);
        grow->setEasingCurve(QEasingCurve::InOutQuad);
        grow->setStartValue(start);
        grow->setEndValue(target);
        auto *fade = new QSequentialAnimationGroup(panel);
        fade->addPause(120);
        auto *opacity = new QPropertyAnimation(panel, "windowOpacity", fade);
        opacity->setDuration(240);
        opacity->setStartValue(0.0);
        opacity->setEndValue(1.0);
        fade->addAnimation(opacity);
        grow->start(QAbstractAnimation::DeleteWhenStopped);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        panel->setGeometry(target);
        panel->show();
    }
    panel->raise();
    panel->activateWindow();

    if (m_state->dictatesOnOpen() && !m_state->isDictating() && m_actions)
        m_actions->toggleDictation(*m_state);
}

void QuickWindowController::trackState()
{
    QuickCaptureState *state = m_state.get();
    const auto changed = [this, state] {
        if (m_state.get() != state)
            return;
        if (!state->isFixMenuOpen())
            closeFixMenu();
        else if (!m_menuPanel && state->isDrawerOpen())
            openFixMenu(state->fixMenuAnchor());
        queueRefit();
    };
    for (auto signal :
         {&QuickCaptureState::isDrawerOpenChanged, &QuickCaptureState::isFixMenuOpenChanged,
          &QuickCaptureState::pastedImagesChanged, &QuickCaptureState::noteChanged,
          &QuickCaptureState::isDictatingChanged, &QuickCaptureState::dictationTextChanged})
        connect(state, signal, this, changed);
}

void QuickWindowController::queueRefit()
{
    if (m_refitQueued)
        return;
    m_refitQueued = true;
    QPointer<QuickWindowController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->m_refitQueued = false;
        self->refit();
    });
}

void QuickWindowController::refit()
{
    if (!m_panel || !m_view || m_isClosing)
        return;
    const qreal height = QuickWindowPlacement::contentSize(m_view->sizeHint().height()).height() +
                         QuickWindowPlacement::topMargin + QuickWindowPlacement::bottomMargin;
    const QRectF current(m_panel->geometry());
    if (std::abs(current.height() - height) <= 0.5)
        return;
    const QRectF fitted = QuickWindowPlacement::refitFrame(current, height, visibleFrame());
    m_panel->setGeometry(onPixels(fitted));
    reAvoid();
}

void QuickWindowController::reAvoid()
{
    if (!m_panel || m_isClosing || !m_panel->isVisible())
        return;
    const QRectF base = QRectF(m_panel->geometry()).translated(-m_avoidShift, 0);
    QList<QRectF> frames;
    if (m_env.latestPanelFrames)
        for (const QRect &r : m_env.latestPanelFrames())
            frames.append(QRectF(r));
    const qreal shift = QuickWindowPlacement::shiftClearOfLatest(base, frames, visibleFrame());
    if (std::abs(shift - m_avoidShift) > 0.5) {
        m_avoidShift = shift;
        m_panel->setGeometry(onPixels(base.translated(shift, 0)));
    }
}

void QuickWindowController::activeProjectChanged()
{
    if (!m_state || m_state->hasCommitted() || !m_actions || !m_actions->projectDefaults)
        return;
    if (const std::optional<QuickProjectDefaults> defaults = m_actions->projectDefaults(*m_state))
        m_state->applyProjectDefaults(*defaults);
}

void QuickWindowController::viewSend()
{
    if (m_state && m_state->isDictating() && m_actions) {
        m_actions->holdDictation(*m_state, false);
        return;
    }
    send();
}

void QuickWindowController::viewDismiss()
{
    if (m_menuPanel && m_state) {
        m_state->setIsFixMenuOpen(false);
        return;
    }
    dismiss();
}

void QuickWindowController::send()
{
    if (m_state && !m_state->hasCommitted() && m_actions) {
        if (m_state->isDictating()) {
            // The transcript so far stays in the note; the dictation stops.
            m_state->setSendWhenDictationEnds(false);
            m_state->appendHeardText(m_state->dictationText());
            m_actions->toggleDictation(*m_state);
        }
        m_state->setHasCommitted(true);
        m_actions->commit(*m_state);
    }
    close();
}

void QuickWindowController::sendIfShowing(const QUuid &bugID)
{
    if (m_state && m_state->bugID() == bugID)
        send();
}

bool QuickWindowController::commitSavedForLater()
{
    if (!m_state || m_state->hasCommitted() || !m_actions)
        return false;
    if (m_state->isDictating()) {
        m_state->setSendWhenDictationEnds(false);
        m_state->appendHeardText(m_state->dictationText());
        m_actions->toggleDictation(*m_state);
    }
    m_state->setSelection({CaptureAction::saveForLater, false});
    m_state->setHasCommitted(true);
    m_actions->commit(*m_state);
    return true;
}

void QuickWindowController::commitForQuit()
{
    commitSavedForLater();
    close();
}

void QuickWindowController::dismiss()
{
    if (!commitSavedForLater()) {
        close();
        return;
    }

    const std::optional<QRect> bar = m_env.captureBarFrame ? m_env.captureBarFrame() : std::nullopt;
    const bool animate = m_panel && bar && m_env.hasCompositor && m_env.hasCompositor() &&
                         !(m_env.reduceMotion && m_env.reduceMotion());
    if (!animate) {
        close();
        return;
    }
    closeFixMenu();
    m_isClosing = true;
    auto *group = new QParallelAnimationGroup(m_panel);
    auto *fade = new QPropertyAnimation(m_panel, "windowOpacity", group);
    fade->setDuration(200);
    fade->setEndValue(0.0);
    auto *shrink = new QPropertyAnimation(m_panel, "geometry", group);
    shrink->setDuration(320);
    shrink->setEasingCurve(QEasingCurve::InOutQuad);
    shrink->setEndValue(onPixels(QuickWindowPlacement::barCoverFrame(QRectF(*bar))));
    group->addAnimation(fade);
    group->addAnimation(shrink);
    QPointer<QuickWindowController> self(this);
    connect(shrink, &QAbstractAnimation::finished, this, [self] {
        if (self)
            self->close();
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void QuickWindowController::close()
{
    closeFixMenu();
    qApp->removeEventFilter(this);
    if (m_markupPoll)
        m_markupPoll->cancel();
    m_markupPoll.reset();
    if (m_env.concealCaptureBar && m_panel)
        m_env.concealCaptureBar(false);
    if (!m_panel)
        return;
    const bool hadFocus = m_panel->isActiveWindow();
    QWidget *panel = m_panel;
    m_panel = nullptr;
    m_view = nullptr;
    panel->hide();
    panel->deleteLater();
    // Callbacks of the state may still be on the stack: it goes later too.
    if (m_state)
        m_state.release()->deleteLater();
    m_actions.reset();
    m_isClosing = false;
    m_avoidShift = 0;
    if (hadFocus && m_previousFocus)
        X11Focus::restore(*m_previousFocus);
    m_previousFocus.reset();
}

void QuickWindowController::openMarkupStrip(const QRect &keyRect)
{
    if (!m_panel || !m_view || !m_actions)
        return;
    const QRect onScreen(m_view->mapToGlobal(keyRect.topLeft()), keyRect.size());
    m_actions->openMarkupStrip(onScreen, m_panel->geometry());
    if (m_env.isMarkupStripOpen)
        pollMarkupStrip();
}

void QuickWindowController::pollMarkupStrip()
{
    // While the markup tools are open they have the keyboard; once they
    // close, the window takes it back.
    QPointer<QuickWindowController> self(this);
    QPointer<QWidget> panel = m_panel;
    m_markupPoll = m_env.timers->schedule(0.2, [self, panel] {
        if (!self || !panel || self->m_panel != panel || self->m_isClosing)
            return;
        if (self->m_env.isMarkupStripOpen())
            self->pollMarkupStrip();
        else
            panel->activateWindow();
    });
}

void QuickWindowController::toggleFixMenu(const QRect &anchor)
{
    if (m_state && m_state->isFixMenuOpen())
        openFixMenu(anchor);
    else
        closeFixMenu();
}

void QuickWindowController::openFixMenu(const QRect &anchor)
{
    if (!m_panel || !m_view || !m_state)
        return;
    closeFixMenu();
    QPointer<QuickCaptureState> state(m_state.get());
    auto remember = m_env.rememberFixTarget;
    auto *menu = new QuickFixTargetMenu(
        m_state->fixTargets(), m_state->fixTarget(),
        [state, remember](const FixTarget &target) {
            if (!state)
                return;
            state->setFixTarget(target);
            if (remember)
                remember(target);
            if (!state->selection().issueThenFix)
                state->changeSelection(
                    [](QuickActionSelection &s) { s.select(CaptureAction::fix); });
        },
        [state] {
            if (state)
                state->setIsFixMenuOpen(false);
        },
        nullptr, m_state->agentScanFailure());
    QWidget *panel = menu->putInWindow(m_panel, panelFlags);
    const QRectF onScreen(QRectF(anchor).translated(m_view->mapToGlobal(QPoint(0, 0))));
    const QRectF frame =
        AnchoredPopup::placement(menu->sizeHint(), onScreen, visibleFrame(), 6, true, false);
    panel->setGeometry(onPixels(frame));
    panel->show();
    panel->raise();
    m_menuPanel = panel;
    AppLog::app().debug("Fix target menu at %1 under chevron %2 in quick window %3",
                        describe(frame), describe(onScreen), describe(QRectF(m_panel->geometry())));
}

void QuickWindowController::closeFixMenu()
{
    if (!m_menuPanel)
        return;
    QWidget *menu = m_menuPanel;
    m_menuPanel = nullptr;
    menu->hide();
    menu->deleteLater();
}

bool QuickWindowController::pasteImage()
{
    if (!m_state)
        return false;
    QClipboard *clipboard = m_env.clipboard ? m_env.clipboard : QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    // Text wins over a picture: it pastes into the note.
    if (!data || data->hasText() || !data->hasImage())
        return false;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull())
        return false;
    m_state->appendPastedImage(image);
    return true;
}

bool QuickWindowController::handleKey(QKeyEvent *event)
{
    QWidget *active = QApplication::activeWindow();
    if (!m_panel || !m_state || (active != m_panel && (!m_menuPanel || active != m_menuPanel)))
        return false;
    QuickKeyPress press;
    press.key = event->key();
    press.modifiers = event->modifiers();
    press.isDictating = m_state->isDictating();
    press.composing = QGuiApplication::inputMethod() && QGuiApplication::inputMethod()->isVisible();
    switch (quickKeyCommand(press)) {
    case QuickKeyCommand::toggleDictation:
        if (m_actions)
            m_actions->toggleDictation(*m_state);
        return true;
    case QuickKeyCommand::microphoneMenu:
        if (m_view)
            m_view->micButton()->showMicrophoneMenu(
                QPoint(DictationMicButton::diameter / 2, DictationMicButton::diameter / 2));
        return true;
    case QuickKeyCommand::paste:
        return pasteImage();
    case QuickKeyCommand::escape:
        if (m_menuPanel)
            m_state->setIsFixMenuOpen(false);
        else
            dismiss();
        return true;
    case QuickKeyCommand::sendWhileDictating:
        viewSend();
        return true;
    case QuickKeyCommand::pass:
        return false;
    }
    return false;
}

bool QuickWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        // Once per key: where Qt first delivers it, before it propagates.
        QWidget *first = QApplication::focusWidget() ? QApplication::focusWidget()
                                                     : QApplication::activeWindow();
        if (watched == first)
            return handleKey(static_cast<QKeyEvent *>(event));
    }
    if (event->type() == QEvent::MouseButtonPress && m_menuPanel && m_state &&
        watched->isWidgetType() && static_cast<QWidget *>(watched)->window() != m_menuPanel)
        m_state->setIsFixMenuOpen(false);
    return QObject::eventFilter(watched, event);
}

} // namespace tollix
