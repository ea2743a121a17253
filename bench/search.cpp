// The Bugs window's search palette over libraries of 10,000, 25,000 and
// 50,000 captures: a query typed key by key into the real palette, and for
// each key the time until its results are shown, with the time the main
// thread spent on it. Median, 90th percentile and worst per size.
//
//   bench_search [captures...]

#include "support/BenchModel.h"
#include "support/BenchStores.h"

#include "app/AppModel.h"
#include "app/library/BugListController.h"
#include "app/library/CaptureLibrary.h"
#include "app/ports/ModelBugsPort.h"
#include "ui/bugs/LibrarySearchIndex.h"
#include "ui/bugs/SearchOverlay.h"
#include "ui/bugs/SearchPaletteView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace tollix;

namespace {

const char *const query = "checkout button grey";

// Notes as testers write them: a place, a thing on it and what went wrong,
// so that a query narrows the library key by key.
QString noteFor(quint32 n)
{
    static const QStringList places = {"Checkout",  "Login",    "Cart",   "Search",  "Profile",
                                       "Settings",  "Payment",  "Signup", "Orders",  "Dashboard",
                                       "Café menu", "Über uns", "Inbox",  "Reports", "Export"};
    static const QStringList things = {"button",  "banner", "field",  "dropdown", "tooltip",
                                       "modal",   "icon",   "header", "footer",   "table",
                                       "spinner", "link",   "avatar", "toggle",   "chart"};
    static const QStringList faults = {"stays grey",     "is cut off",       "flickers on hover",
                                       "shows twice",    "does not load",    "overlaps the logo",
                                       "greyed out",     "wrong colour",     "jumps on scroll",
                                       "ignores clicks", "misaligned",       "shows a 500 error",
                                       "too slow",       "blank in Firefox", "résumé text broken"};
    // A cheap mix, so neighbours differ.
    n = n * 2654435761u;
    return places[(n >> 3) % places.size()] + u' ' + things[(n >> 9) % things.size()] + u' ' +
           faults[(n >> 15) % faults.size()] + QStringLiteral(" (#%1)").arg(n % 997);
}

// The common library with notes that a query narrows, and no clips.
void fill(AppModel &model, int captureCount)
{
    bench::ModelShape shape;
    shape.captures = captureCount;
    int made = 0;
    shape.finish = [&made](BugCapture &capture, const Session &, int inSession) {
        capture.status = inSession % 3 == 0   ? BugStatus::savedForLater()
                         : inSession % 3 == 1 ? BugStatus::queued()
                                              : BugStatus::analyzed();
        capture.comment = noteFor(quint32(made++));
        capture.clip.reset();
    };
    bench::fillModel(model, shape);
}

struct Figures
{
    double median = 0;
    double p90 = 0;
    double worst = 0;
};

Figures figuresOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const auto at = [&times](double fraction) {
        return times[std::min(times.size() - 1, size_t(fraction * double(times.size())))];
    };
    return {at(0.5), at(0.9), times.back()};
}

// Whether the results for what the field holds have been shown.
bool shown(const SearchPaletteView &view)
{
    return !view.model().isSearching();
}

struct Keystrokes
{
    std::vector<double> toResults;
    std::vector<double> mainThread;
};

