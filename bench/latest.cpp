// The Latest panel over a library of 10,000 captures: the time from
// building the panel to its first paint, and one j/k step (the key and the
// repaint it causes) on the way down the list and back.
//
//   bench_latest

#include "app/AppModel.h"
#include "platform/clock/Clock.h"
#include "platform/clock/TimerSource.h"
#include "ui/latest/LatestInboxController.h"
#include "ui/latest/LatestInboxView.h"
#include "ui/latest/LatestPanelState.h"
#include "ui/latest/LatestPanelView.h"

#include "support/BenchModel.h"
#include "support/BenchStores.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>

#include <cstdio>

using namespace tollix;

int main(int argc, char **argv)
{
    bench::drawOffScreenUnlessAsked();
    QApplication app(argc, argv);
    bench::BenchStores stores;
    AppSettings &settings = stores.settings;
    LibraryStore &store = stores.store;
    AppModel model(settings, store, AppModel::Services{});
    bench::fillModel(model);

    // The running application has its fonts loaded long before the panel
    // opens; load them here too, outside the measurement.
    {
        QLabel warmUp(QStringLiteral("Tollix"));
        warmUp.grab();
    }

    QElapsedTimer timer;
    timer.start();
    LatestPanelState state;
    LatestInboxController inbox(model.library(), platform::Clock::system(),
                                platform::TimerSource::system());
    auto *inboxWidget = new LatestInboxView(inbox);
    LatestPanelView window(model.library(), model.activeRecording(), settings, state, inboxWidget,
                           {});
    inbox.toggle(CaptureGroup::inProgress);
    inbox.resetFocus();
    window.resize(390, window.fittingHeight());
    const QPixmap first = window.grab();
    const double open = timer.nsecsElapsed() / 1e6;
    std::printf("open over %d captures, to the first paint: %.1f ms (goal under 100 ms)\n",
                bench::sessionCount * bench::capturesPerSession, open);

    // Down a hundred rows, then back up. Going down, every step focuses a
    // row never drawn focused and scrolls a new row into view; going up
    // finds those rows drawn already.
    constexpr int steps = 100;
    const auto walk = [&](const QString &text) {
        timer.restart();
        for (int i = 0; i < steps; ++i) {
            InboxKey key;
            key.text = text;
            inbox.handleKey(key);
            inboxWidget->grab();
        }
        return timer.nsecsElapsed() / 1e6 / steps;
    };
    const double down = walk(QStringLiteral("j"));
    const double up = walk(QStringLiteral("k"));
    std::printf("one j/k step with its repaint: %.2f ms down, %.2f ms back up (goal under 8 ms)\n",
                down, up);
    return first.isNull() ? 1 : 0;
}
