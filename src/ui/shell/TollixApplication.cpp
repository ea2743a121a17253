#include "ui/shell/TollixApplication.h"

#include "ai/AgentScratchFolder.h"
#include "app/AppModel.h"
#include "app/analysis/AgentScanController.h"
#include "app/analysis/AnalysisController.h"
#include "app/analysis/AnalysisRunController.h"
#include "app/filing/FilingController.h"
#include "app/handoff/HandoffController.h"
#include "app/hotkeys/HotKeysController.h"
#include "app/hotkeys/MicrophoneHotKey.h"
#include "app/library/BugFilesController.h"
#include "app/library/BugListController.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"
#include "app/library/LibraryHealthController.h"
#include "app/marking/MarkingController.h"
#include "app/marking/TrayStatusController.h"
#include "app/markup/MarkupController.h"
#include "app/narration/Microphones.h"
#include "app/narration/NarrationController.h"
#include "app/narration/SystemSpeechEngines.h"
#include "app/permissions/PermissionProbe.h"
#include "app/permissions/PermissionsController.h"
#include "app/ports/ModelAnalysisSettingsPort.h"
#include "app/ports/ModelApplicationSettingsPort.h"
#include "app/ports/ModelBugsPort.h"
#include "app/ports/ModelCaptureBarPort.h"
#include "app/ports/ModelNotchPort.h"
#include "app/ports/ModelProjectWindowPort.h"
#include "app/ports/ModelRecordingPort.h"
#include "app/ports/ModelSetupPort.h"
#include "app/problems/ProblemsController.h"
#include "app/projects/ProjectsController.h"
#include "app/recording/ActiveRecording.h"
#include "app/recording/RecordingController.h"
#include "model/AppLog.h"
#include "platform/auth/BrowserSignIn.h"
#include "platform/clock/Clock.h"
#include "platform/files/ScratchFolder.h"
#include "platform/x11/CompositorWatch.h"
#include "storage/AppSettings.h"
#include "trackers/bundle/BugBundle.h"
#include "ui/bugs/BugListView.h"
#include "ui/bugs/BugsWindow.h"
#include "ui/bugs/ProjectSidebar.h"
#include "ui/bugs/SourcePickerView.h"
#include "ui/capture/CaptureBarScreens.h"
#include "ui/capture/MarkupStripController.h"
#include "ui/capture/RecordingControlBar.h"
#include "ui/kit/DogfoodMode.h"
#include "ui/kit/Palette.h"
#include "ui/kit/TollixLogo.h"
#include "ui/latest/LatestPanelController.h"
#include "ui/latest/SavedCapturePanelController.h"
#include "ui/notch/NotchReviewBar.h"
#include "ui/project/ProjectWindow.h"
#include "ui/quick/QuickWindowController.h"
#include "ui/report/ReportPane.h"
#include "ui/settings/AmpConnectSheet.h"
#include "ui/settings/SettingsPages.h"
#include "ui/setup/NewProjectWindowController.h"
#include "ui/setup/SetupWindow.h"
#include "ui/shell/RelaunchController.h"
#include "ui/shell/ShellShortcuts.h"
#include "ui/shell/SingleInstance.h"
#include "ui/trackers/TrackerConnectSheetView.h"
#include "ui/update/ApplicationUpdates.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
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
    m_toolWheel = std::make_unique<ToolWheelController>(
        &m_system.toasts(), [this] { return m_settings.toastPosition(); });
    AppModel::Services services = m_system.services(&m_windows, m_toolWheel.get());
    m_windows.panels().showQuickWindow = [this](const QUuid &id, qint64 number,
                                                double bufferSeconds) {
        showQuickWindow(id, number, bufferSeconds);
    };
    m_model = std::make_unique<AppModel>(m_settings, m_store, services);
    // Once the desktop binds the hot keys, the capture key reaches Tollix
    // from every application, and a refused X grab no longer matters.
    connect(&m_system.hotKeys(), &SessionHotKeys::desktopBindsKeysChanged, this, [this] {
        m_model->permissions().refreshPermissions();
        m_model->hotKeys().registerCaptureHotKey();
    });
    m_setupPort = std::make_unique<ModelSetupPort>(*m_model);
    if (const std::optional<QString> keptAt = m_settings.damagedFileKeptAt()) {
        // Settings that could not be read are no first start: setup does
        // not open as if nothing had been set up.
        m_settings.setHasCompletedOnboarding(true);
        m_model->libraryHealth().noteDamagedSettings(*keptAt);
    }
    makeQuickWindow();
    MicrophoneHotKey::Environment microphone;
    QPointer<QuickWindowController> quick(m_quickWindow.get());
    microphone.quickWindowVisible = [quick] { return quick && quick->isOpen(); };
    microphone.toasts = &m_system.toasts();
    m_microphoneKey = std::make_unique<MicrophoneHotKey>(
        m_model->activeRecording(), m_model->narration(), m_settings, m_hotKeys,
        platform::TimerSource::system(), std::move(microphone));
    m_quit = std::make_unique<QuitCoordinator>(*m_model, platform::TimerSource::system());
}

