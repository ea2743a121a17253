#include "ui/latest/LatestPanelController.h"

#include "app/hotkeys/HotKeysController.h"
#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/recording/ActiveRecording.h"
#include "platform/clock/TimerSource.h"
#include "storage/AppSettings.h"
#include "ui/latest/LatestInboxController.h"
#include "ui/latest/LatestInboxView.h"
#include "ui/latest/LatestPanelView.h"
#include "ui/latest/LatestPlacement.h"
#include "ui/latest/SavedCapturePanelController.h"
#include "ui/report/CaptureFiles.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>

namespace tollix {

LatestPanelController::LatestPanelController(const Collaborators &model, Hooks hooks,
                                             const platform::Clock &clock,
                                             platform::TimerSource &timers, QObject *parent)
    : QObject(parent), m_model(model), m_hooks(std::move(hooks)), m_timers(timers)
{
    QPointer<LatestPanelController> self(this);
    LatestInboxController::Hooks inboxHooks;
    inboxHooks.onSelect = [self](const CaptureSummary &capture, const QRectF &frame) {
        if (self)
            self->select(capture, frame);
    };
    inboxHooks.onRowFrames = [self](const QHash<QUuid, QRectF> &frames) {
        if (self)
            self->updateRowFrames(frames);
    };
    inboxHooks.onOrderMenuChange = [self](bool open) {
        if (self)
            self->m_state.isOrderMenuOpen = open;
    };
    inboxHooks.openURL = m_hooks.openURL;
    inboxHooks.openBugsWindow = m_hooks.openBugsWindow;
    m_inbox = std::make_unique<LatestInboxController>(m_model.library, clock, timers, inboxHooks);

    SavedCapturePanelController::Hooks savedHooks;
    savedHooks.openBugsWindow = m_hooks.openBugsWindow;
    m_saved = std::make_unique<SavedCapturePanelController>(
        SavedCapturePanelController::Collaborators{m_model.savedCaptures, m_model.library,
                                                   m_model.settings, m_model.projects,
                                                   m_model.bugList},
        savedHooks);
    QPointer<LatestPanelState> state(&m_state);
    m_saved->onClose = [state] {
        if (state)
            state->setSavedBugID(std::nullopt);
    };
    connect(&m_state, &LatestPanelState::savedBugIDChanged, this,
            [this] { m_inbox->setHighlightedID(m_state.savedBugID()); });
    connect(&m_state, &LatestPanelState::isFloatingChanged, this,
            [this] { m_inbox->setFillsHeight(m_state.isFloating()); });
    connect(&m_state, &LatestPanelState::showCountChanged, this, [this] { m_inbox->resetFocus(); });
    connect(&m_state, &LatestPanelState::collapseRequested, this,
            [this] { m_inbox->handleCollapseRequest(); });
}

LatestPanelController::~LatestPanelController()
{
    if (m_monitoring)
        qApp->removeEventFilter(this);
    m_saved.reset();
    delete m_panel.data();
}

LatestPanelView *LatestPanelController::panel() const
{
    return m_panel;
}

bool LatestPanelController::isVisible() const
{
    return m_panel && m_panel->isVisible();
}

bool LatestPanelController::isAnchoredVisible() const
{
    return isVisible() && !m_state.isFloating();
}

void LatestPanelController::makePanel()
{
    if (m_panel)
        return;
    const CaptureLibrary *library = &m_model.library;
    auto thumbnail = [library](const CaptureSummary &capture) {
        return CaptureFiles::thumbnailPath(*library, capture);
    };
    auto *inboxWidget = new LatestInboxView(*m_inbox, thumbnail);
    QPointer<LatestPanelController> self(this);
    LatestPanelView::Hooks hooks;
    hooks.onPopOut = [self] {
        if (self)
            self->togglePopOut();
    };
    hooks.onDetach = [self] {
        if (self)
            self->detach();
    };
    hooks.onClose = [self] {
        if (self)
            self->close();
    };
    hooks.onSettings = [self] {
        if (self)
            self->openProjectSettings();
    };
    hooks.keyRule = [self](QKeyEvent *event) { return self && self->keyRule(event); };
    m_panel = new LatestPanelView(m_model.library, m_model.recording, m_model.settings, m_state,
                                  inboxWidget, hooks);
    const auto hint = [this, inboxWidget] {
        if (m_model.recording.recordingState() != RecordingState::recording) {
            inboxWidget->setEmptyHint(
                QStringLiteral("Start a recording, then mark bugs as you find them."));
            return;
        }
        inboxWidget->setEmptyHint(QStringLiteral("Press ") +
                                  HotKeysController::hotKeyLabel(m_model.settings.hotKey()) +
                                  QStringLiteral(" whenever you see a bug."));
    };
    hint();
    connect(&m_model.recording, &ActiveRecording::recordingStateChanged, inboxWidget, hint);
}

QRectF LatestPanelController::workArea() const
{
    QScreen *screen = nullptr;
    if (m_hooks.anchorRect) {
        if (const auto anchor = m_hooks.anchorRect()) {
            for (QScreen *candidate : QGuiApplication::screens()) {
                if (candidate->geometry().intersects(*anchor)) {
                    screen = candidate;
                    break;
                }
            }
        }
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? QRectF(screen->availableGeometry()) : QRectF(0, 0, 1440, 900);
}

void LatestPanelController::layout()
{
    if (!m_panel)
        return;
    const QRectF room = workArea();
    if (!m_state.isFloating()) {
        std::optional<QRectF> anchor;
        if (m_hooks.anchorRect) {
            if (const auto rect = m_hooks.anchorRect(); rect && !rect->isEmpty())
                anchor = QRectF(*rect);
        }
        // The direction decides the padding, and so the height it needs.
        m_state.setArrowAtBottom(
            LatestPlacement::docked(anchor, room, 0, m_state.arrowFromRight()).opensUpward);
        const LatestPlacement::Docked placed = LatestPlacement::docked(
            anchor, room, m_panel->fittingHeight(), m_state.arrowFromRight());
        m_state.setArrowFromRight(placed.arrowFromRight);
        m_panel->setMinimumSize(0, 0);
        m_panel->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_panel->setGeometry(placed.frame.toRect());
    } else {
        const QRectF frame = LatestPlacement::clamped(
            m_floatingFrame.value_or(LatestPlacement::defaultFloating(room)), room,
            LatestPlacement::screenMargin);
        m_panel->setMinimumSize(350, 430);
        m_panel->setMaximumSize(900, int(room.height() * 0.8));
        m_panel->setGeometry(frame.toRect());
        followSavedRow();
    }
    m_panel->update();
}

void LatestPanelController::show()
{
    makePanel();
    if (!m_panel)
        return;
    m_state.countShow();
    layout();
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
    m_panel->inbox()->setFocus(Qt::PopupFocusReason);
    if (!m_monitoring) {
        qApp->installEventFilter(this);
        m_monitoring = true;
    }
}

void LatestPanelController::close()
{
    m_saved->close();
    if (!m_panel)
        return;
    if (m_state.isFloating())
        m_floatingFrame = QRectF(m_panel->geometry());
    m_panel->hide();
    if (m_monitoring) {
        qApp->removeEventFilter(this);
        m_monitoring = false;
    }
}

void LatestPanelController::toggle()
{
    if (isAnchoredVisible())
        close();
    else
        show();
}

void LatestPanelController::select(const CaptureSummary &capture, const QRectF &rowRect)
{
    if (capture.status.state() == BugStatus::State::savedForLater && m_panel) {
        if (m_state.savedBugID() == capture.id && m_saved->isVisible()) {
            m_saved->close();
            return;
        }
        const auto whole = m_model.library.bug(capture.id);
        if (!whole)
            return;
        const QRectF screenRow(QPointF(m_panel->mapToGlobal(rowRect.topLeft().toPoint())),
                               rowRect.size());
        m_saved->open(*whole, m_panel, screenRow);
        m_state.setSavedBugID(capture.id);
        return;
    }
    if (!m_state.isFloating())
        close();
    m_model.bugList.selectBug(capture);
    if (m_hooks.openBugsWindow)
        m_hooks.openBugsWindow();
}

void LatestPanelController::togglePopOut()
{
    if (!m_panel)
        return;
    m_saved->close();
    if (m_state.isFloating())
        m_floatingFrame.reset();
    m_state.toggleFloating();
    layout();
}

void LatestPanelController::detach()
{
    if (!m_panel || m_state.isFloating())
        return;
    QScreen *screen = m_panel->screen();
    const QRectF room = screen ? QRectF(screen->availableGeometry()) : workArea();
    m_floatingFrame = LatestPlacement::detached(QRectF(m_panel->geometry()), room);
    m_state.toggleFloating();
    layout();
}

void LatestPanelController::openProjectSettings()
{
    close();
    if (m_hooks.openProjectSettings)
        m_hooks.openProjectSettings();
}

void LatestPanelController::updateRowFrames(const QHash<QUuid, QRectF> &frames)
{
    m_state.rowFrames = frames;
    followSavedRow();
}

void LatestPanelController::followSavedRow()
{
    if (!m_saved->isVisible() || !m_panel)
        return;
    const auto id = m_state.savedBugID();
    if (!id || !m_state.rowFrames.contains(*id))
        return;
    const QRectF frame = m_state.rowFrames.value(*id);
    m_saved->setRow(QRectF(QPointF(m_panel->mapToGlobal(frame.topLeft().toPoint())), frame.size()));
    m_saved->move();
}

void LatestPanelController::reveal(const CaptureSummary &capture)
{
    show();
    QPointer<LatestPanelController> self(this);
    const QUuid id = capture.id;
    m_revealCall = m_timers.schedule(0.35, [self, id] {
        if (!self)
            return;
        const auto found = self->m_model.library.bugSummary(id);
        if (!found)
            return;
        const QRectF frame =
            self->m_state.rowFrames.value(id, QRectF(0, 120, LatestPlacement::panelWidth, 76));
        self->select(*found, frame);
    });
}

bool LatestPanelController::isOurWindow(const QWidget *window) const
{
    // The tray icon's own click shows or hides the panel; it must not
    // close it first.
    const bool trayIcon =
        window && QString::fromLatin1(window->metaObject()->className()).contains(u"Tray");
    return window && (window == m_panel || m_saved->ownsWindow(window) || trayIcon);
}

bool LatestPanelController::keyRule(QKeyEvent *event)
{
    if (!isVisible())
        return false;
    if (event->key() == Qt::Key_Escape) {
        if (m_state.isOrderMenuOpen)
            return false;
        close();
        return true;
    }
    if (event->modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (event->text().toLower() != u"z" || m_state.isOrderMenuOpen)
        return false;
    QWidget *focus = QApplication::focusWidget();
    if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus) ||
        qobject_cast<QPlainTextEdit *>(focus))
        return false;
    m_state.requestCollapse();
    return true;
}

bool LatestPanelController::eventFilter(QObject *watched, QEvent *event)
{
    if (!isVisible())
        return false;
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        const QWidget *window = static_cast<QWidget *>(watched)->window();
        if (!isOurWindow(window) && !m_state.isFloating())
            close();
        return false;
    }
    // Focus went to another application: a docked panel goes away.
    if (event->type() == QEvent::ApplicationDeactivate && !m_state.isFloating())
        close();
    return false;
}

} // namespace tollix
