#include "ui/latest/SavedCapturePanelController.h"

#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/library/SavedCaptureState.h"
#include "app/library/SavedCapturesController.h"
#include "app/projects/ProjectsController.h"
#include "model/AppLog.h"
#include "model/MutedErrors.h"
#include "storage/AppSettings.h"
#include "ui/latest/LatestPlacement.h"
#include "ui/latest/SavedCaptureView.h"
#include "ui/latest/SavedMenuPopup.h"
#include "ui/quick/QuickFixTargetMenu.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

namespace tollix {

namespace P = LatestPlacement;

namespace {

QRectF rootRect(const QWidget *widget, const QRectF &rect)
{
    return QRectF(QPointF(widget->mapToGlobal(rect.topLeft().toPoint())), rect.size());
}

QString rectText(const QRectF &rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

} // namespace

SavedCapturePanelController::SavedCapturePanelController(const Collaborators &model, Hooks hooks,
                                                         QObject *parent)
    : QObject(parent), m_model(model), m_hooks(std::move(hooks))
{}

SavedCapturePanelController::~SavedCapturePanelController()
{
    if (m_monitoring)
        qApp->removeEventFilter(this);
    delete m_menu.data();
    delete m_panel.data();
}

SavedCaptureView *SavedCapturePanelController::panel() const
{
    return m_panel;
}

QWidget *SavedCapturePanelController::menu() const
{
    return m_menu;
}

bool SavedCapturePanelController::isVisible() const
{
    return m_panel && m_panel->isVisible();
}

bool SavedCapturePanelController::ownsWindow(const QWidget *window) const
{
    return window && ((m_panel && window == m_panel) || (m_menu && window == m_menu));
}

void SavedCapturePanelController::open(const BugCapture &capture, QWidget *latest,
                                       const QRectF &row)
{
    close();
    m_state = m_model.captures.makeSavedCaptureState(capture);
    QPointer<SavedCapturePanelController> self(this);
    m_state->onDictationSend = [self] {
        if (self)
            self->send();
    };
    m_latest = latest;
    m_row = row;
    makeView();
    move();
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
    const SavedCaptureState *state = m_state.get();
    for (auto signal : {&SavedCaptureState::isErrorsOpenChanged, &SavedCaptureState::errorsChanged,
                        &SavedCaptureState::openMenuChanged, &SavedCaptureState::evidenceChanged,
                        &SavedCaptureState::attachedErrorKeysChanged})
        connect(state, signal, this, &SavedCapturePanelController::stateChanged);
    if (!m_monitoring) {
        qApp->installEventFilter(this);
        m_monitoring = true;
    }
}

void SavedCapturePanelController::makeView()
{
    QPointer<SavedCapturePanelController> self(this);
    SavedCaptureState *state = m_state.get();
    SavedCaptureView::Callbacks callbacks;
    callbacks.onSend = [self, state] {
        if (!self || self->m_state.get() != state)
            return;
        if (state->isDictating()) {
            state->setSendWhenDictationEnds(true);
            self->m_model.captures.stopSavedCaptureDictation(*state);
        } else {
            self->send();
        }
    };
    callbacks.onClose = [self] {
        if (self)
            self->close();
    };
    callbacks.onOpenInWindow = [self, state] {
        if (!self || self->m_state.get() != state)
            return;
        const auto capture = self->m_model.library.bug(state->bugID);
        if (!capture)
            return;
        self->m_model.captures.saveSavedCaptureNote(*state);
        self->close();
        self->m_model.bugList.selectBug(*capture);
        if (self->m_hooks.openBugsWindow)
            self->m_hooks.openBugsWindow();
    };
    callbacks.onToggleDictation = [self, state] {
        if (!self || self->m_state.get() != state)
            return;
        if (!state->isDictating()) {
            state->setSendWhenDictationEnds(false);
            self->m_model.captures.toggleSavedCaptureDictation(*state);
        } else {
            self->m_model.captures.stopSavedCaptureDictation(*state);
        }
    };
    callbacks.onHoldDictation = [self, state](bool pressed) {
        if (!self || self->m_state.get() != state)
            return;
        if (pressed) {
            if (!state->isDictating())
                self->m_model.captures.toggleSavedCaptureDictation(*state);
            // Only a dictation that really started sends on release.
            state->setSendWhenDictationEnds(state->isDictating());
            return;
        }
        self->m_model.captures.stopSavedCaptureDictation(*state);
    };
    callbacks.onSelectMicrophone = [self, state](const std::optional<QString> &uid) {
        if (!self || self->m_state.get() != state)
            return;
        self->m_model.settings.setDictationMicrophoneUID(uid.value_or(QString()));
        state->setMicrophoneUID(uid);
    };
    callbacks.onCaptureSeparately = [self, state](const InputEvent &event) {
        if (self && self->m_state.get() == state)
            self->m_model.captures.separateCapture(event, state->bugID);
    };
    callbacks.onMute = [self, state](const InputEvent &event) {
        if (!self || self->m_state.get() != state)
            return;
        self->m_model.projects.muteErrors(event, MutedErrorScope::exactError);
        state->forgetError(event);
    };
    callbacks.onAttachmentToggled = [self](bool attached) {
        if (self)
            self->m_model.captures.announceErrorAttachment(attached);
    };
    m_panel = new SavedCaptureView(*state, callbacks, m_latest);
}

void SavedCapturePanelController::stateChanged()
{
    // Changes made in one turn of the event loop are handled together.
    if (m_syncQueued)
        return;
    m_syncQueued = true;
    QPointer<SavedCapturePanelController> self(this);
    const SavedCaptureState *state = m_state.get();
    QTimer::singleShot(0, this, [self, state] {
        if (!self)
            return;
        self->m_syncQueued = false;
        if (!self->m_state || self->m_state.get() != state)
            return;
        self->m_model.captures.applySavedCaptureErrors(*self->m_state);
        self->syncMenu();
        self->move();
    });
}

void SavedCapturePanelController::closeMenu()
{
    if (!m_menu)
        return;
    m_menu->hide();
    m_menu->deleteLater();
    m_menu.clear();
}

void SavedCapturePanelController::syncMenu()
{
    if (!m_panel || !m_state)
        return;
    closeMenu();
    const auto which = m_state->openMenu();
    if (!which)
        return;
    QPointer<SavedCaptureState> state(m_state.get());
    const auto closeIt = [state] {
        if (state)
            state->setOpenMenu(std::nullopt);
    };
    QRectF anchor;
    P::MenuPreference preference = P::MenuPreference::below;
    if (*which == SavedCaptureState::Menu::fixTarget) {
        auto *menu = new QuickFixTargetMenu(
            m_state->fixTargets(), m_state->fixTarget(),
            [state](const FixTarget &target) {
                if (state)
                    state->pickFixTarget(target);
            },
            closeIt, nullptr, m_state->agentScanFailure());
        m_menu =
            menu->putInWindow(m_panel, Qt::Tool | Qt::FramelessWindowHint |
                                           Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
        anchor = m_panel->controlRect(QStringLiteral("fix-menu"));
    } else {
        const QList<RetainDuration> choices = m_state->replayChoices();
        QList<QString> labels;
        for (RetainDuration choice : choices)
            labels.append(retainLabel(choice, m_state->clipSeconds));
        m_menu = new SavedMenuPopup(
            labels, int(choices.indexOf(m_state->evidence().retain)), 112,
            [state, choices](int index) {
                if (state)
                    state->pickRetain(choices[index]);
            },
            closeIt, m_panel);
        anchor = m_panel->controlRect(QStringLiteral("replay"))
                     .united(m_panel->controlRect(QStringLiteral("replay-menu")));
        preference = P::MenuPreference::above;
    }
    QScreen *screen = m_panel->screen();
    const QRectF room = screen ? QRectF(screen->availableGeometry()) : QRectF(0, 0, 10000, 10000);
    const QRectF frame =
        P::menu(rootRect(m_panel, anchor), QSizeF(m_menu->sizeHint()), room, preference);
    m_menu->setGeometry(frame.toRect());
    m_menu->show();
    m_menu->raise();
}

void SavedCapturePanelController::move()
{
    if (!m_panel || !m_latest || !m_state)
        return;
    const QSize size = m_panel->fittingSize();
    const QSizeF card(size.width() - 2 * P::savedMarginSide,
                      size.height() - P::savedMarginTop - P::savedMarginBottom);
    QScreen *screen = m_latest->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRectF room = screen ? QRectF(screen->availableGeometry()) : QRectF(0, 0, 1440, 900);
    const QRectF latest(m_latest->geometry());
    const P::SavedPanel placed = P::savedPanel(latest, m_row, room, card);
    m_state->setConnectorOnLeft(placed.connectorOnLeft);
    m_state->setConnectorTop(placed.connectorTop);
    m_panel->setGeometry(placed.window.toRect());
    m_panel->update();
    AppLog::app().debug(QStringLiteral("Saved panel at %1 for row %2 beside Latest %3"),
                        rectText(placed.card), rectText(m_row), rectText(latest));
}

void SavedCapturePanelController::send()
{
    if (!m_state)
        return;
    // The view goes on referring to the state until both are deleted; the
    // close below must not store the note a second time.
    SavedCaptureState *state = m_state.release();
    if (m_panel)
        state->setParent(m_panel);
    else
        state->deleteLater();
    m_model.captures.performSavedCaptureAction(state->bugID, state->note(), state->action(),
                                               state->evidence(), state->attachedErrorKeys(),
                                               state->fixTarget());
    close();
}

void SavedCapturePanelController::commitForQuit()
{
    if (m_state && m_state->isDictating()) {
        // What was heard so far stays in the note; the dictation's own end
        // comes too late.
        m_state->setSendWhenDictationEnds(false);
        m_state->appendHeardText(m_state->dictationText());
        m_state->setDictationText(QString());
        m_model.captures.stopSavedCaptureDictation(*m_state);
    }
    close();
}

void SavedCapturePanelController::close()
{
    if (!m_panel)
        return;
    if (m_state)
        m_model.captures.saveSavedCaptureNote(*m_state);
    closeMenu();
    if (m_monitoring) {
        qApp->removeEventFilter(this);
        m_monitoring = false;
    }
    SavedCaptureView *panel = m_panel;
    m_panel.clear();
    panel->hide();
    // The view refers to the state: both go together, after this turn.
    if (m_state)
        m_state.release()->setParent(panel);
    panel->deleteLater();
    if (onClose)
        onClose();
}

bool SavedCapturePanelController::keyRule(QKeyEvent *event)
{
    if (!m_state || !m_panel)
        return false;
    QWidget *active = QApplication::activeWindow();
    if (!active || !ownsWindow(active))
        return false;
    if (event->key() == Qt::Key_Escape) {
        if (m_state->openMenu())
            m_state->setOpenMenu(std::nullopt);
        else
            close();
        return true;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == (Qt::ShiftModifier | Qt::ControlModifier) && event->key() == Qt::Key_D) {
        if (!m_state->isDictating()) {
            m_state->setSendWhenDictationEnds(false);
            m_model.captures.toggleSavedCaptureDictation(*m_state);
        } else {
            m_model.captures.stopSavedCaptureDictation(*m_state);
        }
        return true;
    }
    return false;
}

bool SavedCapturePanelController::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_panel)
        return false;
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == m_panel) {
        // Seen once, at the window that has the focus.
        if (static_cast<QWidget *>(watched) == QApplication::focusWidget() || watched == m_panel)
            return keyRule(static_cast<QKeyEvent *>(event));
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && m_state) {
        const QWidget *window = static_cast<QWidget *>(watched)->window();
        if (m_state->openMenu() && window != m_menu)
            m_state->setOpenMenu(std::nullopt);
        if (window == m_panel || window == m_menu)
            return false;
        if (window != m_latest) {
            QPointer<SavedCapturePanelController> self(this);
            QTimer::singleShot(0, this, [self] {
                if (self)
                    self->close();
            });
        }
        return false;
    }
    if (event->type() == QEvent::ApplicationDeactivate) {
        QPointer<SavedCapturePanelController> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->close();
        });
    }
    return false;
}

} // namespace tollix
