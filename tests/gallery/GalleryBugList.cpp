// The Bugs window's two left columns: the project sidebar with its status
// footer, and the bug list, over an empty library and over a library of 50
// captures in every state.

#include "GalleryLibrary.h"
#include "GalleryPages.h"
#include "app/AppModel.h"
#include "app/browser/BrowserCaptureController.h"
#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/ports/ModelBugsPort.h"
#include "app/projects/ProjectsController.h"
#include "app/recording/ActiveRecording.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/bugs/BugListModel.h"
#include "ui/bugs/BugListView.h"
#include "ui/bugs/ProjectSidebar.h"
#include "ui/bugs/ProjectSidebarModel.h"
#include "ui/bugs/ThumbnailCache.h"
#include "ui/kit/KitConfirmDialog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>

using namespace tollix;

namespace {

// The two columns side by side, as the Bugs window lays them out.
QWidget *columns(AppModel &model, BugsPort &port)
{
    auto *window = new QWidget;
    window->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *sidebar = new ProjectSidebar(model.library(), model.activeRecording(), model.settings(),
                                       model.bugList(), model.projectsController(), port,
                                       gallery::footerLookups());
    sidebar->setFixedWidth(240);
    layout->addWidget(sidebar);
    layout->addWidget(new BugListView(model.library(), model.activeRecording(), model.settings(),
                                      model.bugList(), port),
                      1);
    window->setFixedSize(640, 680);
    return window;
}

// The newest capture, still saving in the fill, is saved: it is queued for
// analysis with its clip and thumbnail on disk.
void finishSaving(AppModel &model, const LibraryStore &store)
{
    QList<CaptureSummary> captures = model.library().bugs();
    BugCapture newest = captures.first().whole();
    const std::optional<Session> owner = model.library().session(newest.sessionID);
    if (!owner)
        return;
    newest.status = BugStatus::queued();
    ClipInfo clip;
    clip.fileName = QStringLiteral("capture.mp4");
    clip.durationSeconds = 34;
    newest.clip = clip;
    newest.thumbnailFileName = QStringLiteral("thumbnail.jpg");
    newest.comment = QStringLiteral("Pay button greyed out again");
    const QString folder = *store.bugFolderPath(newest, *owner);
    QDir().mkpath(folder);
    gallery::writeThumbnail(folder + QStringLiteral("/thumbnail.jpg"), 200);
    captures.first() = CaptureSummary(newest);
    model.library().setBugs(captures);
}

void addOrphanCaptures(AppModel &model, const LibraryStore &store)
{
    const QDateTime start(QDate(2024, 3, 12), QTime(11, 5));
    Session orphan;
    orphan.id = QUuid::createUuid();
    orphan.name = QStringLiteral("Run of a deleted project");
    orphan.startedAt = start;
    orphan.projectID = QUuid::createUuid();
    orphan.folderName = LibraryStore::folderName(start, orphan.id);
    store.ensureSessionFolder(orphan);
    QList<Session> sessions = model.library().sessions();
    sessions.append(orphan);
    model.library().setSessions(sessions);
    // Newest first, as the library lists them.
    QList<BugCapture> captures;
    for (int i = 0; i < 3; ++i) {
        BugCapture capture;
        capture.id = QUuid::createUuid();
        capture.sessionID = orphan.id;
        capture.number = 3 - i;
        capture.createdAt = start.addSecs(600 - 60 * i);
        capture.status = BugStatus::savedForLater();
        capture.folderName = QStringLiteral("bug-orphan-%1").arg(capture.number);
        capture.comment = QStringLiteral("Left from the old staging project");
        ClipInfo clip;
        clip.fileName = QStringLiteral("capture.mp4");
        clip.durationSeconds = 15 + 10 * i;
        capture.clip = clip;
        capture.thumbnailFileName = QStringLiteral("thumbnail.jpg");
        const QString folder = *store.bugFolderPath(capture, orphan);
        QDir().mkpath(folder);
        gallery::writeThumbnail(folder + QStringLiteral("/thumbnail.jpg"), 90 + 60 * i);
        captures.append(capture);
    }
    QList<CaptureSummary> listed;
    for (const BugCapture &capture : std::as_const(captures))
        listed.append(CaptureSummary(capture));
    model.library().setBugs(listed + model.library().bugs());
}

bool renderBugList(const QString &folder)
{
    bool ok = true;
    {
        gallery::LibraryModel library;
        ModelBugsPort port(*library.model);
        std::unique_ptr<QWidget> window(columns(*library.model, port));
        ok &= gallery::save(*window, folder, QStringLiteral("bug-list-empty-library"));
    }
    {
        gallery::LibraryModel library(QStringLiteral("claude"));
        AppModel &model = *library.model;
        const LibraryStore &store = library.store;
        gallery::fillLibrary(model, store);
        ModelBugsPort port(model);
        std::unique_ptr<QWidget> window(columns(model, port));
        gallery::settleThumbnails(*window);
        ok &= gallery::save(*window, folder, QStringLiteral("bug-list-50-captures"));
        // A row's context menu in each column, as it opens under the pointer.
        for (const auto &[menu, name] : QList<std::pair<QMenu *, QString>>{
                 {window->findChild<BugListView *>()->menuForRow(1),
                  QStringLiteral("bug-list-row-menu")},
                 {window->findChild<ProjectSidebar *>()->menuForRow(0),
                  QStringLiteral("project-sidebar-row-menu")}}) {
            menu->adjustSize();
            ok &= gallery::saveGrab(*menu, folder, name);
            delete menu;
        }
        // Each menu's Delete asks first, in the kit's confirmation.
        {
            auto *list = window->findChild<BugListView *>();
            list->listModel().perform(BugListModel::MenuAction::remove,
                                      list->listModel().capture(1).id);
            ok &= gallery::save(*list->deleteDialog(), folder,
                                QStringLiteral("bug-list-delete-dialog"));
            list->deleteDialog()->reject();
            auto *sidebar = window->findChild<ProjectSidebar *>();
            sidebar->sidebarModel().beginDelete(model.library().projects().first().id);
            ok &= gallery::save(*sidebar->deleteDialog(), folder,
                                QStringLiteral("project-sidebar-delete-dialog"));
            sidebar->deleteDialog()->reject();
        }
        // The footer's browser chip once the debugging browser is attached.
        model.browserCapture().setBrowserConnected(true);
        gallery::settleThumbnails(*window);
        ok &= gallery::save(*window, folder, QStringLiteral("bug-list-browser-connected"));
        model.browserCapture().setBrowserConnected(false);
        // Further down the same list.
        if (auto *list = window->findChild<BugListView *>())
            list->listView()->scrollToBottom();
        gallery::settleThumbnails(*window);
        ok &= gallery::save(*window, folder, QStringLiteral("bug-list-50-captures-end"));

        // Back at the top, the newest capture finishes saving: its row takes
        // the new status and the thumbnail written with it.
        if (auto *list = window->findChild<BugListView *>())
            list->listView()->scrollToTop();
        gallery::settleThumbnails(*window);
        finishSaving(model, store);
        gallery::settleThumbnails(*window);
        ok &= gallery::save(*window, folder, QStringLiteral("bug-list-newest-saved"));

        // Captures of a session whose project was deleted count in the first
        // project's sidebar entry and show in its list.
        addOrphanCaptures(model, store);
        gallery::settleThumbnails(*window);
        ok &= gallery::save(*window, folder, QStringLiteral("bug-list-orphan-captures"));

        // A provider streams its progress into the first capture being
        // analysed, on the row's one summary line.
        for (const CaptureSummary &capture : model.library().bugs()) {
            if (capture.status.state() == BugStatus::State::analyzing) {
                model.library().setAnalysisProgress(
                    capture.id, QStringLiteral("Thinking… comparing the cart total before and "
                                               "after the coupon was removed"));
                break;
            }
        }
        gallery::settleThumbnails(*window);
        ok &= gallery::save(*window, folder, QStringLiteral("bug-list-analysis-progress"));
    }
    return ok;
}

const gallery::Page bugListPage("bug list and sidebar", renderBugList);

} // namespace
