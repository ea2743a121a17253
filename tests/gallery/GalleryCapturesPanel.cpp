#include "GalleryPages.h"

#include "app/AppModel.h"
#include "app/library/CaptureLibrary.h"
#include "app/ports/ModelProjectWindowPort.h"
#include "platform/clock/Clock.h"
#include "platform/clock/TimerSource.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "support/SourcesOverModel.h"
#include "ui/project/CapturesPanel.h"
#include "ui/project/CapturesPanelWidget.h"
#include "ui/project/ProjectWindow.h"

#include <QScrollArea>
#include <QTemporaryDir>

namespace tollix::gallery {

namespace {

// A model over a throw-away library whose active project holds captures
// in every state the captures page lists.
struct CapturesFixture
{
    QTemporaryDir folder;
    platform::UserDefaults defaults{folder.filePath(QStringLiteral("defaults.json"))};
    AppSettings settings{defaults};
    LibraryStore store{folder.filePath(QStringLiteral("library"))};
    AppModel model{settings, store, AppModel::Services{}};
    QDateTime now = QDateTime(QDate(2024, 3, 1), QTime(14, 3));
    Session session;

    explicit CapturesFixture(const QString &projectName)
    {
        Project project;
        project.id = QUuid::createUuid();
        project.name = projectName;
        project.createdAt = now;
        model.library().setProjects({project});
        model.library().setActiveProjectID(project.id);
        session.id = QUuid::createUuid();
        session.name = projectName;
        session.startedAt = now.addSecs(-3600);
        session.projectID = project.id;
        session.folderName = LibraryStore::folderName(session.startedAt, session.id);
        model.library().setSessions({session});
    }

    BugCapture add(qint64 number, const BugStatus &status, const QString &note, int minutesAgo,
                   const std::function<void(BugCapture &)> &edit = {})
    {
        BugCapture capture;
        capture.id = QUuid::createUuid();
        capture.sessionID = session.id;
        capture.number = number;
        capture.createdAt = now.addSecs(-60 * minutesAgo);
        capture.status = status;
        capture.comment = note;
        capture.folderName = QStringLiteral("bug-%1").arg(number);
        ClipInfo clip;
        clip.fileName = QStringLiteral("capture.mp4");
        clip.durationSeconds = 75;
        capture.clip = clip;
        if (edit)
            edit(capture);
        QList<CaptureSummary> bugs = model.library().bugs();
        bugs.append(CaptureSummary(capture));
        model.library().setBugs(bugs);
        return capture;
    }

    void fill()
    {
        add(1, BugStatus::analyzing(), {}, 2);
        add(2, BugStatus::waitingForProvider(), QStringLiteral("Search box loses focus"), 5);
        add(3, BugStatus::analyzed(), {}, 9, [](BugCapture &c) {
            c.handoff = HandoffInfo{};
            c.handoff->state = HandoffInfo::State::claimed;
            c.handoff->agent = QStringLiteral("claude");
        });
        add(4, BugStatus::analyzed(), {}, 30, [](BugCapture &c) {
            c.report = BugReport{};
            c.report->title = QStringLiteral("Checkout button stays disabled after the address is "
                                             "corrected, so the order can never be placed");
            IssueLink link;
            link.tracker = QStringLiteral("github");
            link.url = QUrl(QStringLiteral("https://github.com/acme/shop/issues/212"));
            link.createdAt = c.createdAt;
            c.issues = {link};
        });
        add(5, BugStatus::failed(QStringLiteral("The provider timed out")),
            QStringLiteral("Avatar upload spins forever"), 44);
        add(6, BugStatus::analyzed(), {}, 70, [](BugCapture &c) {
            c.handoff = HandoffInfo{};
            c.handoff->state = HandoffInfo::State::done;
            c.handoff->pullRequest = QStringLiteral("https://github.com/acme/shop/pull/57");
        });
        add(7, BugStatus::savedForLater(), QStringLiteral("Price filter resets on back"), 12);
        add(8, BugStatus::savedForLater(), {}, 95);
    }
};

// The page inside a scroll area as the project window shows it.
bool savePage(CapturesFixture &fixture, const QString &folder, const QString &name,
              const std::function<void(CapturesPanel &)> &prepare, int height = 620)
{
    ProjectWindowState state;
    ModelProjectWindowPort port(fixture.model);
    CapturesPanel panel(test::projectWindowOver(fixture.model, port), state,
                        platform::Clock::system(), platform::TimerSource::system(), {});
    prepare(panel);
    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    scroll.setFrameShape(QFrame::NoFrame);
    auto *widget = new CapturesPanelWidget(panel);
    scroll.setWidget(widget);
    scroll.resize(600, height);
    return save(scroll, folder, name);
}

bool render(const QString &folder)
{
    bool ok = true;
    {
        CapturesFixture empty(QStringLiteral("My Project"));
        empty.model.library().setActiveProjectID(std::nullopt);
        ok &= savePage(empty, folder, QStringLiteral("captures-empty"),
                       [](CapturesPanel &panel) { panel.toggleGroup(CaptureGroup::inProgress); });
    }
    CapturesFixture fixture(QStringLiteral("Storefront"));
    fixture.fill();
    ok &= savePage(fixture, folder, QStringLiteral("captures-collapsed"), [](CapturesPanel &panel) {
        panel.toggleGroup(CaptureGroup::savedForLater);
        panel.setFocusedItem(CapturesFocusItem::toggle(CaptureGroup::done));
        panel.setKeyboardFocus(true);
    });
    ok &= savePage(
        fixture, folder, QStringLiteral("captures-expanded"),
        [&](CapturesPanel &panel) {
            panel.toggleGroup(CaptureGroup::inProgress);
            panel.toggleGroup(CaptureGroup::done);
            const auto done = panel.groupedCaptures().done;
            panel.setFocusedItem(CapturesFocusItem::row(done.first().id));
            panel.setKeyboardFocus(true);
        },
        900);
    ok &=
        savePage(fixture, folder, QStringLiteral("captures-order-menu"), [](CapturesPanel &panel) {
            panel.setOrder(CaptureGroup::done, CaptureOrder::project);
            panel.toggleGroup(CaptureGroup::done);
            panel.openOrderMenu(CaptureGroup::done, std::nullopt);
            panel.setOrderHighlight(CaptureOrder::date);
        });

    {
        // The whole window on the Captures section.
        CapturesFixture window(QStringLiteral("Storefront"));
        window.fill();
        ModelProjectWindowPort port(window.model);
        ProjectWindow project(test::projectWindowOver(window.model, port), {});
        project.showSection(ProjectSection::captures);
        ok &= save(project, folder, QStringLiteral("project-window-captures"));
    }
    return ok;
}

const Page page("captures-panel", render);

} // namespace

} // namespace tollix::gallery
