// Decoding and encoding bug.json texts, whole and in the summary the
// library's list keeps: records per second in each direction.

#include "model/BugCapture.h"
#include "model/CaptureSummary.h"
#include "model/JsonCoding.h"
#include "support/BenchLibrary.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

using namespace tollix;

constexpr int recordCount = 10'000;

// 10,000 texts that vary in size and content: some rich, some bare, some
// with long comments and many issues, each with its own id and number.
const QList<QByteArray> &bugTexts()
{
    static const QList<QByteArray> texts = [] {
        const QJsonObject rich = bench::richCapture();
        QList<QByteArray> out;
        out.reserve(recordCount);
        for (int i = 0; i < recordCount; ++i) {
            QJsonObject object =
                (i % 4 == 0) ? QJsonObject{{"status", QJsonObject{{"state", "saving"}}}} : rich;
            object.insert("id", json::uuidText(QUuid::createUuid()));
            object.insert("number", i);
            object.insert("comment", QString(i % 97, QChar(u'a' + i % 26)));
            out.append(json::encodeDocument(object));
        }
        return out;
    }();
    return texts;
}

void decodeBugJson(benchmark::State &state)
{
    const QList<QByteArray> &texts = bugTexts();
    for (auto _ : state) {
        for (const QByteArray &text : texts)
            benchmark::DoNotOptimize(BugCapture::fromJson(json::parseDocument(text)));
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}

// As the library's load reads them: the list's form, the rest held and
// never decoded.
void decodeBugJsonAsListed(benchmark::State &state)
{
    const QList<QByteArray> &texts = bugTexts();
    for (auto _ : state) {
        for (const QByteArray &text : texts)
            benchmark::DoNotOptimize(CaptureSummary::fromJson(json::parseDocument(text)));
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}

// What asking the library for a whole capture costs: the rest read back.
void giveListedCaptureWhole(benchmark::State &state)
{
    QList<CaptureSummary> listed;
    for (const QByteArray &text : bugTexts())
        listed.append(CaptureSummary::fromJson(json::parseDocument(text)));
    for (auto _ : state) {
        for (const CaptureSummary &capture : listed)
            benchmark::DoNotOptimize(capture.whole());
    }
    state.SetItemsProcessed(state.iterations() * listed.size());
}

void encodeBugJson(benchmark::State &state)
{
    QList<BugCapture> captures;
    for (const QByteArray &text : bugTexts())
        captures.append(BugCapture::fromJson(json::parseDocument(text)));
    for (auto _ : state) {
        for (const BugCapture &capture : captures)
            benchmark::DoNotOptimize(json::encodeDocument(capture.toJson()));
    }
    state.SetItemsProcessed(state.iterations() * captures.size());
}

} // namespace

BENCHMARK(decodeBugJson)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeBugJsonAsListed)->Unit(benchmark::kMillisecond);
BENCHMARK(giveListedCaptureWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(encodeBugJson)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
