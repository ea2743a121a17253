#include "ui/capture/RecordingControlBar.h"

#include "app/AppWindows.h"
#include "app/hotkeys/HotKeysController.h"
#include "app/library/CaptureLibrary.h"
#include "app/markup/MarkupController.h"
#include "app/narration/NarrationController.h"
#include "app/ports/CaptureBarPort.h"
#include "app/problems/ProblemsController.h"
#include "app/recording/ActiveRecording.h"
#include "platform/clock/TimerSource.h"
#include "storage/AppSettings.h"
#include "ui/capture/BarTooltipWindow.h"
#include "ui/capture/CaptureBarTooltips.h"
#include "ui/capture/CaptureBarWindow.h"
#include "ui/capture/MarkupStripController.h"
#include "ui/kit/ToastPresenter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

namespace tollix {

namespace {

RecordingControlBar *currentBar = nullptr;

} // namespace

RecordingControlBar::RecordingControlBar(Sources sources, Environment environment, QObject *parent)
    : QObject(parent), m_sources(sources), m_env(std::move(environment)),
      m_tooltip(std::make_unique<BarTooltipWindow>())
{
    currentBar = this;
    connect(&m_sources.recording, &ActiveRecording::recordingStateChanged, this,
            &RecordingControlBar::scheduleRefresh);
    for (auto changed : {&AppSettings::hasCompletedOnboardingChanged,
                         &AppSettings::onboardingAtPermissionsChanged})
        connect(&m_sources.settings, changed, this, &RecordingControlBar::scheduleRefresh);
    for (auto changed : {&CaptureBarState::hoveringChanged, &CaptureBarState::introChanged,
                         &CaptureBarState::menuOpenChanged, &CaptureBarState::focusedChanged})
        connect(&m_state, changed, this, &RecordingControlBar::scheduleRefresh);
    if (m_env.strip)
        connect(m_env.strip, &MarkupStripController::openChanged, this,
                &RecordingControlBar::followMenus);
    if (m_sources.recording.recordingState() != RecordingState::recording)
        closeStripAndWheel();
    if (shouldShow()) {
        showPanel();
        updateWidth(true);
    } else {
        hidePanel();
    }
}

RecordingControlBar::~RecordingControlBar()
{
    if (currentBar == this)
        currentBar = nullptr;
    if (m_env.toasts)
        m_env.toasts->avoidRectProvider = nullptr;
    closeAudioMenu();
    delete m_panel;
}

RecordingControlBar *RecordingControlBar::current()
{
    return currentBar;
}

std::optional<QRect> RecordingControlBar::barFrame() const
{
    if (!m_panel || !m_panel->isVisible())
        return std::nullopt;
    return m_panel->geometry();
}

bool RecordingControlBar::setupFinished() const
{
    const AppSettings &settings = m_sources.settings;
    return settings.hasCompletedOnboarding() && !settings.onboardingAtPermissions();
}

bool RecordingControlBar::shouldShow() const
{
    if (!setupFinished())
        return false;
    return !m_env.screenCaptureAllowed || m_env.screenCaptureAllowed();
}

bool RecordingControlBar::projectHasSource() const
{
    const std::optional<QUuid> &id = m_sources.library.activeProjectID();
    const std::optional<Project> project = m_sources.library.projectWithID(id);
    return project && !project->sourceKey.isEmpty();
}

std::optional<CaptureBarTooltips::Tooltip> RecordingControlBar::notSaving() const
{
    const auto &problems = m_sources.problems.problems();
    const auto problem = problems.constFind(FixableProblem::Key::recordingStorage);
    if (problem == problems.constEnd())
        return std::nullopt;
    return CaptureBarTooltips::Tooltip{problem->title, problem->message};
}

CaptureBarTooltips::Inputs RecordingControlBar::tooltipInputs() const
{
    const AppSettings &settings = m_sources.settings;
    CaptureBarTooltips::Inputs in;
    in.state = m_sources.recording.recordingState();
    in.hasSource = projectHasSource();
    in.isDrawing = m_sources.markup.isDrawing();
    in.tool = m_sources.markup.activeWheelTool();
    in.colorHex = m_sources.markup.drawColorHex();
    in.microphoneName = m_sources.narration.talkToCaptureMicrophoneName();
    in.leaderKey = settings.leaderKey();
    in.captureKeys = HotKeysController::hotKeyLabel(settings.hotKey());
    in.toolWheelKeys = HotKeysController::hotKeyLabel(settings.toolWheelHotKey());
    in.microphoneKeys = HotKeysController::hotKeyLabel(settings.microphoneHotKey());
    in.notSaving = notSaving();
    return in;
}

void RecordingControlBar::scheduleRefresh()
{
    // Several changes in one turn of the event loop make one refresh.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QPointer<RecordingControlBar> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->m_refreshQueued = false;
        self->refresh();
    });
}

