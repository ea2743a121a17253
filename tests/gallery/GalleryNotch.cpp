#include "GalleryPages.h"

#include "app/AppModel.h"
#include "app/analysis/AnalysisController.h"
#include "app/library/CaptureLibrary.h"
#include "app/ports/ModelNotchPort.h"
#include "platform/clock/Clock.h"
#include "platform/defaults/UserDefaults.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/notch/EvidencePreviewView.h"
#include "ui/notch/NotchPlacement.h"
#include "ui/notch/NotchReportEditorView.h"
#include "ui/notch/NotchReviewView.h"
#include "ui/notch/NotchUIState.h"
#include "ui/report/PlainTextField.h"
#include "windows/panels/PanelCollaborators.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>

#include <memory>

namespace tollix::gallery {

namespace {

// Ages in the list read the same on every run.
class FixedClock final : public platform::Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 3, 1), QTime(10, 0)); }
    double hostTime() const override { return 1000; }
};

struct NotchLibrary
{
    NotchLibrary() : store(folder.path()), settings(defaults), model(settings, store, {}, false)
    {
        settings.setAiProviderID(QStringLiteral("agent"));
        settings.setAnalysisAgentID(QStringLiteral("claude"));
        settings.setAnalysisAgentModel(QStringLiteral("sonnet"));
        session.id = QUuid::createUuid();
        session.name = QStringLiteral("Checkout flow");
        session.startedAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
        session.folderName = LibraryStore::folderName(session.startedAt, session.id);
        store.ensureSessionFolder(session);
        model.library().setSessions({session});
    }

    BugCapture add(qint64 number, const BugStatus &status, std::optional<BugReport> report)
    {
        BugCapture made;
        made.id = QUuid::createUuid();
        made.sessionID = session.id;
        made.number = number;
        made.createdAt = session.startedAt.addSecs(number * 240);
        made.status = status;
        made.folderName = QStringLiteral("bug-%1").arg(number);
        made.report = std::move(report);
        made.thumbnailFileName = QStringLiteral("thumb.jpg");
        store.bugFolder(made, session);
        writeThumbnail(*store.bugFile(made, session, *made.thumbnailFileName));
        QList<CaptureSummary> bugs = model.library().bugs();
        bugs.append(CaptureSummary(made));
        model.library().setBugs(bugs);
        return made;
    }

    // A plausible screenshot: a page with a header, a form and a button.
    static void writeThumbnail(const QString &path)
    {
        QImage image(640, 360, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, 0, 360);
        sky.setColorAt(0, QColor(0xF4, 0xF5, 0xF7));
        sky.setColorAt(1, QColor(0xE6, 0xE8, 0xEC));
        painter.fillRect(image.rect(), sky);
        painter.fillRect(QRect(0, 0, 640, 48), QColor(0x1F, 0x29, 0x37));
        painter.fillRect(QRect(40, 80, 360, 28), Qt::white);
        painter.fillRect(QRect(40, 124, 360, 28), Qt::white);
        painter.fillRect(QRect(40, 176, 120, 34), QColor(0x9C, 0xA3, 0xAF));
        painter.end();
        image.save(path, "JPG");
    }

    QTemporaryDir folder;
    LibraryStore store;
    platform::UserDefaults defaults;
    AppSettings settings;
    AppModel model;
    Session session;
    FixedClock clock;
};

BugReport report(const QString &title)
{
    BugReport made;
    made.title = title;
    made.summary = QStringLiteral("Applying a discount code shows the reduced price in the cart, "
                                  "but the order summary still charges the full amount.");
    made.expectedBehavior = QStringLiteral("The order total includes the discount.");
    made.actualBehavior = QStringLiteral("The total is the full price.");
    made.reproductionSteps = {QStringLiteral("1. Add any item to the cart"),
                              QStringLiteral("2. Apply the code SPRING10"),
                              QStringLiteral("3. Open the order summary")};
    made.severity = BugSeverity::high;
    made.confidence = 0.87;
    return made;
}