void TollixApplication::makeQuickWindow()
{
    QuickWindowController::Environment environment;
    environment.hasCompositor = [] { return platform::CompositorWatch::shared().isActive(); };
    environment.rememberFixTarget = [this](const FixTarget &target) {
        rememberLastFixTarget(target, m_settings);
    };
    m_quickWindow = std::make_unique<QuickWindowController>(std::move(environment));
    QPointer<QuickWindowController> quick(m_quickWindow.get());
    m_windows.panels().sendQuickWindow = [quick](const QUuid &bugID) {
        if (quick)
            quick->sendIfShowing(bugID);
    };
    m_windows.panels().openQuickCapture = [quick]() -> QuickCaptureState * {
        return quick && quick->isOpen() ? quick->state() : nullptr;
    };
    connect(&m_model->library(), &CaptureLibrary::activeProjectIDChanged, m_quickWindow.get(),
            &QuickWindowController::activeProjectChanged);
}

void TollixApplication::showQuickWindow(const QUuid &id, qint64 number, double bufferSeconds)
{
    if (!m_quickWindow)
        return;
    if (m_microphoneKey)
        m_microphoneKey->quickWindowOpening();
    m_quickWindow->show(m_model->marking().newQuickCaptureState(id, number, bufferSeconds),
                        m_settings.toastPosition(), m_model->marking().makeQuickWindowActions());
}

TollixApplication::~TollixApplication()
{
    // The windows' states call into the model: they go first.
    m_quickWindow.reset();
    m_newProject.reset();
    if (qApp)
        qApp->removeEventFilter(this);
}