// The processor time the calling thread has used, in milliseconds: what it
// spent working, not waiting.
double threadBusyMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Types the query into the field one key at a time. A key's time runs from
// its press to its results on screen; the main thread's time is what it
// spent handling the key, the results and the paint, not its waits.
Keystrokes type(SearchPaletteView &view)
{
    Keystrokes times;
    QElapsedTimer timer;
    for (const char *key = query; *key; ++key) {
        const QString text = QString::fromLatin1(key, 1);
        const int code = text == u" " ? Qt::Key_Space : Qt::Key_A + (*key - 'a');
        timer.start();
        const double busyBefore = threadBusyMs();
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(view.field(), &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QApplication::sendEvent(view.field(), &release);
        // Sleeps until the worker's answer arrives.
        while (!shown(view))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The rows' paint.
        QCoreApplication::processEvents();
        times.toResults.push_back(timer.nsecsElapsed() / 1e6);
        times.mainThread.push_back(threadBusyMs() - busyBefore);
    }
    return times;
}

void measure(int captureCount)
{
    bench::BenchStores stores;
    AppModel model(stores.settings, stores.store, AppModel::Services{});
    fill(model, captureCount);
    ModelBugsPort port(model);

    // The running application has its fonts loaded long before the search
    // opens; load them here too, outside the measurement.
    {
        QLabel warmUp(QStringLiteral("Tollix"));
        warmUp.grab();
    }
    QWidget window;
    window.resize(900, 700);
    QElapsedTimer made;
    made.start();
    double busyBefore = threadBusyMs();
    SearchOverlay overlay(model.library(), model.bugList(), port, {}, &window);
    window.show();
    const double makingOnMain = threadBusyMs() - busyBefore;
    // The window keeps its index from when it is made: a user opens the
    // palette a moment later at the earliest.
    while (!overlay.searchIndex().isCurrent())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("  index built in the background %.0f ms after the window was made (main "
                "thread %.1f ms)\n",
                made.nsecsElapsed() / 1e6, makingOnMain);

    // Three rounds, each in a freshly opened palette, as a user searches
    // again, the last straight after a capture changed. The first key of a
    // round comes straight after the palette opened: it is reported apart,
    // and the last round's, which may wait for the index to take in the
    // change, on a line of its own.
    Keystrokes all;
    Keystrokes first;
    const double residentClosed = bench::residentMegabytes();
    double residentOpen = 0;
    QElapsedTimer opening;
    double slowestOpen = 0;
    double changeOnMain = 0;
    for (int round = 0; round < 3; ++round) {
        if (round == 2) {
            BugCapture changed = model.library().bugs().at(captureCount / 2).whole();
            changed.comment = QStringLiteral("Checkout button grey after the update");
            busyBefore = threadBusyMs();
            model.library().storeBugInPlace(changed);
            changeOnMain = threadBusyMs() - busyBefore;
        }
        opening.start();
        overlay.open();
        QCoreApplication::processEvents();
        slowestOpen = std::max(slowestOpen, opening.nsecsElapsed() / 1e6);
        SearchPaletteView &view = *overlay.palette();
        view.field()->setFocus();
        const Keystrokes keys = type(view);
        if (round < 2) {
            first.toResults.push_back(keys.toResults.front());
            first.mainThread.push_back(keys.mainThread.front());
        }
        all.toResults.insert(all.toResults.end(), keys.toResults.begin() + 1, keys.toResults.end());
        all.mainThread.insert(all.mainThread.end(), keys.mainThread.begin() + 1,
                              keys.mainThread.end());
        residentOpen = std::max(residentOpen, bench::residentMegabytes());
        if (round == 0 || round == 2)
            std::printf("  \"%s\" finds %lld results%s\n", query,
                        qlonglong(view.model().results().size()),
                        round == 2 ? " after a capture changed" : "");
        if (round == 2)
            std::printf("  after a capture changed: first key to results %.2f ms, main thread "
                        "%.2f ms; the change itself took the main thread %.2f ms\n",
                        keys.toResults.front(), keys.mainThread.front(), changeOnMain);
        overlay.close();
        QCoreApplication::processEvents();
    }
    const Figures latency = figuresOf(all.toResults);
    const Figures onMain = figuresOf(all.mainThread);
    std::printf("%d captures, %zu keys: key to results shown median %.2f ms, p90 %.2f ms, "
                "worst %.2f ms (goal under 16 ms)\n",
                captureCount, all.toResults.size(), latency.median, latency.p90, latency.worst);
    std::printf("  main thread per key: median %.2f ms, p90 %.2f ms, worst %.2f ms "
                "(goal under 16 ms)\n",
                onMain.median, onMain.p90, onMain.worst);
    const Figures firstLatency = figuresOf(first.toResults);
    const Figures firstOnMain = figuresOf(first.mainThread);
    std::printf("  first key after opening: to results worst %.2f ms, main thread worst %.2f ms; "
                "opening the palette: slowest %.1f ms\n",
                firstLatency.worst, firstOnMain.worst, slowestOpen);
    std::printf("  resident memory: %.0f MB before the palette opened, %.0f MB with it open\n",
                residentClosed, residentOpen);
    std::fflush(stdout);
}

// The machine's load over the last minute: timings only compare at a
// like load.
QByteArray loadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    if (!load.open(QIODevice::ReadOnly))
        return "unknown";
    return load.readAll().split(' ').first();
}

} // namespace

int main(int argc, char **argv)
{
    bench::drawOffScreenUnlessAsked();
    QApplication app(argc, argv);
    std::printf("load average: %s\n", loadAverage().constData());
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = {10000, 25000, 50000};
    for (const int size : sizes)
        measure(size);
    return 0;
}
