// The Bugs window: the whole window over a library of captures with one
// open; an empty library, problem banners, the toolbar while recording, the
// search layer with results (the projects and captures columns stand-ins,
// their own pages show them); and the window that chooses what to record,
// listing and failing.

#include "GalleryLibrary.h"
#include "GalleryPages.h"
#include "app/AppModel.h"
#include "app/library/BugListController.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"
#include "app/ports/ModelBugsPort.h"
#include "app/problems/ProblemsController.h"
#include "app/projects/ProjectsController.h"
#include "app/recording/ActiveRecording.h"
#include "app/recording/RecordingController.h"
#include "app/recording/RecordingEngines.h"
#include "platform/defaults/UserDefaults.h"
#include "ports/BugsWindowCollaborators.h"
#include "ports/PlayerFakeBackend.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/bugs/BugListView.h"
#include "ui/bugs/BugsWindow.h"
#include "ui/bugs/ProjectSidebar.h"
#include "ui/bugs/RecordingToolbar.h"
#include "ui/bugs/SearchOverlay.h"
#include "ui/bugs/SearchPaletteView.h"
#include "ui/bugs/SourcePickerView.h"
#include "ui/detail/BugDetailController.h"
#include "ui/report/ReportPane.h"
#include "windows/panels/PanelCollaborators.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>

#include <X11/keysym.h>

using namespace tollix;

namespace {

// Lists a fixed desktop, or fails as a lost display would.
class FixtureCapture final : public CaptureEngines
{
public:
    AvailableContent loadContent() override
    {
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
        return content;
    }
    std::shared_ptr<RecordingEngine> makeRecorder(const QString &,
                                                  const ScreenRecorder::Options &) override
    {
        return nullptr;
    }
    QFuture<ExportedClip> exportClip(const QList<SegmentInfo> &, const QString &) override
    {
        return {};
    }
    QFuture<bool> writeThumbnail(const QString &, double, const QString &) override
    {
        return QtFuture::makeReadyFuture(false);
    }
    QFuture<QList<SegmentInfo>> leftoverSegments(const QString &) override
    {
        return QtFuture::makeReadyFuture(QList<SegmentInfo>());
    }
    std::optional<QRect> frameRect(const AvailableContent &, const CaptureSource &) override
    {
        return std::nullopt;
    }
    void pickTarget(WindowPickController::Completion) override {}

    AvailableContent content;
    QString failure;
};

QImage appIcon(QColor color, const QString &letter)
{
    QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(4, 4, 56, 56), 14, 14);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(32);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 64, 64), Qt::AlignCenter, letter);
    return icon;
}

AvailableContent desktop()
{
    AvailableContent content;
    content.displays = {DisplayItem{"DP-1", "DP-1", true}, DisplayItem{"HDMI-1", "HDMI-1", false}};
    content.displayFrames.insert("DP-1", QRect(0, 0, 2560, 1440));
    content.displayFrames.insert("HDMI-1", QRect(2560, 0, 1920, 1080));
    content.windows = {{11, "Checkout – Shop staging – Mozilla Firefox", "firefox", "firefox", 310},
                       {12, "", "firefox", "firefox", 310},
                       {21, "notes.txt – ~/shop", "Gedit", "org.gnome.Gedit", 420},
                       {31, "tollix-dev: ~/src/shop", "Gnome-terminal", "Gnome-terminal", 530}};
    content.applications = {{"firefox", "firefox", 310, 2},
                            {"Gedit", "org.gnome.Gedit", 420, 1},
                            {"Gnome-terminal", "Gnome-terminal", 530, 1}};
    content.applicationIcons.insert(310, appIcon(QColor(0xE6, 0x60, 0x00), "F"));
    content.applicationIcons.insert(420, appIcon(QColor(0x35, 0x84, 0xE4), "G"));
    content.applicationIcons.insert(530, appIcon(QColor(0x30, 0x30, 0x36), ">"));
    return content;
}