void TollixApplication::launch()
{
    QApplication::setQuitOnLastWindowClosed(false);
    // Pool threads that retire after a pause wake up to do it, costing an
    // idle application CPU time; asleep they cost nothing.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    // Frames and clips that a crash left in the temporary folder go; the
    // folders of work still running elsewhere hold their locks.
    QThreadPool::globalInstance()->start([] {
        platform::ScratchFolder::removeAbandoned({QString::fromLatin1(AgentScratchFolder::prefix),
                                                  QString::fromLatin1(BugBundle::stagingPrefix)});
    });
    QApplication::setWindowIcon(applicationIcon());
    DogfoodMode::markWindowTitles();
    DogfoodMode::markWindowAppearances();

    // Every way of quitting meets in the quit coordinator: the signals of
    // kill, Ctrl+C and a closed terminal, and the quit that Qt starts for
    // the session manager.
    m_signals = std::make_unique<platform::TerminationSignals>();
    connect(m_signals.get(), &platform::TerminationSignals::terminationRequested, this,
            [this](int number) { m_quit->requestQuit(signalName(number)); });
    // What the programs Tollix starts leave behind comes to Tollix (see
    // main); each one is waited for when it ends.
    m_orphans = std::make_unique<platform::OrphanReaper>();
    connect(m_orphans.get(), &platform::OrphanReaper::reaped, this,
            [](qint64 processId, int exitStatus) {
                AppLog::app().debug(QStringLiteral("Adopted process %1 ended with status %2"),
                                    processId, exitStatus);
            });
    qApp->installEventFilter(this);
    makeRelaunch();

    registerBugsWindows();
    connect(m_model.get(), &AppModel::sourcePickerRequested, this,
            [this] { openWindow(QStringLiteral("sourcePicker")); });
    connect(m_model.get(), &AppModel::bugsWindowRequested, this,
            [this] { m_windows.show(QStringLiteral("bugs")); });
    connect(m_model.get(), &AppModel::newProjectWindowRequested, this, [this] {
        if (m_newProject)
            m_newProject->show();
    });
    m_windows.registerWindow(QStringLiteral("setup"), [this]() -> QWidget * {
        auto *setup = new SetupWindow(
            setupSources(),
            SetupWindow::standardEnvironment([this](bool showsProjectFields, QWidget *parent) {
                return makeAmpSheet(showsProjectFields, parent);
            }),
            nullptr);
        connect(&m_windows, &ShellWindows::onboardingStepRequested, setup, &SetupWindow::showStep);
        return setup;
    });

    // Analyses run one at a time in the model; a confirmed report bound for
    // a coding agent goes on to its hand-off.
    m_model->analysis().runAnalysesInModel();
    connect(&m_model->analysisRuns(), &AnalysisRunController::handoffRequested, &m_model->handoff(),
            &HandoffController::startHandoff);

    m_model->startUp();
    m_model->agentScan().warmUpAgentScan(QDateTime::currentDateTimeUtc());

    LatestPanelController::Hooks latestHooks;
    latestHooks.anchorRect = [this]() -> std::optional<QRect> {
        if (!m_statusItem || m_statusItem->trayIcon().geometry().isEmpty())
            return std::nullopt;
        return m_statusItem->trayIcon().geometry();
    };
    latestHooks.openProjectSettings = [this] { m_windows.showProjectWindow(std::nullopt); };
    latestHooks.openURL = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    latestHooks.openBugsWindow = [this] { m_model->openBugsWindow(); };
    m_latest = std::make_unique<LatestPanelController>(
        LatestPanelController::Collaborators{
            m_model->library(), m_model->activeRecording(), m_settings, m_model->bugList(),
            m_model->savedCaptures(), m_model->projectsController()},
        std::move(latestHooks), platform::Clock::system(), platform::TimerSource::system());
    m_windows.panels().revealInLatest = [this](const CaptureSummary &capture) {
        m_latest->reveal(capture);
    };
    // A note typed into a panel reaches the library before the quit writes
    // for the last time; the report pane's edits are saved by the quit itself.
    connect(m_quit.get(), &QuitCoordinator::commitOpenEditsRequested, this, [this] {
        if (m_quickWindow)
            m_quickWindow->commitForQuit();
        if (m_latest)
            m_latest->saved().commitForQuit();
    });

    // The project window, made the first time a section is asked for.
    m_windows.registerWindow(QStringLiteral("project"), [this]() -> QWidget * {
        ProjectWindow::Environment environment;
        environment.toasts = &m_system.toasts();
        environment.openURL = [](const QUrl &url) { QDesktopServices::openUrl(url); };
        m_applicationSettingsPort = std::make_unique<ModelApplicationSettingsPort>(*m_model);
        m_recordingPort = std::make_unique<ModelRecordingPort>(*m_model);
        m_analysisSettingsPort = std::make_unique<ModelAnalysisSettingsPort>(*m_model);
        SettingsPages::Sources sources;
        sources.settings = &m_settings;
        sources.library = &m_model->library();
        sources.store = &m_store;
        sources.activeRecording = &m_model->activeRecording();
        sources.problems = &m_model->fixableProblems();
        sources.projects = &m_model->projectsController();
        sources.browserCapture = &m_model->browserCapture();
        sources.application = m_applicationSettingsPort.get();
        sources.analysis = m_analysisSettingsPort.get();
        sources.actions = &m_model->filing();
        sources.recording = m_recordingPort.get();
        sources.toasts = &m_system.toasts();
        sources.makeRecognizer = SystemSpeechEngines::defaultServices().makeRecognizer;
        if (auto *updates = dynamic_cast<ApplicationUpdates *>(m_updates))
            sources.updater = &updates->updater();
        sources.trackerSheet = [this](IssueProvider tracker, QWidget *parent) -> QDialog * {
            return new TrackerConnectSheetView(makeTrackerSheet(tracker, {}), parent);
        };
        sources.ampSheet = [this](QWidget *parent) -> QDialog * {
            return makeAmpSheet(true, parent);
        };
        environment.page = [pages = SettingsPages(sources)](ProjectSection section,
                                                            ProjectWindowState &state) {
            return pages.make(section, &state);
        };
        if (!m_projectWindowPort)
            m_projectWindowPort = std::make_unique<ModelProjectWindowPort>(*m_model);
        const ProjectWindowSources shown{m_model->library(), m_settings, m_model->bugList(),
                                         *m_projectWindowPort};
        return new ProjectWindow(shown, std::move(environment));
    });
    connect(&m_windows, &ShellWindows::projectSectionRequested, this,
            [this](std::optional<ProjectSection> section) {
                if (auto *window = qobject_cast<ProjectWindow *>(
                        m_windows.existingWindow(QStringLiteral("project"))))
                    window->showSection(section);
            });

    StatusMenuController::Hooks hooks;
    hooks.openLatest = [this] { m_latest->show(); };
    hooks.openBugsWindow = [this] { m_model->openBugsWindow(); };
    hooks.openSetup = [this] { m_windows.showSetupWindow(OnboardingStep::fixHandoff); };
    hooks.openSettings = [this] { m_windows.showProjectWindow(std::nullopt); };
    m_newProject = std::make_unique<NewProjectWindowController>(
        setupSources(), NewProjectWindowController::Environment::standard(
                            m_windows, &m_system.toasts(),
                            [this](IssueProvider tracker, std::function<void()> onDone) {
                                return makeTrackerSheet(tracker, std::move(onDone));
                            },
                            [this](bool showsProjectFields, QWidget *parent) {
                                return makeAmpSheet(showsProjectFields, parent);
                            }));
    hooks.newProject = [this] { m_newProject->show(); };
    hooks.startFakeRecording = [this] { m_model->recording().startFakeRecording(); };
    hooks.quit = [this] { m_quit->requestQuit(QStringLiteral("Quit Tollix")); };
    m_menu = std::make_unique<StatusMenuController>(traySources(), &m_system.toasts(), m_updates,
                                                    std::move(hooks));
    StatusItemController::Panels panels;
    panels.anchoredLatestVisible = [this] { return m_latest->isAnchoredVisible(); };
    panels.closeLatest = [this] { m_latest->close(); };
    panels.showLatest = [this] { m_latest->show(); };
    panels.quickWindowVisible = [this] { return m_quickWindow && m_quickWindow->isOpen(); };
    panels.dismissQuickWindow = [this] {
        if (m_quickWindow)
            m_quickWindow->dismiss();
    };
    m_statusItem =
        std::make_unique<StatusItemController>(traySources(), *m_menu, std::move(panels));

    startAgentServer();
    showCaptureBar();
    makeShortcuts();
    m_notchPort = std::make_unique<ModelNotchPort>(*m_model);
    m_notchBar = std::make_unique<NotchReviewBar>(
        NotchReviewModel::Collaborators{m_model->library(), m_settings, m_model->bugList(),
                                        m_model->analysis(), m_model->activeRecording(),
                                        m_model->fixableProblems(), m_model->bugEdits(),
                                        m_model->bugFiles(), *m_notchPort},
        NotchReviewBar::systemEnvironment());

    QPointer<TollixApplication> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->openSetupWhenNeeded();
        self->openBugsWindowWithoutTray();
    });
    AppLog::app().info(QStringLiteral("Tollix started with its library at %1"), m_store.root());
}