void RecordingControlBar::refresh()
{
    if (m_sources.recording.recordingState() != RecordingState::recording)
        closeStripAndWheel();
    if (shouldShow()) {
        showPanel();
        updateWidth(true);
    } else {
        hidePanel();
    }
    if (m_panel)
        m_panel->update();
}

void RecordingControlBar::closeStripAndWheel()
{
    if (m_env.strip)
        m_env.strip->close();
    if (m_env.toolWheel && m_env.toolWheel->isOpen())
        m_env.toolWheel->close();
}

QList<CaptureBarPlacement::Screen> RecordingControlBar::screens() const
{
    return m_env.screens ? m_env.screens() : QList<CaptureBarPlacement::Screen>{};
}

std::optional<CaptureBarPlacement::Screen> RecordingControlBar::screenAt(QPointF point) const
{
    return CaptureBarPlacement::screenAt(screens(), point);
}

void RecordingControlBar::showPanel()
{
    if (m_panel)
        return;
    using namespace CaptureBarPlacement;
    auto *panel =
        new CaptureBarWindow(*this, m_env.timers ? *m_env.timers : platform::TimerSource::system());
    const QSizeF size(collapsedWidth, barHeight);
    const QPointF pointer = m_env.pointer ? m_env.pointer() : QPointF();
    const QPointF origin =
        initialOrigin(screens(), pointer, size, m_sources.settings.captureBarCenter());
    panel->setGeometry(QRectF(origin, size).toRect());
    m_panel = panel;
    panel->show();
    panel->raise();
    if (m_env.toasts) {
        QPointer<CaptureBarWindow> weak(panel);
        m_env.toasts->avoidRectProvider = [weak]() -> std::optional<QRect> {
            if (weak && weak->isVisible())
                return weak->geometry();
            return std::nullopt;
        };
    }
    m_state.setIntro(true);
    if (m_env.timers) {
        QPointer<RecordingControlBar> self(this);
        m_intro = m_env.timers->schedule(introSeconds, [self] {
            if (self)
                self->m_state.setIntro(false);
        });
    }
    updatePointer();
}

void RecordingControlBar::hidePanel()
{
    if (m_env.strip)
        m_env.strip->close();
    closeAudioMenu();
    m_tooltip->hide();
    if (m_collapse)
        m_collapse->cancel();
    m_collapse.reset();
    m_pointerLeft = false;
    m_state.setPointerButton(std::nullopt);
    if (!m_panel)
        return;
    savePosition();
    if (m_env.toasts)
        m_env.toasts->avoidRectProvider = nullptr;
    CaptureBarWindow *panel = m_panel;
    m_panel = nullptr;
    panel->hide();
    panel->deleteLater();
    m_state.setHovering(false);
    m_state.setMenuOpen(false);
}

