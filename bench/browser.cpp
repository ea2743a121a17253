// The browser bridge against a real headless Chromium: how many console
// events a second it takes from a page that logs in a tight loop, and how
// much CPU it uses while the browser sits idle (the 4-second page listing is
// its only work then).
// Run: build/bench/bench_browser [idle seconds]
// Goal: well over 5,000 events a second; under 0.05 CPU seconds over 20 idle
// seconds on the bridge's thread.

#include "browser/CDPBridge.h"
#include "support/DevToolsPageClient.h"
#include "support/HeadlessChromium.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>

using namespace tollix;
using namespace tollix::test;

namespace {

constexpr int linesPerRound = 20'000;
constexpr int rounds = 3;
constexpr std::chrono::milliseconds browserLimit{60'000};

// Seconds the scheduler ran this process's thread of that name.
std::optional<double> threadSeconds(const QString &name)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(id + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || QString::fromUtf8(comm.readAll().trimmed()) != name)
            continue;
        QFile schedstat(tasks.filePath(id + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            return schedstat.readAll().split(' ').first().toDouble() / 1e9;
    }
    return std::nullopt;
}

// Runs the event loop for a while, without a condition to end it sooner.
void idle(std::chrono::milliseconds span)
{
    bool over = false;
    QTimer::singleShot(span, [&] { over = true; });
    waitFor([&] { return over; }, span + std::chrono::seconds(5));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int idleSeconds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;

    HeadlessChromium browser;
    if (const auto started = browser.start(); !started) {
        std::fprintf(stderr, "bench_browser: %s\n", started.message());
        return 2;
    }
    std::atomic<int> events{0};
    std::atomic<int> connections{0};
    CDPBridge::Options options;
    options.port = browser.port();
    CDPBridge bridge(options);
    bridge.setHooks({
        .onEvent = [&](const InputEvent &) { ++events; },
        .onConnectionChanged = [&](int count) { connections = count; },
        .onResponseBody = {},
        .onDomClick = {},
        .recordedTitle = {},
        .excludedSites = {},
    });
    bridge.start();
    if (!waitFor([&] { return connections == 1; }, browserLimit)) {
        std::fprintf(stderr, "bench_browser: the bridge did not attach to the browser\n");
        return 1;
    }
    const QString tabId = browser.pages().first().toObject().value("id").toString();
    DevToolsPageClient tab(*browser.debuggerUrl(tabId));
    // The bridge's attach sequence has run once the click capture is there.
    waitFor(
        [&] { return tab.evaluate("window.__tollixClickInstalled === true") == QJsonValue(true); },
        browserLimit);

    QList<double> rates;
    for (int round = 0; round < rounds; ++round) {
        const int before = events;
        QElapsedTimer clock;
        clock.start();
        tab.evaluate(QStringLiteral("for (let i = 0; i < %1; i++) console.log('line ' + i)")
                         .arg(linesPerRound));
        if (!waitFor([&] { return events - before >= linesPerRound; }, browserLimit)) {
            std::fprintf(stderr, "bench_browser: only %d of %d events arrived\n", events - before,
                         linesPerRound);
            return 1;
        }
        rates.append(linesPerRound / (clock.nsecsElapsed() / 1e9));
    }
    std::sort(rates.begin(), rates.end());
    std::printf("events per second (page logging %d lines, %d rounds): median %.0f, best %.0f\n",
                linesPerRound, rounds, rates[rounds / 2], rates.last());

    const std::optional<double> bridgeBefore = threadSeconds(QStringLiteral("tollix-cdp"));
    idle(std::chrono::seconds(idleSeconds));
    const std::optional<double> bridgeAfter = threadSeconds(QStringLiteral("tollix-cdp"));
    if (!bridgeBefore || !bridgeAfter) {
        std::fprintf(stderr, "bench_browser: the bridge's thread was not found\n");
        return 1;
    }
    std::printf("bridge thread CPU while the browser is idle: %.4f s over %d s (%.3f%%)\n",
                *bridgeAfter - *bridgeBefore, idleSeconds,
                100.0 * (*bridgeAfter - *bridgeBefore) / idleSeconds);
    bridge.stop();
    return 0;
}
