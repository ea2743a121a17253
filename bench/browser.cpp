// The browser bridge against a real headless Chromium: how many console
// messages a second it takes from a page that logs in a tight loop (keeping
// what the page's budget allows and counting the rest), the CPU its thread
// spends per 1,000 of them, and how much CPU it uses while the browser sits
// idle (the 4-second page listing is its only work then).
// Run: build/bench/bench_browser [idle seconds]
// Goal: well over 5,000 messages a second; under 0.05 CPU seconds over 20
// idle seconds on the bridge's thread.

#include "browser/CDPBridge.h"
#include "platform/clock/HostClock.h"
#include "support/DevToolsPageClient.h"
#include "support/HeadlessChromium.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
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

// What the bridge made of one round of the page's lines: the host time the
// newest line arrived, and the records of the lines it dropped.
struct RoundSeen
{
    std::optional<double> newestArrived;
    qint64 dropped = 0;
    qint64 records = 0;
    // The record of the newest line's second came: the round is over.
    bool settled = false;
};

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
    std::mutex seenLock;
    RoundSeen seen;
    const QString newestLine = QStringLiteral("line %1").arg(linesPerRound - 1);
    static const QRegularExpression droppedCount(QStringLiteral("^(\\d+) more console messages"));
    CDPBridge::Options options;
    options.port = browser.port();
    CDPBridge bridge(options);
    bridge.setHooks({
        .onEvent =
            [&](const InputEvent &event) {
                ++events;
                const QString text = event.text.value_or(QString());
                const std::lock_guard lock(seenLock);
                if (text == newestLine) {
                    seen.newestArrived = event.time;
                } else if (const auto match = droppedCount.match(text); match.hasMatch()) {
                    seen.dropped += match.captured(1).toLongLong();
                    ++seen.records;
                    seen.settled = seen.newestArrived.has_value();
                }
            },
        .onEarlierEvent = {},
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
    QList<double> cpuPerThousand;
    qint64 kept = 0;
    for (int round = 0; round < rounds; ++round) {
        const int before = events;
        {
            const std::lock_guard lock(seenLock);
            seen = {};
        }
        const std::optional<double> cpuBefore = threadSeconds(QStringLiteral("tollix-cdp"));
        const double start = platform::hostTimeSeconds();
        tab.evaluate(QStringLiteral("for (let i = 0; i < %1; i++) console.log('line ' + i)")
                         .arg(linesPerRound));
        // The newest line and the count of the dropped ones come once the
        // page's busy second is over.
        const bool settled = waitFor(
            [&] {
                const std::lock_guard lock(seenLock);
                return seen.settled;
            },
            browserLimit);
        const std::optional<double> cpuAfter = threadSeconds(QStringLiteral("tollix-cdp"));
        if (!settled || !cpuBefore || !cpuAfter) {
            std::fprintf(stderr, "bench_browser: the round's lines were not all seen\n");
            return 1;
        }
        const std::lock_guard lock(seenLock);
        const qint64 roundKept = events - before;
        const qint64 handled = roundKept - seen.records + seen.dropped;
        kept += roundKept;
        rates.append(handled / (*seen.newestArrived - start));
        cpuPerThousand.append((*cpuAfter - *cpuBefore) / (handled / 1000.0));
    }
    std::sort(rates.begin(), rates.end());
    std::sort(cpuPerThousand.begin(), cpuPerThousand.end());
    std::printf("messages per second (page logging %d lines, %d rounds): median %.0f, best %.0f\n",
                linesPerRound, rounds, rates[rounds / 2], rates.last());
    std::printf("bridge thread CPU per 1,000 messages: median %.4f s, best %.4f s\n",
                cpuPerThousand[rounds / 2], cpuPerThousand.first());
    std::printf("events kept of %d lines: %.1f a round\n", linesPerRound * rounds,
                double(kept) / rounds);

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
