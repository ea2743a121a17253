// The bug detail in its main states: a typical capture, a long event list,
// a capture without input events from a Wayland session, a capture whose
// clip is still being saved or missing, drawing on a frame, and cinema mode.

#include "GalleryPages.h"
#include "app/AppModel.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"
#include "app/ports/ModelBugsPort.h"
#include "platform/defaults/UserDefaults.h"
#include "ports/BugsWindowCollaborators.h"
#include "storage/AppSettings.h"
#include "storage/LibraryStore.h"
#include "ui/detail/AnnotationEditor.h"
#include "ui/detail/BugDetailView.h"
#include "ui/detail/EventListView.h"
#include "ui/detail/PlayerController.h"
#include "ui/detail/VideoPane.h"
#include "ui/kit/KitAlertDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace tollix;

namespace {

// Plays nothing: the gallery shows a still frame.
class StillBackend final : public MediaBackend
{
public:
    void open(const QString &) override {}
    void play() override {}
    void pause() override {}
    void seek(double seconds, bool) override { m_at = seconds; }
    double position() const override { return m_at; }

private:
    double m_at = 0;
};

// A frame of a shop's checkout page, as a recording would show it.
QImage checkoutFrame()
{
    QImage image(1280, 720, QImage::Format_RGB32);
    image.fill(QColor(0xF5, 0xF5, 0xF7));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(0, 0, 1280, 64), QColor(0x1F, 0x2A, 0x44));
    QFont font = painter.font();
    font.setPixelSize(26);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(32, 0, 400, 64), Qt::AlignVCenter, QStringLiteral("Corner Shop"));
    painter.setPen(QColor(0x1D, 0x1D, 0x1F));
    painter.drawText(QRect(80, 100, 600, 40), Qt::AlignVCenter, QStringLiteral("Checkout"));
    font.setBold(false);
    font.setPixelSize(20);
    painter.setFont(font);
    const QStringList items{QStringLiteral("Espresso beans 1 kg      24.90"),
                            QStringLiteral("Milk frother                 39.00"),
                            QStringLiteral("Coupon SPRING10           −6.39"),
                            QStringLiteral("Total                         63.90")};
    int y = 170;
    for (const QString &item : items) {
        painter.setBrush(Qt::white);
        painter.setPen(QColor(0xDD, 0xDD, 0xE2));
        painter.drawRoundedRect(QRect(80, y, 620, 56), 8, 8);
        painter.setPen(QColor(0x1D, 0x1D, 0x1F));
        painter.drawText(QRect(100, y, 580, 56), Qt::AlignVCenter, item);
        y += 70;
    }
    painter.setBrush(QColor(0x00, 0x7A, 0xFF));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRect(80, 470, 260, 56), 10, 10);
    painter.setPen(Qt::white);
    painter.drawText(QRect(80, 470, 260, 56), Qt::AlignCenter, QStringLiteral("Place order"));
    return image;
}

InputEvent makeEvent(double time, InputEventKind kind, const QString &text = {})
{
    InputEvent event;
    event.time = time;
    event.kind = kind;
    if (!text.isEmpty())
        event.text = text;
    event.appName = QStringLiteral("Firefox");
    event.windowTitle = QStringLiteral("Checkout – Corner Shop");
    return event;
}

QList<InputEvent> typicalEvents()
{
    using K = InputEventKind;
    QList<InputEvent> events{
        makeEvent(2.1, K::appFocus),
        makeEvent(4.0, K::navigation),
        makeEvent(6.4, K::click),
        makeEvent(8.2, K::typing, QStringLiteral("SPRING10")),
        makeEvent(11.0, K::click),
        makeEvent(13.5, K::networkRequest),
        makeEvent(14.2, K::consoleError, QStringLiteral("TypeError: total is undefined")),
        makeEvent(16.0, K::speech, QStringLiteral("the total did not change after the coupon")),
        makeEvent(19.5, K::scroll),
        makeEvent(22.0, K::bugMark),
    };
    events[2].frameX = 0.15;
    events[2].frameY = 0.68;
    events[3].endTime = 10.0;
    events[7].endTime = 19.0;
    events[4].frameX = 0.16;
    events[4].frameY = 0.69;
    events[5].url = QStringLiteral("https://shop.example.com/api/cart/total");
    events[5].method = QStringLiteral("POST");
    events[5].status = 200;
    return events;
}

