// The translucent floating windows where nothing composites windows: each
// kind then shows opaque, shaped to what it draws, and goes back to
// translucent and unshaped when a compositor comes. Off screen, the
// application's compositor watch watches nothing and is told.

#include "support/ModelFixture.h"
#include "windows/shell/FloatingWindowStandIns.h"

#include "app/library/SavedCaptureState.h"
#include "app/ports/ModelCaptureBarPort.h"
#include "platform/clock/Clock.h"
#include "platform/x11/CompositorWatch.h"
#include "ui/capture/AudioSourceMenu.h"
#include "ui/capture/BarTooltipWindow.h"
#include "ui/capture/CaptureBarWindow.h"
#include "ui/capture/MarkupStripView.h"
#include "ui/capture/RecordingControlBar.h"
#include "ui/kit/CompositorFallback.h"
#include "ui/kit/ToastPresenter.h"
#include "ui/latest/LatestInboxController.h"
#include "ui/latest/LatestInboxView.h"
#include "ui/latest/LatestPanelState.h"
#include "ui/latest/LatestPanelView.h"
#include "ui/latest/SavedCaptureView.h"
#include "ui/latest/SavedMenuPopup.h"
#include "ui/quick/QuickFixTargetMenu.h"

#include <QImage>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tollix;

namespace {

void setCompositing(bool active)
{
    platform::CompositorWatch::shared().setActive(active);
}

// Hands the window of one kind, shown in a typical state, to check; the
// kind's objects live until check returns.
using WithWindow = std::function<void(const std::function<void(QWidget *)> &check)>;

WithWindow picker(ToolWheelStyle style)
{
    return [style](const auto &check) {
        const std::unique_ptr<ToolWheelController> picker = test::openPicker(style);
        check(picker->window());
    };
}

WithWindow reviewBar(AppModel &model, bool expanded)
{
    return [&model, expanded](const auto &check) {
        const auto bar = test::showReviewBar(model, expanded);
        check(bar->window.get());
    };
}

class CompositorFallbackTest : public test::ModelFixture
{
protected:
    ~CompositorFallbackTest() override { setCompositing(true); }
};

} // namespace

