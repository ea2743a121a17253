// The fixture library the Bugs window's pages draw: three projects, a
// recording session of 50 captures in every state with thumbnails on disk.

#include "GalleryLibrary.h"

#include "app/AppModel.h"
#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/permissions/PermissionsController.h"
#include "app/recording/ActiveRecording.h"
#include "ui/bugs/BugListView.h"
#include "ui/bugs/ThumbnailCache.h"
#include "ui/report/BusyIndicator.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace tollix::gallery {

LibraryModel::LibraryModel(const QString &analysisAgentID)
    : store(dir.path()), defaults(dir.filePath(QStringLiteral("defaults.json"))), settings(defaults)
{
    if (!analysisAgentID.isEmpty())
        settings.setAnalysisAgentID(analysisAgentID);
    model = std::make_unique<AppModel>(settings, store, AppModel::Services{}, true);
}

LibraryModel::~LibraryModel() = default;

// What the footer reads: an agent that is installed, no keyring entries.
SidebarFooterController::Lookups footerLookups()
{
    SidebarFooterController::Lookups lookups;
    lookups.hasCredential = [](KeychainStore::Key) { return false; };
    lookups.agentUsable = [](const QString &, const QString &) { return true; };
    return lookups;
}

void writeThumbnail(const QString &path, int hue)
{
    QImage image(256, 160, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 256, 160);
    gradient.setColorAt(0, QColor::fromHsv(hue, 60, 245));
    gradient.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 90, 200));
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(16, 16, 224, 22), QColor(255, 255, 255, 200));
    painter.fillRect(QRect(16, 52, 140, 80), QColor(255, 255, 255, 150));
    painter.fillRect(QRect(168, 52, 72, 30), QColor(40, 90, 220));
    painter.end();
    image.save(path, "JPG");
}

namespace {

// Spinners and a pulsing dot change with the clock: held at their
// first frame, a picture never depends on how long its page took to render.
// By dynamic_cast: not every turning widget declares itself to Qt's casts.
template<typename Turning> void holdTimers(QWidget &widget)
{
    QList<QWidget *> all = widget.findChildren<QWidget *>();
    all.append(&widget);
    for (QWidget *each : all)
        if (dynamic_cast<Turning *>(each))
            for (QTimer *timer : each->findChildren<QTimer *>(Qt::FindDirectChildrenOnly))
                timer->blockSignals(true);
}

void holdAnimations(QWidget &widget)
{
    holdTimers<BugListView>(widget);
    holdTimers<BusyIndicator>(widget);
    for (QAbstractAnimation *animation : widget.findChildren<QAbstractAnimation *>()) {
        if (animation->state() == QAbstractAnimation::Running)
            animation->pause();
        animation->setCurrentTime(0);
    }
}

} // namespace

// Lets the thumbnails decoded for the first paint arrive, then whatever they
// set off (a refresh, a child shown on the next turn of the event loop), until
// two pictures in a row are the same.
void settleThumbnails(QWidget &widget)
{
    holdAnimations(widget);
    widget.grab();
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (ThumbnailCache::shared().decodesUnderWay() == 0)
            break;
    }
    QImage last = widget.grab().toImage();
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QImage now = widget.grab().toImage();
        if (now == last)
            break;
        last = now;
    }
}

