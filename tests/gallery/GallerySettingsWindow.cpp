#include "GalleryPages.h"

#include "app/AppModel.h"
#include "app/ModelActionsPort.h"
#include "app/ModelAnalysisSettingsPort.h"
#include "app/ModelApplicationSettingsPort.h"
#include "app/ModelBrowserErrorsPort.h"
#include "app/ModelProjectWindowPort.h"
#include "app/ModelRecordingPort.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/project/ProjectWindow.h"
#include "ui/settings/SettingsPages.h"
#include "update/AppUpdater.h"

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
        model.setProjects(projects);
        model.setActiveProjectID(projects[1].id);
        Session session;
        session.id = QUuid::createUuid();
        session.name = names[1];
        session.startedAt = now.addSecs(-3600);
        session.projectID = projects[1].id;
        session.folderName = LibraryStore::folderName(session.startedAt, session.id);
        model.setSessions({session});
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
        model.setBugs(captures);
    }
};

// The section pages as the application makes them, over the fixture's model.
class FixturePages
{
public:
    explicit FixturePages(AppModel &model)
        : m_window(model), m_application(model), m_analysis(model), m_actions(model),
          m_recording(model), m_browser(model)
    {}

    ProjectWindowPort &port() { return m_window; }

    ProjectWindow::Environment environment()
    {
        SettingsPages::Sources sources;
        sources.application = &m_application;
        sources.analysis = &m_analysis;
        sources.actions = &m_actions;
        sources.recording = &m_recording;
        sources.browser = &m_browser;
        sources.updater = &m_updater;
        ProjectWindow::Environment made;
        made.page = [pages = SettingsPages(sources)](ProjectSection section,
                                                     ProjectWindowState &state) {
            return pages.make(section, &state);
        };
        return made;
    }

private:
    ModelProjectWindowPort m_window;
    ModelApplicationSettingsPort m_application;
    ModelAnalysisSettingsPort m_analysis;
    ModelActionsPort m_actions;
    ModelRecordingPort m_recording;
    ModelBrowserErrorsPort m_browser;
    AppUpdater m_updater{nullptr, QUrl(QStringLiteral("https://updates.example.com/feed.json"))};
};

bool saveWindow(ProjectWindow &window, const QString &folder, const QString &name)
{
    window.resize(ProjectWindow::defaultSize);
    return saveImage(window.grab().toImage(), folder, name);
}

bool render(const QString &folder)
{
    bool ok = true;
    SettingsFixture fixture;
    FixturePages pages(fixture.model);
    {
        ProjectWindow window(pages.port(), pages.environment());
        for (ProjectSection section : sectionNavigationOrder()) {
            window.state().setSection(section);
            ok &= saveWindow(window, folder, QStringLiteral("settings-") + toText(section));
        }
    }
    {
        ProjectWindow window(pages.port(), pages.environment());
        window.resize(ProjectWindow::defaultSize);
        window.state().openSwitcher(SwitcherFocus::current);
        ok &= saveWindow(window, folder, QStringLiteral("settings-switcher"));
    }
    {
        ProjectWindow window(pages.port(), pages.environment());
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