void RecordingControlBar::updateWidth(bool animated)
{
    if (!m_panel)
        return;
    const double target = m_state.isExpanded() ? CaptureBarPlacement::expandedWidth
                                               : CaptureBarPlacement::collapsedWidth;
    const std::optional<QRectF> frame =
        CaptureBarPlacement::resizedFrame(QRectF(m_panel->geometry()), target);
    if (!frame)
        return;
    m_panel->moveTo(frame->toRect(), animated && m_env.animate);
}

void RecordingControlBar::reveal()
{
    if (!shouldShow())
        return;
    if (m_env.quickWindowVisible && m_env.quickWindowVisible())
        return;
    if (!m_panel) {
        showPanel();
        updateWidth(true);
    }
    m_panel->show();
    m_panel->raise();
}

void RecordingControlBar::setConcealed(bool concealed)
{
    if (!m_panel)
        return;
    m_concealed = concealed;
    if (concealed) {
        m_tooltip->hide();
        closeAudioMenu();
    }
    m_panel->setConcealed(concealed);
}

QRectF RecordingControlBar::screenRect(const QRectF &rect) const
{
    if (!m_panel)
        return {};
    return rect.translated(m_panel->geometry().topLeft());
}

void RecordingControlBar::hoverButton(const std::optional<QString> &id, const QRectF &rect)
{
    std::optional<CaptureBarTooltips::Tooltip> content;
    const CaptureBarTooltips::Inputs inputs = tooltipInputs();
    if (id && m_panel && !m_concealed && !m_state.menuOpen())
        content = CaptureBarTooltips::tooltipContent(*id, inputs);
    if (!content) {
        m_tooltip->hide();
        return;
    }
    std::optional<QString> microphoneKeys;
    if (*id == QLatin1String("audio") && content->secondary.has_value())
        microphoneKeys = inputs.microphoneKeys;
    m_tooltip->setContent(content->label, content->secondary, microphoneKeys);
    const QSize size = m_tooltip->contentSize();
    const QPointF origin = CaptureBarPlacement::tooltipOrigin(
        QSizeF(size), screenRect(rect), QRectF(m_panel->geometry()), screens());
    m_tooltip->setGeometry(QRect(origin.toPoint(), size));
    m_tooltip->show();
    m_tooltip->raise();
}

void RecordingControlBar::openMarkupStrip(const QRectF &rect)
{
    if (!m_panel || !m_env.strip)
        return;
    m_tooltip->hide();
    const QRectF anchor = screenRect(rect);
    const QRect bar = m_panel->geometry();
    m_env.strip->show(m_sources.markup, anchor.center().x(), bar.top(), bar.top() + bar.height());
    followMenus();
}

void RecordingControlBar::followMenus()
{
    const bool stripOpen = m_env.strip && m_env.strip->isOpen();
    m_state.setMenuOpen(stripOpen || m_audioMenu);
}

void RecordingControlBar::openAudioMenuFromKeyboard()
{
    const auto frame = m_state.buttonFrames.constFind(QStringLiteral("audio"));
    if (frame != m_state.buttonFrames.constEnd())
        toggleAudioMenu(*frame);
}

