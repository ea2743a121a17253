#include "ui/detail/BugDetailView.h"
#include "app/library/CaptureEventsController.h"
#include "app/library/CaptureLibrary.h"
#include "app/ports/ModelBugsPort.h"
#include "ports/BugsWindowCollaborators.h"
#include "ports/PlayerFakeBackend.h"
#include "support/ModelFixture.h"
#include "support/WaitFor.h"
#include "ui/detail/AnnotationCanvas.h"
#include "ui/detail/AnnotationToolbar.h"
#include "ui/detail/EventListView.h"
#include "ui/detail/TimelineStrip.h"
#include "ui/detail/TransportBar.h"
#include "ui/detail/VideoPane.h"
#include "ui/kit/KitAlertDialog.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/KitFont.h"
#include "windows/shell/PixelContrast.h"
#include "windows/shell/PlainControls.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tollix;
using test::FakeMediaBackend;

namespace {

void sendMouse(QWidget *widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Presses at from, moves to each point and releases at the last.
void drag(QWidget *widget, QPointF from, const QList<QPointF> &path)
{
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (const QPointF &point : path)
        sendMouse(widget, QEvent::MouseMove, point, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, path.isEmpty() ? from : path.last(),
              Qt::NoButton);
}

class BugDetailViewTest : public test::ModelFixture
{
protected:
    BugCapture storedCapture(bool withClip)
    {
        session = writeSession(QStringLiteral("Checkout run"), clock.now());
        model().library().setSessions({session});
        BugCapture capture = writeCapture(session, 3, BugStatus::analyzed(), withClip);
        model().library().setWholeBugs({capture});
        return capture;
    }

    std::unique_ptr<BugDetailView> makeView(const QUuid &id)
    {
        BugDetailView::Environment environment;
        environment.makeBackend = [this] {
            auto fake = std::make_unique<FakeMediaBackend>();
            backend = fake.get();
            return fake;
        };
        environment.clock = &clock;
        environment.hooks.showIssueSettings = [this](ProjectSection section) {
            settingsShown.append(section);
        };
        if (!port)
            port = std::make_unique<ModelBugsPort>(model());
        auto view = std::make_unique<BugDetailView>(test::detailCollaborators(model(), *port), id,
                                                    environment);
        view->resize(1100, 720);
        view->show();
        return view;
    }

    Session session;
    QList<ProjectSection> settingsShown;
    FakeMediaBackend *backend = nullptr;
    std::unique_ptr<ModelBugsPort> port;
};

TEST_F(BugDetailViewTest, ShowsWhatTheCaptureHas)
{
    const BugCapture withClip = storedCapture(true);
    auto view = makeView(withClip.id);
    EXPECT_EQ(view->shownState(), "playable");
    EXPECT_EQ(view->shownTitle(), "Item #3");

    BugCapture missing = storedCapture(false);
    missing.status = BugStatus::failed(QStringLiteral("export failed"));
    model().library().updateBug(missing);
    EXPECT_EQ(makeView(missing.id)->shownState(), "noRecording");
    EXPECT_EQ(makeView(QUuid::createUuid())->shownState(), "notFound");
}

TEST_F(BugDetailViewTest, AFailedIssueIsToldInTheKitsAlertWithAWayToTheIntegrations)
{
    const BugCapture capture = storedCapture(true);
    auto view = makeView(capture.id);
    const QString refusal = QStringLiteral("GitHub refused the request: <b>403</b>");
    for (const bool openSettings : {false, true}) {
        SCOPED_TRACE(openSettings);
        model().setSettingsTab(SettingsTab::recording);
        emit view->controller().issueFailed(QStringLiteral("Could not create the issue"), refusal);
        KitAlertDialog *alert = view->issueAlert();
        ASSERT_TRUE(alert);
        ASSERT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->text(), QStringLiteral("Could not create the issue"));
        // What the tracker said stays plain text.
        EXPECT_EQ(alert->informativeText(), refusal);
        for (const QLabel *label : alert->findChildren<QLabel *>())
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(test::plainControls(view.get()), QStringList());
        const QList<KitButton *> buttons = alert->buttons();
        ASSERT_EQ(buttons.size(), 2);
        // Named as the settings window names the section it opens.
        EXPECT_EQ(buttons.at(0)->text(), QStringLiteral("Open Issues Settings"));
        EXPECT_EQ(buttons.at(1)->text(), QStringLiteral("OK"));
        QTest::mouseClick(buttons.at(openSettings ? 0 : 1), Qt::LeftButton);
        EXPECT_FALSE(alert->isVisible());
        EXPECT_EQ(model().settingsTab(),
                  openSettings ? SettingsTab::integrations : SettingsTab::recording);
        EXPECT_EQ(settingsShown, openSettings ? QList<ProjectSection>{ProjectSection::issues}
                                              : QList<ProjectSection>{});
        if (openSettings) {
            EXPECT_EQ(sectionTitle(settingsShown.first()), QStringLiteral("Issues"));
        }
        ASSERT_TRUE(test::waitFor([&] { return !view->issueAlert(); }));
    }
}

TEST_F(BugDetailViewTest, ARectangleDrawnOnThePausedFrameIsStored)
{
    const BugCapture capture = storedCapture(true);
    auto view = makeView(capture.id);
    backend->becomeReady(30, QSize(1920, 1080));
    view->controller().player().seek(7.5, true);
    view->controller().player().play();

    view->transport()->drawButton()->click();
    EXPECT_FALSE(view->controller().player().isPlaying());
    ASSERT_TRUE(view->annotationToolbar());
    EXPECT_FALSE(view->transport()->isVisible()) << "the toolbar stands in the transport's place";
    EXPECT_FALSE(view->annotationToolbar()->saveButton()->isEnabled());
    EXPECT_FALSE(view->annotationToolbar()->undoButton()->isEnabled());

    AnnotationCanvas *canvas = view->videoPane()->canvas();
    ASSERT_TRUE(canvas);
    const QSizeF size = canvas->size();
    drag(canvas, {size.width() * 0.2, size.height() * 0.3},
         {{size.width() * 0.4, size.height() * 0.5}, {size.width() * 0.6, size.height() * 0.7}});
    EXPECT_TRUE(view->annotationToolbar()->saveButton()->isEnabled());
    view->annotationToolbar()->noteField()->setText(QString());
    QTest::keyClicks(view->annotationToolbar()->noteField(), QStringLiteral("Total is wrong"));
    view->annotationToolbar()->saveButton()->click();

    EXPECT_FALSE(view->videoPane()->canvas());
    const auto stored = readCapture(capture, session);
    ASSERT_EQ(stored->annotations.size(), 1);
    const Annotation &annotation = stored->annotations[0];
    EXPECT_EQ(annotation.time, 7.5);
    EXPECT_EQ(annotation.note, "Total is wrong");
    ASSERT_EQ(annotation.shapes.size(), 1);
    EXPECT_EQ(annotation.shapes[0].kind, ShapeKind::rectangle);
    EXPECT_NEAR(annotation.shapes[0].points[0].x, 0.2, 0.01);
    EXPECT_NEAR(annotation.shapes[0].points[1].y, 0.7, 0.01);
}

TEST_F(BugDetailViewTest, TheTextToolPlacesItsFieldInsideTheFrame)
{
    EXPECT_EQ(AnnotationCanvas::labelFieldPosition({0.95, 0.95}, {1000, 500}), QPointF(790, 470));
    EXPECT_EQ(AnnotationCanvas::labelFieldPosition({0.1, 0.2}, {1000, 500}), QPointF(100, 100));
    EXPECT_EQ(AnnotationCanvas::normalised({1200, -5}, {1000, 500}), (NPoint{1, 0}));

    const BugCapture capture = storedCapture(true);
    auto view = makeView(capture.id);
    view->controller().startAnnotation();
    view->annotationToolbar()->toolButton(ShapeKind::text)->click();
    AnnotationCanvas *canvas = view->videoPane()->canvas();
    drag(canvas, {50, 40}, {});
    ASSERT_TRUE(canvas->labelField()->isVisible());
    QTest::keyClicks(canvas->labelField(), QStringLiteral("Here"));
    QTest::keyClick(canvas->labelField(), Qt::Key_Return);
    const auto &shapes = view->controller().editor()->shapes();
    ASSERT_EQ(shapes.size(), 1);
    EXPECT_EQ(shapes[0].text, "Here");
    EXPECT_FALSE(canvas->labelField()->isVisible());

    // Escape in the field drops the label but leaves the drawing open.
    drag(canvas, {80, 60}, {});
    QTest::keyClicks(canvas->labelField(), QStringLiteral("Gone"));
    QTest::keyClick(canvas->labelField(), Qt::Key_Escape);
    EXPECT_TRUE(view->controller().editor());
    EXPECT_EQ(view->controller().editor()->shapes().size(), 1);
    EXPECT_FALSE(canvas->labelField()->isVisible());
}

TEST_F(BugDetailViewTest, TheTimelineScrubsAndDrawsItsStaticPictureOnce)
{
    struct Calls
    {
        QStringList order;
        QList<double> times;
    } calls;
    TimelineStrip::Callbacks callbacks;
    callbacks.scrubBegin = [&] { calls.order.append("begin"); };
    callbacks.scrub = [&](double t) {
        calls.order.append("scrub");
        calls.times.append(t);
    };
    callbacks.scrubEnd = [&] { calls.order.append("end"); };
    TimelineStrip strip(callbacks);
    strip.resize(600, strip.sizeHint().height());
    TimelineLayout content;
    content.duration = 60;
    for (double t : {1.0, 2.0, 3.0}) {
        InputEvent event;
        event.time = t;
        content.events.append(event);
    }
    strip.setContent(content);

    drag(&strip, {150, 30}, {});
    EXPECT_EQ(calls.order, (QStringList{"begin", "scrub", "end"}));
    EXPECT_EQ(calls.times, QList{15.0});
    EXPECT_FALSE(strip.hoverTime());

    (void)strip.grab();
    const int painted = strip.staticPaintCount();
    strip.setCurrentTime(20);
    content.events[1].time = 2.5; // same count and ends: not drawn again
    strip.setContent(content);
    (void)strip.grab();
    EXPECT_EQ(strip.staticPaintCount(), painted);
    content.events.removeLast();
    strip.setContent(content);
    (void)strip.grab();
    EXPECT_EQ(strip.staticPaintCount(), painted + 1);
}

TEST_F(BugDetailViewTest, ThePlayheadStandsOutFromTheStripOnLightAndCinemaSurfaces)
{
    const struct
    {
        const char *label;
        QColor window;
        QColor text;
    } surfaces[] = {{"the window", QColor(0xF5, 0xF5, 0xF7), QColor(0x1D, 0x1D, 0x1F)},
                    {"cinema mode", Qt::black, QColor(0xF2, 0xF2, 0xF7)}};
    for (const auto &surface : surfaces) {
        QWidget host;
        QPalette shade;
        shade.setColor(QPalette::Window, surface.window);
        shade.setColor(QPalette::WindowText, surface.text);
        host.setPalette(shade);
        host.setAutoFillBackground(true);
        TimelineStrip strip({}, &host);
        strip.resize(600, strip.sizeHint().height());
        host.resize(strip.size());
        TimelineLayout content;
        content.duration = 60;
        strip.setContent(content);
        strip.setCurrentTime(30);
        const QImage picture = host.grab().toImage();
        const int middle = int(TimelineLayout::headroom + TimelineLayout::trackHeight / 2);
        const QColor track = picture.pixelColor(500, middle);
        const double playhead =
            test::strongestContrast(picture, track, QRect(295, middle - 2, 10, 5));
        EXPECT_GE(playhead, 3.0) << surface.label;
    }
}

TEST_F(BugDetailViewTest, AClickOnAnEventPausesJustBeforeIt)
{
    BugCapture capture = storedCapture(true);
    QList<InputEvent> events;
    for (double t : {1.0, 12.34, 20.0}) {
        InputEvent event;
        event.time = t;
        event.kind = InputEventKind::keyPress;
        // Constructed in place: GCC 12 with the sanitizers warns, wrongly,
        // that assigning into the empty optional reads it uninitialised.
        event.text.emplace(QStringLiteral("K"));
        events.append(event);
    }
    auto cache = model().captureEvents().eventCache();
    cache.insert(capture.id, events);
    model().captureEvents().setEventCache(cache);
    auto view = makeView(capture.id);
    backend->becomeReady(30);
    view->controller().player().play();

    QListView &list = view->eventList()->list();
    ASSERT_EQ(list.model()->rowCount(), 3);
    const QRect row = list.visualRect(list.model()->index(1, 0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_FALSE(view->controller().player().isPlaying());
    EXPECT_DOUBLE_EQ(view->controller().player().currentTime(), 12.14);
    EXPECT_TRUE(backend->seeks.last().exact);

    view->eventList()->refresh();
    EXPECT_EQ(view->eventList()->model().activeRow(), 1) << "12.14 + 0.2 reaches the event";
}

TEST_F(BugDetailViewTest, AnEmptyEventListSaysWhatItsSessionRecords)
{
    const BugCapture capture = storedCapture(true);
    auto view = makeView(capture.id);
    ASSERT_TRUE(view->eventList()->showsEmptyState());
    const struct
    {
        bool wayland;
        const char *says;
    } cases[] = {
        {false, "Clicks and keys are logged for future captures when the X display offers "
                "XInput 2."},
        {true, "In a Wayland session Tollix records focus changes, its own windows' input, "
               "spoken notes and the browser's log, not other applications' clicks and keys."},
    };
    for (const auto &c : cases) {
        view->eventList()->setWaylandSession(c.wayland);
        EXPECT_EQ(view->eventList()->emptyDescription(), c.says);
    }
}

TEST_F(BugDetailViewTest, EscapeClosesTheDrawingBeforeAnythingElse)
{
    const BugCapture capture = storedCapture(true);
    auto view = makeView(capture.id);
    model().setCinemaMode(true);
    view->controller().startAnnotation();
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_FALSE(view->controller().editor());
    EXPECT_TRUE(model().cinemaMode());
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_FALSE(model().cinemaMode());
}

TEST_F(BugDetailViewTest, TheTransportAndTheDrawingBarAreTheKitsOnTheBarTheyShowOn)
{
    const BugCapture capture = storedCapture(true);
    auto view = makeView(capture.id);
    backend->becomeReady(30, QSize(1920, 1080));
    struct Case
    {
        const char *name;
        std::function<void()> enter;
        // The transport's surface while it shows.
        KitButton::Surface surface;
    };
    const QList<Case> cases = {
        {"in the window", [] {}, KitButton::Surface::light},
        {"in cinema mode", [&] { model().setCinemaMode(true); }, KitButton::Surface::dark},
        {"back from cinema mode", [&] { model().setCinemaMode(false); }, KitButton::Surface::light},
        {"drawing", [&] { view->controller().startAnnotation(); }, KitButton::Surface::light},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.enter();
        // A bar added to the shown view shows once the posted show is handled.
        QCoreApplication::processEvents();
        EXPECT_EQ(test::plainControls(view.get()), QStringList());
        for (const KitButton *button : view->transport()->findChildren<KitButton *>())
            EXPECT_EQ(button->surface(), c.surface) << button->toolTip().toStdString();
    }
    ASSERT_TRUE(view->annotationToolbar());
    EXPECT_TRUE(view->annotationToolbar()->isVisible());
}

TEST_F(BugDetailViewTest, InCinemaModeEveryTransportSymbolIsLightOnTheBlackBar)
{
    const BugCapture capture = storedCapture(true);
    auto view = makeView(capture.id);
    model().setCinemaMode(true);
    const QList<KitButton *> buttons = view->transport()->findChildren<KitButton *>();
    ASSERT_FALSE(buttons.isEmpty());
    for (KitButton *button : buttons) {
        if (!button->isVisible())
            continue;
        const QImage symbol = button->grab().toImage();
        EXPECT_GE(test::strongestContrast(symbol, Qt::black), 3.0)
            << button->toolTip().toStdString() << " " << button->text().toStdString();
    }
}

TEST_F(BugDetailViewTest, TheTimeReadsInTheKitsFaceWithEvenDigitsOnEitherBar)
{
    const BugCapture capture = storedCapture(true);
    auto view = makeView(capture.id);
    const PlayerTimeLabel *time = view->transport()->timeLabel();
    ASSERT_NE(time, nullptr);
    EXPECT_FALSE(QFontInfo(time->font()).fixedPitch()) << time->font().family().toStdString();
    EXPECT_TRUE(KitFont::hasTabularDigits(time->font())) << time->font().family().toStdString();
    EXPECT_GE(QFontInfo(time->font()).pixelSize(), KitFont::smallestText);
    struct Case
    {
        const char *name;
        bool cinema;
        // What the bar shows the time on.
        QColor bar;
    };
    for (const Case &c : {Case{"in the window", false, QColor(0xEF, 0xEF, 0xEF)},
                          Case{"in cinema mode", true, QColor(Qt::black)}}) {
        SCOPED_TRACE(c.name);
        model().setCinemaMode(c.cinema);
        const QColor ink = time->ink();
        const float a = ink.alphaF();
        const QColor shown = QColor::fromRgbF(ink.redF() * a + c.bar.redF() * (1 - a),
                                              ink.greenF() * a + c.bar.greenF() * (1 - a),
                                              ink.blueF() * a + c.bar.blueF() * (1 - a));
        EXPECT_GE(test::contrastRatio(shown, c.bar), 4.5) << shown.name().toStdString();
    }
}

TEST_F(BugDetailViewTest, TheTransportKeepsTheWholeTimeAndUncutButtonsAtEveryWidth)
{
    const BugCapture capture = storedCapture(true);
    auto view = makeView(capture.id);
    struct Case
    {
        int width;
        bool titled;
    };
    // 362: the player column of the Bugs window at its default 1320 px.
    for (const Case c : {Case{1100, true}, Case{362, false}}) {
        SCOPED_TRACE(c.width);
        view->resize(c.width, 720);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        TransportBar *bar = view->transport();
        const QLabel *time = bar->findChild<QLabel *>();
        ASSERT_NE(time, nullptr);
        EXPECT_TRUE(time->text().contains(" / ")) << time->text().toStdString();
        EXPECT_GE(time->width(), time->fontMetrics().horizontalAdvance(time->text()));
        EXPECT_LE(time->geometry().right(), bar->width());
        for (const KitButton *button : bar->findChildren<KitButton *>()) {
            if (!button->isVisible())
                continue;
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        }
        EXPECT_EQ(bar->jumpButton()->isTextVisible(), c.titled);
    }
}

} // namespace
