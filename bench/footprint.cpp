// What one capture in the library's list costs in memory, and how much of it
// each part takes: captures read from bug.json texts the way the library's
// load reads them (the list's form, texts pooled), each with texts of its own.

#include "model/BugCapture.h"
#include "model/CaptureSummary.h"
#include "model/JsonCoding.h"
#include "model/StringPool.h"
#include "support/BenchLibrary.h"

#include <malloc.h>

#include <cstdio>
#include <functional>

namespace {

using namespace tollix;

constexpr int recordCount = 20'000;

QList<QByteArray> bugTexts()
{
    const BugCapture rich = BugCapture::fromJson(bench::richCapture());
    QList<QByteArray> texts;
    for (int serial = 0; serial < recordCount; ++serial) {
        BugCapture capture = rich;
        capture.id = QUuid::createUuid();
        bench::makeTextsDistinct(capture, serial);
        texts.append(json::encodeDocument(capture.toJson()));
    }
    return texts;
}

size_t heapInUse()
{
    // Blocks in the heap and the large ones mapped apart (the list itself).
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Heap bytes a listed capture holds beyond its place in the list, after
// strip has taken a part away.
double heapPerCapture(const QList<QByteArray> &texts,
                      const std::function<void(CaptureSummary &)> &strip)
{
    malloc_trim(0);
    const size_t before = heapInUse();
    QList<CaptureSummary> list;
    list.reserve(texts.size());
    {
        StringPool pool;
        const StringPool::Scope pooled(pool);
        for (const QByteArray &text : texts) {
            CaptureSummary capture = CaptureSummary::fromJson(json::parseDocument(text));
            strip(capture);
            list.append(std::move(capture));
        }
    }
    malloc_trim(0);
    const size_t after = heapInUse();
    return double(after - before) / texts.size() - double(sizeof(CaptureSummary));
}

} // namespace

int main()
{
    const QList<QByteArray> texts = bugTexts();
    std::printf("a capture's place in the list: %zu bytes (report %zu, analysis %zu, hand-off %zu, "
                "clip %zu); a whole capture's %zu\n",
                sizeof(CaptureSummary), sizeof(std::optional<CaptureSummary::Report>),
                sizeof(std::optional<CaptureSummary::Analysis>), sizeof(std::optional<HandoffInfo>),
                sizeof(std::optional<ClipInfo>), sizeof(BugCapture));
    const double whole = heapPerCapture(texts, [](CaptureSummary &) {});
    std::printf("heap a listed capture holds: %.0f bytes\n", whole);
    const std::pair<const char *, std::function<void(CaptureSummary &)>> parts[] = {
        {"held rest", [](CaptureSummary &c) { c.rest = {}; }},
        {"issue links", [](CaptureSummary &c) { c.issues = {}; }},
        {"analysis", [](CaptureSummary &c) { c.analysis.reset(); }},
        {"hand-off", [](CaptureSummary &c) { c.handoff.reset(); }},
        {"report (rest)", [](CaptureSummary &c) { c.report.reset(); }},
        {"clip", [](CaptureSummary &c) { c.clip.reset(); }},
        {"status", [](CaptureSummary &c) { c.status = BugStatus::analyzed(); }},
        {"comment", [](CaptureSummary &c) { c.comment = {}; }},
        {"file names",
         [](CaptureSummary &c) {
             c.folderName = {};
             c.thumbnailFileName.reset();
             c.evidenceClipFileName.reset();
             c.evidenceImageFileName.reset();
         }},
    };
    for (const auto &[name, strip] : parts)
        std::printf("  %-34s %6.0f bytes\n", name, whole - heapPerCapture(texts, strip));
    return 0;
}
