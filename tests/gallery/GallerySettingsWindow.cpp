#include "GalleryLibrary.h"
#include "GalleryPages.h"
#include "app/library/CaptureLibrary.h"
#include "app/recording/ActiveRecording.h"

#include "app/AppModel.h"
#include "app/filing/FilingController.h"
#include "app/ports/ModelAnalysisSettingsPort.h"
#include "app/ports/ModelApplicationSettingsPort.h"
#include "app/ports/ModelProjectWindowPort.h"
#include "app/ports/ModelRecordingPort.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/project/ProjectWindow.h"
#include "ui/settings/CodingAgentSettingsController.h"
#include "ui/settings/RecordingPanel.h"
#include "ui/settings/SettingsPages.h"
#include "ui/settings/ShortcutsPanel.h"
#include "update/AppUpdater.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QTemporaryDir>

namespace tollix::gallery {

namespace {

// A model over a throw-away library with three projects and a few
// captures, the second project active.
struct SettingsFixture
{
    QTemporaryDir folder;
    platform::UserDefaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    AppSettings settings{defaults};
    LibraryStore store{folder.filePath(QStringLiteral("library"))};
    AppModel model{settings, store, AppModel::Services{}};

    SettingsFixture()
    {
        const QDateTime now(QDate(2024, 3, 1), QTime(14, 3));
        QList<Project> projects;
        const QStringList names{QStringLiteral("Storefront"), QStringLiteral("Checkout"),
                                QStringLiteral("Admin dashboard")};
        const QStringList sources{
            QStringLiteral("Chromium — shop.example.com"), {}, QStringLiteral("Display 1")};
        for (int i = 0; i < names.size(); ++i) {
            Project project;
            project.id = QUuid::createUuid();
            project.name = names[i];
            project.sourceDescription = sources[i];
            project.createdAt = now;
            projects.append(project);
        }
        model.library().setProjects(projects);
        model.library().setActiveProjectID(projects[1].id);
        Session session;
        session.id = QUuid::createUuid();
        session.name = names[1];
        session.startedAt = now.addSecs(-3600);
        session.projectID = projects[1].id;
        session.folderName = LibraryStore::folderName(session.startedAt, session.id);
        model.library().setSessions({session});
        QList<BugCapture> captures;
        const QStringList notes{QStringLiteral("Coupon code is ignored at checkout"),
                                QStringLiteral("Address form resets on back"),
                                {}};
        for (int i = 0; i < notes.size(); ++i) {
            BugCapture capture;
            capture.id = QUuid::createUuid();
            capture.sessionID = session.id;
            capture.number = i + 1;
            capture.createdAt = now.addSecs(-600 * i);
            capture.comment = notes[i];
            capture.status = i == 0 ? BugStatus::savedForLater() : BugStatus::analyzed();
            capture.folderName = QStringLiteral("bug-%1").arg(i + 1);
            captures.append(capture);
        }
        model.library().setWholeBugs(captures);
    }
};

// The model's recording port with the library's figures fixed: the real
// ones are the disk's, which differ from run to run.
class FixedStorageRecordingPort final : public RecordingPort
{
public:
    explicit FixedStorageRecordingPort(AppModel &model) : m_model(model) {}

    std::function<StorageFigures()> storageMeasurer() const override
    {
        return [] { return StorageFigures{1'340'000'000, 48'200'000'000}; };
    }
    void revealLibrary() override { m_model.revealLibrary(); }
    void chooseSource() override { m_model.chooseSource(); }
    void setTalkToCapture(bool on) override { m_model.setTalkToCapture(on); }
    void setSessionNarration(bool on) override { m_model.setSessionNarration(on); }

private:
    ModelRecordingPort m_model;
};

// The section pages as the application makes them, over the fixture's model.
class FixturePages
{
public:
    explicit FixturePages(AppModel &model)
        : m_model(model), m_window(model), m_application(model), m_analysis(model),
          m_recording(model)
    {}

    ProjectWindowSources sources()
    {
        return {m_model.library(), m_model.settings(), m_model.bugList(), m_window};
    }

    ProjectWindow::Environment environment()
    {
        SettingsPages::Sources sources;
        sources.settings = &m_model.settings();
        sources.library = &m_model.library();
        sources.store = &m_model.store();
        sources.activeRecording = &m_model.activeRecording();
        sources.problems = &m_model.fixableProblems();
        sources.projects = &m_model.projectsController();
        sources.browserCapture = &m_model.browserCapture();
        sources.application = &m_application;
        sources.analysis = &m_analysis;
        sources.actions = &m_model.filing();
        sources.recording = &m_recording;
        sources.updater = &m_updater;
        ProjectWindow::Environment made;
        made.page = [pages = SettingsPages(sources)](ProjectSection section,
                                                     ProjectWindowState &state) {
            return pages.make(section, &state);
        };
        return made;
    }

private:
    AppModel &m_model;
    ModelProjectWindowPort m_window;
    ModelApplicationSettingsPort m_application;
    ModelAnalysisSettingsPort m_analysis;
    FixedStorageRecordingPort m_recording;
    AppUpdater m_updater{nullptr, QUrl(QStringLiteral("https://updates.example.com/feed.json"))};
};

bool saveWindow(ProjectWindow &window, const QString &folder, const QString &name)
{
    window.resize(ProjectWindow::defaultSize);
    // Pages read the disk in the background: the recording page measures the
    // library, the analysis page looks for agents and the shortcuts page for
    // a leader key. The picture shows each page once it knows.
    const auto busy = [&window] {
        for (const RecordingPanel *panel : window.findChildren<RecordingPanel *>())
            if (panel->isMeasuring())
                return true;
        for (const auto *agents : window.findChildren<CodingAgentSettingsController *>())
            if (agents->isScanning())
                return true;
        for (const ShortcutsPanel *shortcuts : window.findChildren<ShortcutsPanel *>())
            if (!shortcuts->scan())
                return true;
        return false;
    };
    window.grab();
    QDeadlineTimer limit(10000);
    while (busy() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    settleThumbnails(window);
    return saveGrab(window, folder, name);
}

bool render(const QString &folder)
{
    bool ok = true;
    SettingsFixture fixture;
    FixturePages pages(fixture.model);
    {
        ProjectWindow window(pages.sources(), pages.environment());
        for (ProjectSection section : sectionNavigationOrder()) {
            window.state().setSection(section);
            ok &= saveWindow(window, folder, QStringLiteral("settings-") + toText(section));
        }
    }
    {
        ProjectWindow window(pages.sources(), pages.environment());
        window.resize(ProjectWindow::defaultSize);
        window.state().openSwitcher(SwitcherFocus::current);
        ok &= saveWindow(window, folder, QStringLiteral("settings-switcher"));
    }
    {
        ProjectWindow window(pages.sources(), pages.environment());
        window.resize(ProjectWindow::defaultSize);
        window.state().setSection(ProjectSection::recording);
        window.state().setSearchOpen(true);
        window.state().setQuery(QStringLiteral("co"));
        ok &= saveWindow(window, folder, QStringLiteral("settings-search-results"));
        window.state().setQuery(QStringLiteral("kubernetes"));
        ok &= saveWindow(window, folder, QStringLiteral("settings-search-nothing"));
    }
    return ok;
}

const Page page("settings-window", render);

} // namespace

} // namespace tollix::gallery