void waitUntil(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

struct Library
{
    Library()
        : store(dir.path()), defaults(dir.filePath(QStringLiteral("defaults.json"))),
          settings(defaults), model(settings, store, services(), false)
    {
        settings.setHotKey(
            HotKeyCombo{quint16(XK_b), HotKeyCombo::ctrlModifier | HotKeyCombo::altModifier});
        project.id = QUuid::createUuid();
        project.name = QStringLiteral("Shop");
        model.library().setProjects({project});
        model.library().setActiveProjectID(project.id);
        session.id = QUuid::createUuid();
        session.name = QStringLiteral("Checkout run");
        session.startedAt = QDateTime(QDate(2026, 3, 14), QTime(10, 24), Qt::UTC);
        session.folderName = QStringLiteral("session-1");
        session.projectID = project.id;
        model.library().setSessions({session});
    }

    AppModel::Services services()
    {
        AppModel::Services made;
        made.capture = &capture;
        return made;
    }

    void addCapture(qint64 number, const QString &comment, const BugStatus &status)
    {
        BugCapture bug;
        bug.id = QUuid::createUuid();
        bug.sessionID = session.id;
        bug.number = number;
        bug.createdAt = session.startedAt.addSecs(number * 60);
        bug.status = status;
        bug.comment = comment;
        bug.folderName = QStringLiteral("bug-%1").arg(number);
        QList<CaptureSummary> bugs = model.library().bugs();
        bugs.append(CaptureSummary(bug));
        model.library().setBugs(bugs);
    }

    QTemporaryDir dir;
    FixtureCapture capture;
    LibraryStore store;
    platform::UserDefaults defaults;
    AppSettings settings;
    AppModel model;
    ModelBugsPort port{model};
    Project project;
    Session session;
};

QLabel *standIn(const QString &text)
{
    auto *label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background: #F4F4F6; color: #65636b;"));
    return label;
}

std::unique_ptr<BugsWindow> makeWindow(Library &library)
{
    auto window = std::make_unique<BugsWindow>(
        test::bugsWindowCollaborators(library.model, library.port), BugsWindow::Environment{});
    window->setSidebar(standIn(QStringLiteral("Projects")));
    window->setBugList(standIn(QStringLiteral("Captures")));
    return window;
}

// A dark desktop theme's colours, as the application takes them over from
// the desktop.
QPalette darkDesktop()
{
    QPalette dark(QColor(0x35, 0x35, 0x38), QColor(0x2A, 0x2A, 0x2D));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xF0));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xF0));
    dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xF0));
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x20));
    dark.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x29));
    dark.setColor(QPalette::PlaceholderText, QColor(0x8A, 0x8A, 0x8E));
    return dark;
}

// The window at its default size as a user finds it: the real sidebar and
// list over the fixture library, the selected capture's player and report;
// once more with the desktop in a dark theme.
bool renderWholeWindow(const QString &folder, const QString &name)
{
    gallery::LibraryModel library(QStringLiteral("claude"));
    AppModel &model = *library.model;
    gallery::fillLibrary(model, library.store);
    BugsWindow::Environment environment;
    environment.detail.makeBackend = [] { return std::make_unique<test::FakeMediaBackend>(); };
    const ReportPaneModel::Collaborators reportPane = test::reportPaneCollaborators(model);
    environment.detail.makeReportPane = [&reportPane](BugDetailController &controller,
                                                      QWidget *parent) -> QWidget * {
        return new ReportPane(reportPane, controller.bugID(), {}, parent);
    };
    ModelBugsPort port(model);
    BugsWindow window(test::bugsWindowCollaborators(model, port), std::move(environment));
    window.setSidebar(new ProjectSidebar(model.library(), model.activeRecording(), model.settings(),
                                         model.bugList(), model.projectsController(), port,
                                         gallery::footerLookups()));
    window.setBugList(new BugListView(model.library(), model.activeRecording(), model.settings(),
                                      model.bugList(), port));
    window.show();
    // The report pane's activity list fills once the selected capture's
    // events are read in the background.
    waitUntil([&model] {
        const std::optional<QUuid> id = model.bugList().selectedBugID();
        return !id || model.captureEvents().eventCache().contains(*id);
    });
    gallery::settleThumbnails(window);
    return gallery::saveGrab(window, folder, name);
}