bool renderPanel(NotchLibrary &library, const QString &folder, const QString &name,
                 std::optional<QUuid> select = std::nullopt,
                 std::optional<QUuid> deleting = std::nullopt,
                 std::optional<NotchField> editing = std::nullopt)
{
    NotchUIState ui;
    ModelNotchPort port(library.model);
    NotchReviewView view(test::notchCollaborators(library.model, port), ui, library.clock, nullptr);
    // The open panel's size; the picture keeps it.
    view.setFixedSize(NotchPlacement::expandedSize.toSize());
    ui.setExpanded(true);
    if (select)
        view.reviewModel().select(select);
    if (deleting)
        view.askToDelete(*deleting);
    // A first rendering lays the hidden view out as showing would: the
    // fields learn their widths and wrap, and the column grows to hold them.
    view.grab();
    // The still image is read in the background; wait for it a little, and
    // for the column to hold still.
    QDeadlineTimer limit(3000);
    QRect editorBefore;
    int still = 0;
    while (!limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const NotchReportEditorView *editor = view.editorView();
        const bool loading =
            editor && editor->evidenceTile() && !editor->evidenceTile()->hasImage();
        const QRect editorNow = editor ? editor->geometry() : QRect();
        still = editorNow == editorBefore ? still + 1 : 0;
        editorBefore = editorNow;
        if (!loading && still >= 5)
            break;
    }
    if (editing) {
        // The field being edited scrolled into view, with what follows it.
        view.reviewModel().setFocus(editing);
        // The focused field takes its box and grows; wait for it to hold still.
        QRect fieldBefore;
        for (int steady = 0, round = 0; steady < 5 && round < 100; ++round) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            const NotchReportEditorView *editor = view.editorView();
            const PlainTextField *field = editor ? editor->field(*editing) : nullptr;
            const QRect fieldNow = field ? field->geometry() : QRect();
            steady = fieldNow == fieldBefore ? steady + 1 : 0;
            fieldBefore = fieldNow;
        }
        const NotchReportEditorView *editor = view.editorView();
        PlainTextField *field = editor ? editor->field(*editing) : nullptr;
        for (QScrollArea *area : view.findChildren<QScrollArea *>()) {
            if (field && area->widget() && area->widget()->isAncestorOf(field))
                area->ensureWidgetVisible(field, 0, 64);
        }
        QCoreApplication::processEvents();
    }
    return save(view, folder, name);
}

bool render(const QString &folder)
{
    bool ok = true;
    {
        NotchLibrary library;
        NotchUIState ui;
        ModelNotchPort port(library.model);
        NotchReviewView collapsed(test::notchCollaborators(library.model, port), ui, library.clock,
                                  nullptr);
        collapsed.setFixedSize(158, 28);
        ok &= save(collapsed, folder, QStringLiteral("notch-bar-collapsed"));
    }
    {
        NotchLibrary library;
        ok &= renderPanel(library, folder, QStringLiteral("notch-panel-empty"));
    }
    {
        NotchLibrary library;
        library.add(1, BugStatus::analyzed(), report(QStringLiteral("Search box loses focus")));
        library.add(2, BugStatus::failed(QStringLiteral("The agent timed out after 5 minutes.")),
                    std::nullopt);
        library.add(3, BugStatus::analyzed(),
                    report(QStringLiteral("Discount not applied at checkout")));
        const BugCapture running = library.add(4, BugStatus::analyzing(), std::nullopt);
        library.model.analysis().setAnalysisActiveBugID(running.id);
        ok &= renderPanel(library, folder, QStringLiteral("notch-panel-analysed"));
        // Editing the last step: its remove button and Add below the steps.
        ok &= renderPanel(library, folder, QStringLiteral("notch-panel-editing-a-step"),
                          std::nullopt, std::nullopt, NotchField::step(2));
    }
    {
        NotchLibrary library;
        library.add(1, BugStatus::analyzed(), report(QStringLiteral("Search box loses focus")));
        const BugCapture failed = library.add(
            2, BugStatus::failed(QStringLiteral("The agent timed out after 5 minutes.")),
            std::nullopt);
        ok &= renderPanel(library, folder, QStringLiteral("notch-panel-failed"), failed.id);
        // A row menu's Delete asks over the panel first.
        ok &= renderPanel(library, folder, QStringLiteral("notch-panel-delete-confirmation"),
                          failed.id, failed.id);
    }
    {
        NotchLibrary library;
        library.add(1, BugStatus::queued(), std::nullopt);
        library.add(2, BugStatus::analyzed(),
                    report(QStringLiteral(
                        "After switching the shipping country twice and then returning to the "
                        "cart, the order summary keeps the first country's tax rate and the total "
                        "never updates until the whole page is reloaded")));
        ok &= renderPanel(library, folder, QStringLiteral("notch-panel-long-title"));
    }
    {
        // A row's context menu, as it opens under the pointer.
        const std::unique_ptr<QMenu> menu(NotchReviewView::makeRowMenu(1));
        menu->adjustSize();
        ok &= saveGrab(*menu, folder, QStringLiteral("notch-row-menu"));
    }
    return ok;
}

const Page page("notch", render, Themes::lightAndDark);

} // namespace

} // namespace tollix::gallery