void fillLibrary(AppModel &model, const LibraryStore &store)
{
    const QDateTime start(QDate(2024, 3, 12), QTime(9, 40));
    QList<Project> projects;
    for (const char *name : {"Checkout", "Marketing site", "Admin console"}) {
        Project project;
        project.id = QUuid::createUuid();
        project.name = QString::fromUtf8(name);
        project.createdAt = start;
        projects.append(project);
    }
    Session session;
    session.id = QUuid::createUuid();
    session.name = QStringLiteral("Checkout run");
    session.startedAt = start;
    session.projectID = projects[0].id;
    session.sourceDescription = QStringLiteral("Firefox — Checkout · Step 2");
    session.folderName = LibraryStore::folderName(start, session.id);
    store.ensureSessionFolder(session);
    Session other = session;
    other.id = QUuid::createUuid();
    other.projectID = projects[1].id;
    other.folderName = LibraryStore::folderName(start.addSecs(60), other.id);
    store.ensureSessionFolder(other);

    const QList<BugStatus> states{
        BugStatus::saving(),
        BugStatus::queued(),
        BugStatus::savedForLater(),
        BugStatus::waitingForProvider(),
        BugStatus::analyzing(),
        BugStatus::analyzed(),
        BugStatus::failed(QStringLiteral("The agent stopped before it wrote a report: "
                                         "exit status 1 after 42 s."))};
    const QStringList titles{
        QStringLiteral("Pay button stays disabled after the card is accepted"),
        QStringLiteral("Coupon field loses focus on every keystroke"),
        QStringLiteral("Shipping estimate flickers between two prices while the address is "
                       "validated, and the total jumps by a few cents"),
        QStringLiteral("Order summary overlaps the footer on narrow windows")};
    QList<BugCapture> captures;
    for (int i = 0; i < 50; ++i) {
        BugCapture capture;
        capture.id = QUuid::createUuid();
        capture.sessionID = i < 46 ? session.id : other.id;
        capture.number = 50 - i;
        capture.createdAt = start.addSecs(3000 - 60 * i);
        capture.status = states[i % states.size()];
        capture.folderName = QStringLiteral("bug-%1").arg(capture.number);
        const bool saving = capture.status.state() == BugStatus::State::saving;
        if (!saving) {
            ClipInfo clip;
            clip.fileName = QStringLiteral("capture.mp4");
            clip.durationSeconds = 20 + (i * 7) % 70;
            capture.clip = clip;
            capture.thumbnailFileName = QStringLiteral("thumbnail.jpg");
            const Session &owner = i < 46 ? session : other;
            const QString folder = *store.bugFolderPath(capture, owner);
            QDir().mkpath(folder);
            writeThumbnail(folder + QStringLiteral("/thumbnail.jpg"), (i * 37) % 360);
        }
        switch (capture.status.state()) {
        case BugStatus::State::analyzed: {
            BugReport report;
            report.title = titles[i % titles.size()];
            report.reportType = QList<ReportType>{ReportType::bug, ReportType::improvement,
                                                  ReportType::feature}[i % 3];
            capture.report = report;
            if (i % 2 == 0)
                capture.issues.append(IssueLink{});
            break;
        }
        case BugStatus::State::analyzing:
            capture.analysis = AnalysisInfo{};
            capture.analysis->progressMessage = QStringLiteral("Reading frames 3 of 8…");
            break;
        case BugStatus::State::savedForLater:
        case BugStatus::State::queued:
            if (i % 3 != 0)
                capture.comment = QStringLiteral("Total changed after I removed the coupon");
            break;
        default:
            break;
        }
        capture.eventCount = (i * 5) % 23;
        for (int a = 0; a < i % 3; ++a) {
            Annotation annotation;
            annotation.id = QUuid::createUuid();
            annotation.createdAt = capture.createdAt;
            capture.annotations.append(annotation);
        }
        captures.append(capture);
    }
    model.library().setProjects(projects);
    model.library().setActiveProjectID(projects[0].id);
    model.library().setSessions({session, other});
    model.library().setWholeBugs(captures);
    model.bugList().setSelectedProjectID(projects[0].id);
    model.bugList().setSelectedBugID(captures[5].id);
    model.permissions().setPermissionStatus({{PermissionKind::screenRecording, true}});
    // Recording into the first project, with the browser not yet attached.
    model.activeRecording().setActiveSessionID(session.id);
    model.activeRecording().setRecordingState(RecordingState::recording);
}

} // namespace tollix::gallery