bool renderBugsWindow(const QString &folder)
{
    bool ok = renderWholeWindow(folder, QStringLiteral("bugs-window-library"));
    {
        const QPalette desktop = QApplication::palette();
        QApplication::setPalette(darkDesktop());
        ok &= renderWholeWindow(folder, QStringLiteral("bugs-window-library-dark-desktop"));
        QApplication::setPalette(desktop);
    }
    {
        Library library;
        auto window = makeWindow(library);
        ok &= gallery::save(*window, folder, QStringLiteral("bugs-window-empty"));
    }
    {
        Library library;
        ProblemsController::ProblemMap problems;
        const FixableProblem screen = FixableProblem::screenRecordingOff();
        problems.insert(screen.key, screen);
        FixableProblem hotKey;
        hotKey.key = FixableProblem::Key::hotKey;
        hotKey.title = QStringLiteral("Shortcut Ctrl+Alt+B is taken");
        hotKey.message = QStringLiteral("Another application holds this key. Choose another "
                                        "shortcut in the settings.");
        hotKey.place = FixableProblem::Place{
            FixableProblem::ProjectPlace{ProjectSection::shortcuts, std::nullopt}};
        hotKey.symbol = QStringLiteral("keyboard");
        problems.insert(hotKey.key, hotKey);
        library.model.fixableProblems().setProblems(problems);
        library.model.recording().setLastError(
            QStringLiteral("The window closed before recording began."));
        auto window = makeWindow(library);
        ok &= gallery::save(*window, folder, QStringLiteral("bugs-window-problems"));
    }
    {
        Library library;
        library.addCapture(1, QStringLiteral("Checkout total ignores the coupon"),
                           BugStatus::analyzing());
        library.addCapture(2, QStringLiteral("Cart badge shows 0"), BugStatus::queued());
        library.model.activeRecording().setRecordingState(RecordingState::recording);
        library.model.activeRecording().setActiveSource(CaptureSource{desktop().windows.first()});
        library.model.recording().setBufferedSeconds(72);
        auto window = makeWindow(library);
        ok &= gallery::save(*window, folder, QStringLiteral("bugs-window-recording"));

        for (const auto &[state, name] : QList<std::pair<RecordingState, QString>>{
                 {RecordingState::idle, QStringLiteral("recording-toolbar-idle")},
                 {RecordingState::starting, QStringLiteral("recording-toolbar-starting")},
                 {RecordingState::stopping, QStringLiteral("recording-toolbar-stopping")}}) {
            library.model.activeRecording().setRecordingState(state);
            RecordingToolbar toolbar(library.model.library(), library.model.activeRecording(),
                                     library.settings, library.port, {});
            toolbar.resize(1000, 44);
            ok &= gallery::save(toolbar, folder, name);
        }
    }
    {
        Library library;
        const QStringList comments = {QStringLiteral("Checkout total ignores the coupon"),
                                      QStringLiteral("Checkout button stays grey after login"),
                                      QStringLiteral("Cart badge shows 0 after adding an item")};
        for (int i = 0; i < comments.size(); ++i)
            library.addCapture(i + 1, comments[i], BugStatus::analyzed());
        auto window = makeWindow(library);
        window->show();
        window->showSearch();
        window->searchOverlay()->palette()->field()->insert(QStringLiteral("checkout"));
        ok &= gallery::save(*window, folder, QStringLiteral("bugs-window-search"));
    }
    return ok;
}

bool renderSourcePicker(const QString &folder)
{
    bool ok = true;
    {
        Library library;
        library.capture.content = desktop();
        Project project = library.project;
        project.sourceKey =
            QStringLiteral("window:firefox:Checkout – Shop staging – Mozilla Firefox");
        library.model.library().setProjects({project});
        SourcePickerView picker(library.model.recording(), library.model.library(), nullptr);
        picker.show();
        waitUntil([&] { return !picker.pickerController().loading(); });
        ok &= gallery::save(picker, folder, QStringLiteral("source-picker-windows"));
        picker.pickerController().setTab(SourcePickerController::Tab::displays);
        ok &= gallery::save(picker, folder, QStringLiteral("source-picker-displays"));
        picker.pickerController().setTab(SourcePickerController::Tab::apps);
        picker.pickerController().setFilter(QStringLiteral("gnome"));
        ok &= gallery::save(picker, folder, QStringLiteral("source-picker-apps-filtered"));
    }
    {
        Library library;
        library.capture.failure = QStringLiteral("The X server closed the connection.");
        SourcePickerView picker(library.model.recording(), library.model.library(), nullptr);
        picker.show();
        waitUntil([&] { return !picker.pickerController().loading(); });
        ok &= gallery::save(picker, folder, QStringLiteral("source-picker-error"));
    }
    return ok;
}

const gallery::Page bugsWindowPage("bugs window", renderBugsWindow);
const gallery::Page sourcePickerPage("source picker", renderSourcePicker);

} // namespace
