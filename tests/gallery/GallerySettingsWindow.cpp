#include "GalleryPages.h"

#include "app/AppModel.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/project/ProjectWindow.h"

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

bool saveWindow(ProjectWindow &window, const QString &folder, const QString &name)
{
    window.resize(ProjectWindow::defaultSize);
    return saveImage(window.grab().toImage(), folder, name);
}

bool render(const QString &folder)
{
    bool ok = true;
    SettingsFixture fixture;
    {
        ProjectWindow window(fixture.model, {});
        for (ProjectSection section : sectionNavigationOrder()) {
            window.state().setSection(section);
            ok &= saveWindow(window, folder, QStringLiteral("settings-") + toText(section));
        }
    }
    {
        ProjectWindow window(fixture.model, {});
        window.resize(ProjectWindow::defaultSize);
        window.state().openSwitcher(SwitcherFocus::current);
        ok &= saveWindow(window, folder, QStringLiteral("settings-switcher"));
    }
    {
        ProjectWindow window(fixture.model, {});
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