// Where the desktop asks what to share in a dialog of its own (a Wayland
// session), that dialog is the list of what to record.
void TollixApplication::openWindow(const QString &id)
{
    RecordingController &recording = m_model->recording();
    if (id == QStringLiteral("sourcePicker") && recording.desktopChoosesSource())
        return recording.startRecording(RecordingController::screenShareSource());
    m_windows.show(id);
}

void TollixApplication::registerBugsWindows()
{
    m_windows.registerWindow(QStringLiteral("sourcePicker"), [this] {
        return new SourcePickerView(m_model->recording(), m_model->library(),
                                    &platform::TimerSource::system());
    });
    m_bugsPort = std::make_unique<ModelBugsPort>(*m_model);
    m_windows.registerWindow(QStringLiteral("bugs"), [this] {
        BugsWindow::Environment environment;
        environment.openWindow = [this](const QString &id) { openWindow(id); };
        environment.showProjectWindow = [this](std::optional<ProjectSection> section) {
            m_windows.showProjectWindow(section);
        };
        environment.showSetupWindow = [this](OnboardingStep step) {
            m_windows.showSetupWindow(step);
        };
        environment.updates = m_updates;
        if (auto *updates = dynamic_cast<ApplicationUpdates *>(m_updates))
            environment.updater = &updates->updater();
        environment.detail.hooks.openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
        environment.detail.hooks.showIssueSettings = [this](ProjectSection section) {
            m_windows.showProjectWindow(section);
        };
        environment.detail.makeReportPane = [this](BugDetailController &detail, QWidget *parent) {
            ReportPaneServices services = ReportPaneServices::desktop();
            QPointer<BugDetailController> controller(&detail);
            services.jumpTo = [controller](double seconds) {
                if (controller) {
                    controller->player().pause();
                    controller->player().seek(seconds, true);
                }
            };
            services.createIssue = [controller] {
                if (controller)
                    controller->createIssue();
            };
            services.addAnnotation = [controller] {
                if (controller)
                    controller->startAnnotation();
            };
            services.openAnalysisSettings = [this](const BugCapture &capture) {
                m_model->openProblemPlace(m_model->analysisSettingsPlace(capture));
            };
            services.toasts = &m_system.toasts();
            services.timers = &platform::TimerSource::system();
            const AppModel &model = *m_model;
            auto *pane = new ReportPane(
                ReportPaneModel::Collaborators{model.library(), m_settings, model.captureEvents(),
                                               model.analysis(), model.bugEdits(), model.bugFiles(),
                                               model.voiceNotes(), model.narration()},
                detail.bugID(), std::move(services), parent);
            pane->paneModel().setIssueBusy(detail.issueBusy());
            QObject::connect(&detail, &BugDetailController::issueBusyChanged, pane,
                             [pane](bool busy) { pane->paneModel().setIssueBusy(busy); });
            return static_cast<QWidget *>(pane);
        };
        AppModel &model = *m_model;
        const BugsWindow::Collaborators collaborators{
            model.library(),  model.activeRecording(), model.settings(),
            model.bugList(),  model.fixableProblems(), model.captureEvents(),
            model.bugFiles(), model.filing(),          *m_bugsPort};
        auto *window = new BugsWindow(collaborators, std::move(environment));
        window->setSidebar(new ProjectSidebar(model.library(), model.activeRecording(),
                                              model.settings(), model.bugList(),
                                              model.projectsController(), *m_bugsPort));
        window->setBugList(new BugListView(model.library(), model.activeRecording(),
                                           model.settings(), model.bugList(), *m_bugsPort));
        return window;
    });
}