QList<InputEvent> longEvents()
{
    QList<InputEvent> events;
    const QList<InputEventKind> kinds{InputEventKind::click,          InputEventKind::keyPress,
                                      InputEventKind::scroll,         InputEventKind::consoleLog,
                                      InputEventKind::networkRequest, InputEventKind::shortcut};
    for (int i = 0; i < 160; ++i) {
        auto event = makeEvent(0.35 * i, kinds[i % kinds.size()],
                               QStringLiteral("Uncaught (in promise) Error: request to "
                                              "/api/v2/cart/items/%1 failed after three retries "
                                              "with status 503 Service Unavailable")
                                   .arg(i));
        event.url =
            QStringLiteral("https://shop.example.com/api/v2/cart/items/%1?expand=price").arg(i);
        event.windowTitle = QStringLiteral("A very long window title of the shop's checkout page "
                                           "with the basket and the payment form – Firefox");
        events.append(event);
    }
    return events;
}

struct Library
{
    Library()
        : store(dir.path()), defaults(dir.filePath(QStringLiteral("defaults.json"))),
          settings(defaults), model(settings, store, {}, false)
    {
        session.id = QUuid::createUuid();
        session.name = QStringLiteral("Checkout run");
        session.startedAt = QDateTime(QDate(2026, 3, 14), QTime(10, 24), Qt::UTC);
        session.folderName = QStringLiteral("session-1");
        model.library().setSessions({session});
    }

    BugCapture capture(qint64 number, bool withClip)
    {
        BugCapture bug;
        bug.id = QUuid::createUuid();
        bug.sessionID = session.id;
        bug.number = number;
        bug.createdAt = session.startedAt.addSecs(number * 60);
        bug.status = BugStatus::analyzed();
        bug.folderName = QStringLiteral("bug-%1").arg(number);
        if (withClip) {
            ClipInfo clip;
            clip.fileName = QStringLiteral("capture.mp4");
            clip.durationSeconds = 30;
            clip.width = 1280;
            clip.height = 720;
            clip.markOffset = 22;
            bug.clip = clip;
        }
        BugReport report;
        report.title = QStringLiteral("Coupon SPRING10 is not taken off the order total");
        report.bugWindow = BugWindow{QStringLiteral("0:11"), QStringLiteral("0:16")};
        TimestampNote note;
        note.time = QStringLiteral("0:14");
        note.description = QStringLiteral("Console error while the total updates");
        report.relevantTimestamps = {note};
        bug.report = report;
        return bug;
    }

    QTemporaryDir dir;
    LibraryStore store;
    platform::UserDefaults defaults;
    AppSettings settings;
    AppModel model;
    Session session;
};

BugDetailView *makeDetail(Library &library, const BugCapture &bug, const QList<InputEvent> &events)
{
    auto cache = library.model.captureEvents().eventCache();
    cache.insert(bug.id, events);
    library.model.captureEvents().setEventCache(cache);
    BugDetailView::Environment environment;
    environment.makeBackend = [] { return std::make_unique<StillBackend>(); };
    environment.makeReportPane = [](BugDetailController &controller, QWidget *parent) -> QWidget * {
        // The report pane stands here in the Bugs window.
        auto *pane = new QLabel(QStringLiteral("Report of ") + controller.title(), parent);
        pane->setWordWrap(true);
        pane->setAlignment(Qt::AlignCenter);
        pane->setStyleSheet(QStringLiteral("background: #FAFAFC; color: #65636b;"));
        return pane;
    };
    auto *port = new ModelBugsPort(library.model);
    auto *view =
        new BugDetailView(test::detailCollaborators(library.model, *port), bug.id, environment);
    // The view's children go after its controller.
    port->setParent(view);
    view->setFixedSize(1180, 760);
    view->videoPane()->setPoster(checkoutFrame());
    return view;
}