void RecordingControlBar::toggleAudioMenu(const QRectF &rect)
{
    if (m_sources.recording.recordingState() != RecordingState::recording || !m_panel)
        return;
    m_tooltip->hide();
    if (m_audioMenu) {
        closeAudioMenu();
        return;
    }
    // Talk to capture's microphone; an empty id stands for the default one.
    std::optional<QString> selected;
    if (m_sources.narration.handsFreeActive()) {
        selected = m_sources.settings.dictationMicrophoneUID();
        if (selected->isEmpty())
            selected = m_env.defaultAudioDevice ? m_env.defaultAudioDevice() : std::nullopt;
    }
    const QList<AudioSourceMenu::Device> devices =
        m_env.audioDevices ? m_env.audioDevices() : QList<AudioSourceMenu::Device>{};
    auto *menu = new AudioSourceMenu(devices, selected);
    QPointer<RecordingControlBar> self(this);
    menu->onPick = [self](const std::optional<QString> &id) {
        if (self)
            self->m_sources.actions.toggleMicrophone(id);
    };
    menu->onClose = [self] {
        if (self)
            self->closeAudioMenu();
    };
    const QRectF anchor = screenRect(rect);
    QRectF area(0, 0, 10000, 10000);
    if (std::optional<CaptureBarPlacement::Screen> screen =
            CaptureBarPlacement::screenAt(screens(), QRectF(m_panel->geometry()).center()))
        area = screen->available;
    else if (!screens().isEmpty())
        area = screens().first().available;
    const QPointF origin = CaptureBarPlacement::audioMenuOrigin(QSizeF(menu->size()), anchor, area);
    menu->move(origin.toPoint());
    m_audioMenu = menu;
    menu->show();
    menu->raise();
    menu->activateWindow();
    menu->setFocus();
    m_state.setMenuOpen(true);
    qApp->installEventFilter(this);
}

void RecordingControlBar::closeAudioMenu()
{
    if (m_audioMenu) {
        AudioSourceMenu *menu = m_audioMenu;
        m_audioMenu = nullptr;
        menu->hide();
        menu->deleteLater();
        if (qApp)
            qApp->removeEventFilter(this);
    }
    m_state.setMenuOpen(m_env.strip && m_env.strip->isOpen());
}

bool RecordingControlBar::eventFilter(QObject *watched, QEvent *event)
{
    // While the audio menu is open, a click in another of Tollix's windows
    // closes it; clicks in the menu and on the bar go on as usual.
    if (m_audioMenu && event->type() == QEvent::MouseButtonPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        QWidget *window = widget ? widget->window() : nullptr;
        if (window && window != m_audioMenu && window != m_panel)
            closeAudioMenu();
    }
    return QObject::eventFilter(watched, event);
}

void RecordingControlBar::updatePointer()
{
    if (!m_panel || !m_panel->isVisible() || m_concealed) {
        if (m_collapse)
            m_collapse->cancel();
        m_collapse.reset();
        m_state.setHovering(false);
        m_state.setPointerButton(std::nullopt);
        m_pointerLeft = false;
        return;
    }
    const QPointF pointer = m_env.pointer ? m_env.pointer() : QPointF(-1e6, -1e6);
    const QRectF frame(m_panel->geometry());
    std::optional<QString> target;
    if (frame.contains(pointer)) {
        if (m_collapse)
            m_collapse->cancel();
        m_collapse.reset();
        m_pointerLeft = false;
        m_state.setHovering(true);
        for (auto it = m_state.buttonFrames.constBegin(); it != m_state.buttonFrames.constEnd();
             ++it) {
            if (screenRect(it.value()).contains(pointer))
                target = it.key();
        }
    } else if (m_state.hovering()) {
        if (!m_pointerLeft) {
            // The bar stays open a moment after the pointer left, so a
            // pointer that only grazes its edge does not make it jump.
            m_pointerLeft = true;
            QPointer<RecordingControlBar> self(this);
            platform::TimerSource &timers =
                m_env.timers ? *m_env.timers : platform::TimerSource::system();
            m_collapse = timers.schedule(collapseGrace, [self] {
                if (!self)
                    return;
                self->m_collapse.reset();
                const QPointF now = self->m_env.pointer ? self->m_env.pointer() : QPointF();
                if (!self->m_panel || !QRectF(self->m_panel->geometry()).contains(now)) {
                    self->m_state.setHovering(false);
                    self->m_pointerLeft = false;
                }
            });
        }
    }
    m_state.setPointerButton(target);
}

void RecordingControlBar::savePosition()
{
    if (!m_panel)
        return;
    m_sources.settings.setCaptureBarCenter(
        CaptureBarPlacement::storedPlace(QRectF(m_panel->geometry())));
}

} // namespace tollix