void TollixApplication::startAgentServer()
{
    m_model->handoff().startMCPServer();
}

void TollixApplication::showCaptureBar()
{
    MarkupStripController::Environment strip;
    strip.screens = captureBarScreens;
    // The bar and a drawing overlay that takes clicks count as Tollix's own
    // windows: clicks there leave the strip open.
    strip.ownWindowAt = [this](QPointF point) {
        const MarkupController &markup = m_model->markup();
        if (markup.isDrawing() && !markup.drawClickThrough())
            return true;
        const std::optional<QRect> bar = m_captureBar ? m_captureBar->barFrame() : std::nullopt;
        return bar && QRectF(*bar).contains(point);
    };
    m_markupStrip = std::make_unique<MarkupStripController>(std::move(strip));

    RecordingControlBar::Environment bar;
    bar.timers = &platform::TimerSource::system();
    bar.screens = captureBarScreens;
    bar.pointer = [] { return QPointF(QCursor::pos()); };
    bar.screenCaptureAllowed = [] {
        return SystemPermissionProbe().isGranted(PermissionKind::screenRecording);
    };
    bar.audioDevices = [] {
        QList<AudioSourceMenu::Device> devices;
        for (const auto &[id, name] : Microphones::listed())
            devices.append({id, name});
        return devices;
    };
    bar.defaultAudioDevice = &Microphones::defaultID;
    bar.toasts = &m_system.toasts();
    bar.strip = m_markupStrip.get();
    bar.toolWheel = m_toolWheel.get();
    if (!m_captureBarPort)
        m_captureBarPort = std::make_unique<ModelCaptureBarPort>(
            m_model->recording(), m_model->marking(), m_model->narration());
    const RecordingControlBar::Sources sources{m_settings,
                                               m_model->library(),
                                               m_model->activeRecording(),
                                               m_model->fixableProblems(),
                                               m_model->markup(),
                                               m_model->narration(),
                                               *m_captureBarPort};
    m_captureBar = std::make_unique<RecordingControlBar>(sources, std::move(bar));
    connectCaptureBar();
}