bool renderBugDetail(const QString &folder)
{
    bool ok = true;
    Library library;

    BugCapture typical = library.capture(3, true);
    Annotation circled;
    circled.id = QUuid::createUuid();
    circled.time = 12.6;
    AnnotationShape ring;
    ring.id = QUuid::createUuid();
    ring.kind = ShapeKind::ellipse;
    ring.points = {{0.05, 0.62}, {0.56, 0.76}};
    ring.colorHex = QStringLiteral("FF3B30");
    ring.lineWidth = 5;
    AnnotationShape label = ring;
    label.id = QUuid::createUuid();
    label.kind = ShapeKind::text;
    label.points = {{0.58, 0.64}};
    label.text = QStringLiteral("Total still 63.90");
    label.colorHex = QStringLiteral("FFCC00");
    circled.shapes = {ring, label};
    typical.annotations = {circled};
    BugCapture longCapture = library.capture(4, true);
    longCapture.report->title =
        QStringLiteral("After applying the coupon the basket total, the shipping estimate and the "
                       "tax line all keep their old values until the page is reloaded by hand");
    BugCapture saving = library.capture(5, false);
    saving.status = BugStatus::saving();
    BugCapture missing = library.capture(6, false);
    missing.status = BugStatus::failed(QStringLiteral("The clip could not be exported"));
    BugCapture quiet = library.capture(7, true);
    quiet.report->title = QStringLiteral("The basket empties itself after signing in");
    library.model.library().setWholeBugs({typical, longCapture, saving, missing, quiet});

    {
        std::unique_ptr<BugDetailView> view(makeDetail(library, typical, typicalEvents()));
        view->controller().player().seek(12.7, true);
        ok &= gallery::save(*view, folder, QStringLiteral("bug-detail-typical"));
    }
    {
        std::unique_ptr<BugDetailView> view(makeDetail(library, longCapture, longEvents()));
        view->controller().player().seek(20, true);
        ok &= gallery::save(*view, folder, QStringLiteral("bug-detail-long-events"));
    }
    {
        std::unique_ptr<BugDetailView> view(makeDetail(library, quiet, {}));
        view->eventList()->setWaylandSession(true);
        ok &= gallery::save(*view, folder, QStringLiteral("bug-detail-wayland-no-events"));
    }
    {
        std::unique_ptr<BugDetailView> view(makeDetail(library, saving, {}));
        ok &= gallery::save(*view, folder, QStringLiteral("bug-detail-saving"));
    }
    {
        std::unique_ptr<BugDetailView> view(makeDetail(library, missing, {}));
        ok &= gallery::save(*view, folder, QStringLiteral("bug-detail-no-clip"));
    }
    {
        std::unique_ptr<BugDetailView> view(makeDetail(library, typical, typicalEvents()));
        view->controller().player().seek(8, true);
        view->controller().startAnnotation();
        AnnotationEditor *editor = view->controller().editor();
        editor->setTool(ShapeKind::arrow);
        editor->drag({0.75, 0.35}, {0.45, 0.62});
        editor->endDrag({0.75, 0.35}, {0.45, 0.62});
        editor->setTool(ShapeKind::rectangle);
        editor->setColorHex(QStringLiteral("34C759"));
        editor->drag({0.05, 0.64}, {0.56, 0.74});
        editor->setNote(QStringLiteral("The total should be 57.51"));
        ok &= gallery::save(*view, folder, QStringLiteral("bug-detail-drawing"));
    }
    {
        library.model.setCinemaMode(true);
        std::unique_ptr<BugDetailView> view(makeDetail(library, typical, typicalEvents()));
        view->controller().player().seek(13.2, true);
        ok &= gallery::save(*view, folder, QStringLiteral("bug-detail-cinema"));
        library.model.setCinemaMode(false);
    }
    {
        std::unique_ptr<BugDetailView> view(makeDetail(library, BugCapture{}, {}));
        ok &= gallery::save(*view, folder, QStringLiteral("bug-detail-not-found"));
    }
    // Creating the issue failed: the alert over the detail, for a tracker's
    // refusal and for a capture that went away meanwhile.
    const struct
    {
        const char *name;
        QString message;
    } failures[] = {
        {"bug-detail-issue-failure",
         QStringLiteral("GitHub refused the request (403): the token has no access to "
                        "corner-shop/checkout. Check the repository under Integrations.")},
        {"bug-detail-issue-failure-not-found", QStringLiteral("Bug not found")},
    };
    for (const auto &failure : failures) {
        std::unique_ptr<BugDetailView> view(makeDetail(library, typical, typicalEvents()));
        emit view->controller().issueFailed(view->controller().issueErrorTitle(), failure.message);
        KitAlertDialog *alert = view->issueAlert();
        alert->adjustSize();
        ok &= gallery::save(*alert, folder, QString::fromLatin1(failure.name));
    }
    return ok;
}

const gallery::Page page("bug-detail", renderBugDetail);

} // namespace
