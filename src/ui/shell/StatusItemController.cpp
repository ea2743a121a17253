#include "ui/shell/StatusItemController.h"

#include "app/Toasts.h"
#include "app/library/CaptureLibrary.h"
#include "app/marking/MarkingController.h"
#include "app/marking/TrayStatusController.h"
#include "app/recording/ActiveRecording.h"
#include "input/ShortcutRouter.h"
#include "storage/AppSettings.h"
#include "ui/kit/DogfoodMode.h"
#include "ui/kit/DogfoodOuterAppearance.h"
#include "ui/shell/StatusMenuController.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScreen>

namespace tollix {

namespace {

// Frames of the pulse and the ring while they show; a tray icon is small,
// so a dozen frames a second keep both smooth.
constexpr int animationFrameMs = 80;

} // namespace

StatusItemController::StatusItemController(TraySources tray, StatusMenuController &menu,
                                           Panels panels, QObject *parent)
    : QObject(parent), m_tray(tray), m_menu(menu), m_panels(std::move(panels))
{
    m_animation.setInterval(animationFrameMs);
    connect(&m_animation, &QTimer::timeout, this, &StatusItemController::drawGlyph);
    // The recording, the captures or the mark pulse changed: what the icon
    // shows may have.
    connect(&m_tray.activeRecording, &ActiveRecording::recordingStateChanged, this,
            &StatusItemController::refreshGlyph);
    connect(&m_tray.library, &CaptureLibrary::bugsChanged, this,
            &StatusItemController::refreshGlyph);
    connect(&m_tray.marking, &MarkingController::pendingCaptureCountChanged, this,
            &StatusItemController::refreshGlyph);
    connect(&m_tray.trayStatus, &TrayStatusController::captureJustTakenChanged, this,
            &StatusItemController::refreshGlyph);
    connect(&m_tray.settings, &AppSettings::leaderKeyChanged, this,
            &StatusItemController::updateToolTip);
    connect(&m_icon, &QSystemTrayIcon::activated, this, &StatusItemController::activated);
    refreshGlyph();
    updateToolTip();
    m_icon.show();
}

StatusItemController::~StatusItemController() = default;

void StatusItemController::updateToolTip()
{
    m_icon.setToolTip(ShortcutRouter::statusItemToolTip(m_tray.settings.leaderKey()));
}

void StatusItemController::activated(QSystemTrayIcon::ActivationReason reason)
{
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    switch (reason) {
    case QSystemTrayIcon::Context:
        handleClick(true, false);
        break;
    case QSystemTrayIcon::Trigger:
        handleClick(modifiers.testFlag(Qt::MetaModifier), modifiers.testFlag(Qt::AltModifier));
        break;
    default:
        break;
    }
}

void StatusItemController::handleClick(bool secondary, bool alternate)
{
    TrayClick click;
    click.secondary = secondary;
    click.alternate = alternate;
    click.recording = m_tray.activeRecording.recordingState() == RecordingState::recording;
    click.quickWindowVisible = m_panels.quickWindowVisible && m_panels.quickWindowVisible();
    click.anchoredLatestVisible =
        m_panels.anchoredLatestVisible && m_panels.anchoredLatestVisible();
    click.menuOpen = m_menu.isOpen();
    const auto run = [](const std::function<void()> &step) {
        if (step)
            step();
    };
    for (TrayStep step : trayClickSteps(click)) {
        switch (step) {
        case TrayStep::dismissQuickWindow:
            run(m_panels.dismissQuickWindow);
            break;
        case TrayStep::closeLatest:
            run(m_panels.closeLatest);
            break;
        case TrayStep::closeMenu:
            m_menu.closeMenu();
            break;
        case TrayStep::openMenu:
            m_menu.showMenu(false, m_icon.geometry());
            break;
        case TrayStep::showLatest:
            run(m_panels.showLatest);
            break;
        case TrayStep::markBug:
            m_tray.marking.markBug();
            break;
        }
    }
}

Toast StatusItemController::missingTrayToast(ToastPosition position)
{
    return Toasts(position).refusal(
        QStringLiteral("No system tray"),
        QStringLiteral("Tollix opened its Bugs window instead. For the tray icon on GNOME, turn "
                       "on the AppIndicator extension, then start Tollix again."),
        QStringLiteral("exclamationmark.triangle.fill"), 10.0);
}

void StatusItemController::showMenu(bool projectsOnly)
{
    if (m_menu.isOpen() && !projectsOnly) {
        m_menu.closeMenu();
        return;
    }
    if (m_panels.anchoredLatestVisible && m_panels.anchoredLatestVisible() && m_panels.closeLatest)
        m_panels.closeLatest();
    m_menu.showMenu(projectsOnly, m_icon.geometry());
}

void StatusItemController::refreshGlyph()
{
    const StatusGlyphState next = StatusGlyphState::of(m_tray);
    const bool animationWanted = next.isAnimated();
    // The animations start over each time they come back on screen.
    if (animationWanted && !m_animation.isActive()) {
        m_animationClock.start();
        m_animation.start();
    } else if (!animationWanted && m_animation.isActive()) {
        m_animation.stop();
    }
    StatusGlyphState unchangedCheck = next;
    unchangedCheck.pulseOpacity = m_state.pulseOpacity;
    unchangedCheck.spinnerDegrees = m_state.spinnerDegrees;
    if (m_drawn && unchangedCheck == m_state && !animationWanted)
        return;
    m_state = next;
    drawGlyph();
}

void StatusItemController::drawGlyph()
{
    if (m_animation.isActive()) {
        const double seconds = double(m_animationClock.elapsed()) / 1000.0;
        m_state.pulseOpacity = StatusGlyph::pulseOpacityAt(seconds);
        m_state.spinnerDegrees = StatusGlyph::spinnerDegreesAt(seconds);
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal scale = screen ? std::max<qreal>(screen->devicePixelRatio(), 2) : 2;
    const QColor foreground = QApplication::palette().color(QPalette::WindowText);
    // The outer test instance marks its tray icon too, without the strip.
    const auto markOuter = [](QImage &glyph) {
        QPainter painter(&glyph);
        DogfoodOuterAppearance::paint(painter,
                                      QRect(QPoint(), glyph.deviceIndependentSize().toSize()),
                                      false, DogfoodOuterAppearance::purple());
    };
    m_icon.setIcon(
        StatusGlyph::icon(m_state, foreground, scale,
                          DogfoodMode::isOuter() ? markOuter : std::function<void(QImage &)>()));
    m_drawn = true;
}

} // namespace tollix