void TollixApplication::connectCaptureBar()
{
    // The wheel's Esc also closes the strip; the quick capture window opens
    // by the bar (hiding it meanwhile) and opens the strip by its markup key.
    if (m_toolWheel) {
        m_toolWheel->setCloseMarkupStrip([this] {
            if (m_markupStrip)
                m_markupStrip->close();
        });
    }
    if (m_quickWindow) {
        m_quickWindow->setCaptureBar(
            [this]() -> std::optional<QRect> {
                return m_captureBar ? m_captureBar->barFrame() : std::nullopt;
            },
            [this](bool concealed) {
                if (m_captureBar)
                    m_captureBar->setConcealed(concealed);
            });
    }
    m_windows.panels().openMarkupStrip = [this](const QRect &keyRect, const QRect &) {
        if (m_markupStrip)
            m_markupStrip->show(m_model->markup(), keyRect.center().x(), keyRect.top(),
                                keyRect.bottom());
    };
}

void TollixApplication::makeShortcuts()
{
    ShellShortcuts::Panels panels;
    panels.hasStatusItem = [this] { return m_statusItem != nullptr; };
    panels.toggleTopMenu = [this](bool projectsOnly) { m_statusItem->showMenu(projectsOnly); };
    panels.isStatusMenuOpen = [this] { return m_menu->isOpen(); };
    panels.closeStatusMenu = [this] { m_menu->closeMenu(); };
    panels.isLatestVisible = [this] { return m_latest->isVisible(); };
    panels.isLatestDocked = [this] { return m_latest->isAnchoredVisible(); };
    panels.showLatest = [this] { m_latest->show(); };
    panels.closeLatest = [this] { m_latest->close(); };
    panels.isSavedCaptureOpen = [this] { return m_latest->saved().isVisible(); };
    panels.closeSavedCapture = [this] { m_latest->saved().close(); };
    panels.isToolWheelOpen = [this] { return m_toolWheel->isOpen(); };
    panels.closeToolWheel = [this] { m_toolWheel->close(); };
    panels.isMarkupStripOpen = [this] { return m_markupStrip && m_markupStrip->isOpen(); };
    panels.closeMarkupStrip = [this] {
        if (m_markupStrip)
            m_markupStrip->close();
    };
    panels.projectWindow = [this] { return m_windows.existingWindow(QStringLiteral("project")); };
    panels.newProjectWindow = [this] { return m_newProject ? m_newProject->window() : nullptr; };
    panels.showProjectWindow = [this] { m_windows.showProjectWindow(std::nullopt); };
    panels.showNewProjectWindow = [this] {
        if (m_newProject)
            m_newProject->show();
    };
    panels.quit = [this] { m_quit->requestQuit(QStringLiteral("Quit Tollix")); };
    m_shortcuts = std::make_unique<ShellShortcuts>(traySources(), std::move(panels));
    m_shortcuts->install();
}

