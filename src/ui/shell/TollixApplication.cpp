#include "ui/shell/TollixApplication.h"

#include "app/AppModel.h"
#include "app/DogfoodMode.h"
#include "app/PermissionProbe.h"
#include "capture/AudioInputDevices.h"
#include "model/AppLog.h"
#include "storage/AppSettings.h"
#include "ui/capture/CaptureBarScreens.h"
#include "ui/capture/MarkupStripController.h"
#include "ui/capture/RecordingControlBar.h"
#include "ui/kit/Palette.h"
#include "ui/kit/TollixLogo.h"
#include "ui/shell/SingleInstance.h"

#include <QApplication>
#include <QAudioDevice>
#include <QCursor>
#include <QDateTime>
#include <QEvent>
#include <QMediaDevices>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <csignal>

namespace tollix {

namespace {

QIcon applicationIcon()
{
    QIcon icon;
    for (int size : {16, 32, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal mark = size * 0.8;
        TollixLogo::paintMark(painter, QPointF((size - mark) / 2, (size - mark) / 2), mark,
                              std::max(1.0, size / 16.0), Palette::ink());
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QString signalName(int number)
{
    switch (number) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QStringLiteral("signal ") + QString::number(number);
    }
}

} // namespace

TollixApplication::TollixApplication(AppSettings &settings, SingleInstance *instance,
                                     UpdateCommands *updates, QObject *parent)
    : QObject(parent), m_settings(settings), m_instance(instance), m_updates(updates)
{
    m_model = std::make_unique<AppModel>(m_settings, m_store, m_system.services(&m_windows));
    connect(&m_settings, &AppSettings::writeFailed, m_model.get(),
            &AppModel::reportLibraryWriteFailure);
    m_quit = std::make_unique<QuitCoordinator>(*m_model, TimerSource::system());
}

TollixApplication::~TollixApplication()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void TollixApplication::launch()
{
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(applicationIcon());
    DogfoodMode::markWindowTitles();

    // Every way of quitting meets in the quit coordinator: the signals of
    // kill, Ctrl+C and a closed terminal, and the quit that Qt starts for
    // the session manager.
    m_signals = std::make_unique<platform::TerminationSignals>();
    connect(m_signals.get(), &platform::TerminationSignals::terminationRequested, this,
            [this](int number) { m_quit->requestQuit(signalName(number)); });
    qApp->installEventFilter(this);
    if (m_instance)
        connect(m_instance, &SingleInstance::argumentsReceived, this,
                &TollixApplication::handOverReceived);

    connect(m_model.get(), &AppModel::sourcePickerRequested, this,
            [this] { m_windows.show(QStringLiteral("sourcePicker")); });
    connect(m_model.get(), &AppModel::bugsWindowRequested, this,
            [this] { m_windows.show(QStringLiteral("bugs")); });

    // Analyses run one at a time in the model; a confirmed report bound for
    // a coding agent goes on to its hand-off.
    m_model->runAnalysesInModel();
    connect(m_model.get(), &AppModel::handoffRequested, m_model.get(), &AppModel::startHandoff);

    m_model->startUp();
    m_model->warmUpAgentScan(QDateTime::currentDateTimeUtc());

    StatusMenuController::Hooks hooks;
    hooks.openSettings = [this] { m_windows.showProjectWindow(std::nullopt); };
    hooks.newProject = [this] { m_windows.show(QStringLiteral("newProject")); };
    hooks.quit = [this] { m_quit->requestQuit(QStringLiteral("Quit Tollix")); };
    m_menu = std::make_unique<StatusMenuController>(*m_model, &m_system.toasts(), m_updates,
                                                    std::move(hooks));
    m_statusItem = std::make_unique<StatusItemController>(*m_model, *m_menu);

    startAgentServer();
    showCaptureBar();

    QPointer<TollixApplication> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->openSetupWhenNeeded();
    });
    AppLog::app().info(QStringLiteral("Tollix started with its library at %1"), m_store.root());
}

void TollixApplication::startAgentServer()
{
    m_model->startMCPServer();
}

void TollixApplication::showCaptureBar()
{
    MarkupStripController::Environment strip;
    strip.screens = captureBarScreens;
    // The bar and a drawing overlay that takes clicks count as Tollix's own
    // windows: clicks there leave the strip open.
    strip.ownWindowAt = [this](QPointF point) {
        if (m_model->isDrawing() && !m_model->drawClickThrough())
            return true;
        const std::optional<QRect> bar = m_captureBar ? m_captureBar->barFrame() : std::nullopt;
        return bar && QRectF(*bar).contains(point);
    };
    m_markupStrip = std::make_unique<MarkupStripController>(std::move(strip));

    RecordingControlBar::Environment bar;
    bar.timers = &TimerSource::system();
    bar.screens = captureBarScreens;
    bar.pointer = [] { return QPointF(QCursor::pos()); };
    bar.screenCaptureAllowed = [] {
        return SystemPermissionProbe().isGranted(PermissionKind::screenRecording);
    };
    bar.audioDevices = [] {
        QList<AudioSourceMenu::Device> devices;
        for (const AudioInputDevices::Device &device : AudioInputDevices::list())
            devices.append({device.id, device.name});
        return devices;
    };
    bar.defaultAudioDevice = []() -> std::optional<QString> {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return std::nullopt;
        return QString::fromUtf8(device.id());
    };
    bar.toasts = &m_system.toasts();
    bar.strip = m_markupStrip.get();
    m_captureBar = std::make_unique<RecordingControlBar>(*m_model, std::move(bar));
}

void TollixApplication::openSetupWhenNeeded()
{
    const bool unfinished = !m_settings.hasCompletedOnboarding();
    const bool screenPermitted = SystemPermissionProbe().isGranted(PermissionKind::screenRecording);
    if (unfinished)
        m_windows.showSetupWindow(OnboardingStep::fixHandoff);
    else if (m_settings.onboardingAtPermissions() || !screenPermitted)
        m_windows.showSetupWindow(OnboardingStep::permissions);
}

void TollixApplication::handOverReceived(const QStringList &arguments)
{
    AppLog::app().info(QStringLiteral("A second start handed over %1 arguments"), arguments.size());
    if (m_captureBar)
        m_captureBar->reveal();
    for (const QString &argument : arguments) {
        const QUrl url(argument);
        if (url.isValid() && url.scheme() == QStringLiteral("tollix"))
            emit urlReceived(url);
    }
}

bool TollixApplication::eventFilter(QObject *watched, QEvent *event)
{
    // A quit that Qt starts by itself (the session manager's) waits for the
    // quit preparation like every other; the coordinator ends the loop with
    // exit(), which sends no such event.
    if (watched == qApp && event->type() == QEvent::Quit) {
        m_quit->requestQuit(QStringLiteral("application quit"));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tollix