TEST_F(CompositorFallbackTest, EveryFloatingWindowIsOpaqueAndShapedToWhatItDrawsWithoutACompositor)
{
    AppModel &app = model();
    const struct
    {
        const char *kind;
        WithWindow withWindow;
    } kinds[] = {
        {"toast",
         [](const auto &check) {
             test::ManualTimers timers;
             ToastPresenter presenter(timers);
             presenter.show(test::savedCaptureToast());
             check(presenter.panel());
         }},
        {"capture bar",
         [this, &app](const auto &check) {
             settings.setHasCompletedOnboarding(true);
             RecordingControlBar::Environment environment;
             environment.screens = [] {
                 return QList<CaptureBarPlacement::Screen>{
                     {{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}};
             };
             environment.pointer = [] { return QPointF(-100, -100); };
             environment.animate = false;
             ModelCaptureBarPort port(app.recording(), app.marking(), app.narration());
             RecordingControlBar bar({settings, app.library(), app.activeRecording(),
                                      app.fixableProblems(), app.markup(), app.narration(), port},
                                     environment);
             bar.state().setIntro(true);
             bar.refresh();
             check(bar.panel());
         }},
        {"capture bar tooltip",
         [](const auto &check) {
             BarTooltipWindow tooltip;
             tooltip.setContent(QStringLiteral("Mark a bug"), QStringLiteral("Ctrl+Shift+B"));
             check(&tooltip);
         }},
        {"audio source menu",
         [](const auto &check) {
             AudioSourceMenu menu({{QStringLiteral("usb"), QStringLiteral("USB Audio Device")},
                                   {QStringLiteral("pci"), QStringLiteral("Built-in Audio")}},
                                  QStringLiteral("pci"));
             check(&menu);
         }},
        {"markup strip",
         [&app](const auto &check) {
             MarkupStripView strip(app.markup());
             check(&strip);
         }},
        {"classic tool wheel", picker(ToolWheelStyle::classic)},
        {"modern tool wheel", picker(ToolWheelStyle::modern)},
        {"tool pie", picker(ToolWheelStyle::pie)},
        {"Latest panel",
         [&app](const auto &check) {
             LatestPanelState state;
             LatestInboxController inbox(app.library(), platform::Clock::system(),
                                         platform::TimerSource::system());
             LatestPanelView window(app.library(), app.activeRecording(), app.settings(), state,
                                    new LatestInboxView(inbox), {});
             window.resize(390, window.fittingHeight());
             check(&window);
         }},
        {"saved capture panel",
         [](const auto &check) {
             SavedCaptureState state;
             state.meta = QStringLiteral("14:05 · 01:32");
             state.setNote(QStringLiteral("Checkout stays disabled"));
             state.setConnectorTop(24);
             SavedCaptureView view(state, {});
             view.resize(view.fittingSize());
             check(&view);
         }},
        {"saved capture menu",
         [](const auto &check) {
             SavedMenuPopup menu({QStringLiteral("Last 30 seconds"), QStringLiteral("All")}, 0, 112,
                                 {}, {});
             check(&menu);
         }},
        {"fix target menu",
         [](const auto &check) {
             auto *menu = new QuickFixTargetMenu({FixTarget::ampOrbs()}, std::nullopt, {}, {});
             std::unique_ptr<QWidget> window(
                 menu->putInWindow(nullptr, Qt::Tool | Qt::FramelessWindowHint));
             window->resize(menu->sizeHint());
             check(window.get());
         }},
        {"review bar, collapsed", reviewBar(app, false)},
        {"review bar, expanded", reviewBar(app, true)},
        {"quick capture window",
         [](const auto &check) {
             test::ManualTimers timers;
             const auto quick = test::showQuickWindow(timers);
             check(quick->panel());
         }},
    };

    for (const auto &k : kinds) {
        SCOPED_TRACE(k.kind);
        setCompositing(true);
        k.withWindow([](QWidget *window) {
            ASSERT_TRUE(window);
            window->show();
            CompositorFallback *fallback = CompositorFallback::of(window);
            ASSERT_TRUE(fallback);

            // Composited: translucent and not shaped.
            EXPECT_FALSE(fallback->isOpaque());
            EXPECT_TRUE(window->testAttribute(Qt::WA_TranslucentBackground));
            EXPECT_TRUE(window->mask().isEmpty());
            const QImage translucent =
                window->grab().toImage().convertToFormat(QImage::Format_ARGB32);

            // The compositor leaves: opaque, shaped to what the window draws.
            setCompositing(false);
            EXPECT_TRUE(fallback->isOpaque());
            const QRegion shape = window->mask();
            ASSERT_FALSE(shape.isEmpty());
            EXPECT_EQ(shape, fallback->shape());
            EXPECT_NE(shape, QRegion(window->rect()));
            const QImage opaque = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            int cutOff = 0;
            int seeThrough = 0;
            for (int y = 0; y < translucent.height(); ++y) {
                for (int x = 0; x < translucent.width(); ++x) {
                    const bool shown = shape.contains(QPoint(x, y));
                    // Nothing the window draws solid falls outside the shape...
                    if (!shown && qAlpha(translucent.pixel(x, y)) >= 235)
                        ++cutOff;
                    // ...and whatever shows, shows opaque.
                    if (shown && qAlpha(opaque.pixel(x, y)) != 255)
                        ++seeThrough;
                }
            }
            EXPECT_EQ(cutOff, 0);
            EXPECT_EQ(seeThrough, 0);

            // At the corners of the shape's bounds the drawn card is rounded
            // off, and the shape with it: a pixel inside the shape whose
            // neighbours are all inside is drawn (nearly) solid, one outside
            // with its neighbours outside is (nearly) clear; only the
            // blended rim between may go either way.
            const QRect bounds = shape.boundingRect();
            const auto inside = [&shape](QPoint at, bool shown) {
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy)
                        if (shape.contains(at + QPoint(dx, dy)) != shown)
                            return false;
                return true;
            };
            for (const QPoint corner :
                 {bounds.topLeft(), bounds.topRight(), bounds.bottomLeft(), bounds.bottomRight()}) {
                const int dx = corner.x() == bounds.left() ? 1 : -1;
                const int dy = corner.y() == bounds.top() ? 1 : -1;
                for (int i = 0; i < 16; ++i) {
                    for (int j = 0; j < 16; ++j) {
                        const QPoint at = corner + QPoint(i * dx, j * dy);
                        const int alpha = qAlpha(translucent.pixel(at));
                        if (inside(at, true)) {
                            EXPECT_GE(alpha, 200) << at.x() << "," << at.y();
                        } else if (inside(at, false)) {
                            EXPECT_LE(alpha, 160) << at.x() << "," << at.y();
                        }
                    }
                }
            }

            // The compositor comes back.
            setCompositing(true);
            EXPECT_FALSE(fallback->isOpaque());
            EXPECT_TRUE(window->mask().isEmpty());
        });
    }
}

TEST(CompositorFallback, TheRegionOfAnOutlineHoldsThePixelsWhoseCentreItHolds)
{
    QPainterPath card;
    card.addRoundedRect(QRectF(10, 10, 100, 40), 10, 10);
    const QRegion region = CompositorFallback::regionOf(card, QSize(120, 60));
    EXPECT_EQ(region.boundingRect(), QRect(10, 10, 100, 40));
    // The corner pixels are off; a pixel in from each corner along the
    // radius' diagonal is on.
    for (const QPoint corner : {QPoint(10, 10), QPoint(109, 10), QPoint(10, 49), QPoint(109, 49)}) {
        EXPECT_FALSE(region.contains(corner)) << corner.x() << "," << corner.y();
        const QPoint inward(corner.x() == 10 ? 14 : 105, corner.y() == 10 ? 14 : 45);
        EXPECT_TRUE(region.contains(inward)) << inward.x() << "," << inward.y();
    }
    EXPECT_TRUE(region.contains(QRect(20, 10, 80, 40)));
    EXPECT_TRUE(region.contains(QRect(10, 20, 100, 20)));
    // Nothing, or no room: no region.
    EXPECT_TRUE(CompositorFallback::regionOf(QPainterPath(), QSize(120, 60)).isEmpty());
    EXPECT_TRUE(CompositorFallback::regionOf(card, QSize()).isEmpty());
}