SetupSources TollixApplication::setupSources() const
{
    AppModel &model = *m_model;
    return {
        m_settings,          model.library(), model.projectsController(), model.fixableProblems(),
        model.permissions(), *m_setupPort};
}

TraySources TollixApplication::traySources() const
{
    AppModel &model = *m_model;
    return {model.library(), m_settings,        model.activeRecording(), model.trayStatus(),
            model.marking(), model.recording(), model.markup()};
}

void TollixApplication::openSetupWhenNeeded()
{
    const bool unfinished = !m_settings.hasCompletedOnboarding();
    const bool screenPermitted = SystemPermissionProbe().isGranted(PermissionKind::screenRecording);
    if (unfinished)
        m_windows.showSetupWindow(m_settings.onboardingAtPermissions()
                                      ? OnboardingStep::permissions
                                      : OnboardingStep::fixHandoff);
    else if (m_settings.onboardingAtPermissions() || !screenPermitted)
        m_windows.showSetupWindow(OnboardingStep::permissions);
}

void TollixApplication::openBugsWindowWithoutTray()
{
    if (QSystemTrayIcon::isSystemTrayAvailable())
        return;
    AppLog::app().notice(
        QStringLiteral("No system tray on this desktop: the Bugs window opens instead"));
    m_windows.show(QStringLiteral("bugs"));
    m_system.toasts().show(StatusItemController::missingTrayToast(m_settings.toastPosition()));
}

void TollixApplication::makeRelaunch()
{
    RelaunchController::Hooks hooks;
    hooks.setupUnfinished = [this] { return !m_settings.hasCompletedOnboarding(); };
    hooks.showSetupWindow = [this] {
        // An open setup window stays on its step; a closed one opens where
        // setup stopped.
        if (m_windows.existingWindow(QStringLiteral("setup")))
            m_windows.show(QStringLiteral("setup"));
        else
            m_windows.showSetupWindow(m_settings.onboardingAtPermissions()
                                          ? OnboardingStep::permissions
                                          : OnboardingStep::fixHandoff);
    };
    hooks.showBugsWindow = [this] { m_windows.show(QStringLiteral("bugs")); };
    hooks.revealCaptureBar = [this] {
        if (m_captureBar)
            m_captureBar->reveal();
    };
    hooks.openArguments = [this](const QStringList &arguments) { openArguments(arguments); };
    m_relaunch = std::make_unique<RelaunchController>(std::move(hooks));
    if (m_instance)
        connect(m_instance, &SingleInstance::argumentsReceived, m_relaunch.get(),
                &RelaunchController::handOverReceived);
}

void TollixApplication::openArguments(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument == QLatin1String(markArgument)) {
            AppLog::app().info(QStringLiteral("Marking a bug, as a start asked"));
            m_model->hotKeys().captureHotKeyHandler();
            continue;
        }
        if (argument == QLatin1String(toolWheelArgument)) {
            m_model->hotKeys().handleToolWheelHotKey();
            continue;
        }
        const QUrl url(argument);
        if (!url.isValid() || url.scheme() != QStringLiteral("tollix"))
            continue;
        emit urlReceived(url);
        if (!platform::BrowserSignIn::deliverRedirect(url))
            AppLog::app().info(QStringLiteral("Refused a tollix: link no sign-in waits for"));
    }
}

TrackerConnectSheet *TollixApplication::makeTrackerSheet(IssueProvider tracker,
                                                         std::function<void()> onDone)
{
    const AppModel *model = m_model.get();
    TrackerConnectSheet::Model sheetModel{
        model->library(), m_settings, model->filing(), model->projectsController(),
        [model](const QString &text) { return model->filing().redactedFailure(text); }};
    return new TrackerConnectSheet(std::move(sheetModel), tracker, std::move(onDone),
                                   TrackerOAuthApps::current(), TrackerConnectServices::standard());
}

AmpConnectSheet *TollixApplication::makeAmpSheet(bool showsProjectFields, QWidget *parent)
{
    return new AmpConnectSheet(m_settings, m_model->library(),
                               &AmpConnectSheetController::detectOnThisComputer, showsProjectFields,
                               parent);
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
