// The whole application's model with the browser bridge attached to a real
// headless Chromium, while hostile pages send it far more than a person's
// page would: how long the main thread takes to run a call queued to it
// (asked every 20 ms from another thread), and how much the resident memory
// grows, page by page.
// Run: build/bench/bench_browser_pages
// Goal: every queued call answered within 100 ms.

#include "app/AppModel.h"
#include "app/browser/BrowserCaptureController.h"
#include "app/browser/SystemBrowserBridge.h"
#include "support/BenchStores.h"
#include "support/DevToolsPageClient.h"
#include "support/FakeHttpServer.h"
#include "support/HeadlessChromium.h"
#include "support/HostilePages.h"
#include "support/MainThreadProbe.h"
#include "support/ResidentMemory.h"
#include "support/RingInput.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>

using namespace tollix;
using namespace tollix::test;

namespace {

constexpr std::chrono::milliseconds browserLimit{60'000};

bool clickCaptureInstalled(DevToolsPageClient &tab)
{
    return waitFor(
        [&] {
            return tab.evaluate("document.readyState === 'complete' && "
                                "window.__tollixClickInstalled === true") == QJsonValue(true);
        },
        browserLimit);
}

double milliseconds(std::chrono::microseconds span)
{
    return span.count() / 1000.0;
}

// The answer time at fraction q of the sorted times.
std::chrono::microseconds quantile(const QList<std::chrono::microseconds> &sorted, double q)
{
    return sorted[std::min(sorted.size() - 1, qsizetype(q * sorted.size()))];
}

} // namespace

int main(int argc, char **argv)
{
    bench::drawOffScreenUnlessAsked();
    QApplication app(argc, argv);
    bench::BenchStores stores;
    AppSettings &settings = stores.settings;
    LibraryStore &store = stores.store;

    FakeHttpServer site;
    routeHostilePages(site);
    HeadlessChromium browser;
    if (const auto started = browser.start(); !started) {
        std::fprintf(stderr, "bench_browser_pages: %s\n", started.message());
        return 2;
    }
    settings.setBrowserDebuggingPort(browser.port());
    SystemBrowserBridge bridge;
    RingInput input;
    AppModel::Services services;
    services.browser = &bridge;
    services.input = &input;
    AppModel model(settings, store, services);
    BrowserCaptureController &capture = model.browserCapture();
    capture.startRecording(CaptureSource{DisplayItem{}});
    if (!waitFor([&] { return capture.browserConnected(); }, browserLimit)) {
        std::fprintf(stderr, "bench_browser_pages: the bridge did not attach to the browser\n");
        return 1;
    }
    const QString tabId = browser.pages().first().toObject().value("id").toString();
    DevToolsPageClient tab(*browser.debuggerUrl(tabId));

    std::printf("%-26s %8s %9s %9s %9s %10s %8s\n", "page", "answers", "median ms", "p99 ms",
                "max ms", "late>100ms", "RSS +MiB");
    int exitCode = 0;
    for (const HostilePage &page : hostilePages()) {
        tab.call("Page.navigate", {{"url", site.baseUrl().toString() + "/plain.html"}});
        if (!clickCaptureInstalled(tab)) {
            std::fprintf(stderr, "bench_browser_pages: the blank page did not load\n");
            return 1;
        }
        input.ring.clear();
        const qint64 before = residentKiB();
        qint64 peak = before;
        MainThreadProbe probe(std::chrono::seconds(10));
        tab.evaluate(page.script + "; true");
        const bool done = waitFor(
            [&] {
                peak = std::max(peak, residentKiB());
                return tab.evaluate("window.hostileDone === true") == QJsonValue(true);
            },
            browserLimit);
        probe.stop();
        QList<std::chrono::microseconds> times = probe.answerTimes();
        if (!done || times.isEmpty()) {
            std::fprintf(stderr, "bench_browser_pages: %s did not finish\n", page.label);
            exitCode = 1;
            continue;
        }
        std::sort(times.begin(), times.end());
        const auto late = std::count_if(times.begin(), times.end(),
                                        [](auto t) { return t > std::chrono::milliseconds(100); });
        std::printf("%-26s %8d %9.2f %9.2f %9.2f %10lld %8.1f\n", page.label, probe.answered(),
                    milliseconds(quantile(times, 0.5)), milliseconds(quantile(times, 0.99)),
                    milliseconds(times.last()), static_cast<long long>(late + probe.unanswered()),
                    (peak - before) / 1024.0);
    }
    capture.stopRecording();
    return exitCode;
}
