// What one capture in the library's list costs in memory, and how much of it
// each part takes: captures read from bug.json texts the way the library's
// load reads them (details held, texts pooled), each with texts of its own.

#include "model/BugCapture.h"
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
                      const std::function<void(BugCapture &)> &strip)
{
    malloc_trim(0);
    const size_t before = heapInUse();
    QList<BugCapture> list;
    list.reserve(texts.size());
    {
        StringPool pool;
        const StringPool::Scope pooled(pool);
        for (const QByteArray &text : texts) {
            BugCapture capture = BugCapture::fromJsonHoldingDetails(json::parseDocument(text));
            strip(capture);
            list.append(std::move(capture));
        }
    }
    malloc_trim(0);
    const size_t after = heapInUse();
    return double(after - before) / texts.size() - double(sizeof(BugCapture));
}

} // namespace

int main()
{
    const QList<QByteArray> texts = bugTexts();
    std::printf("a capture's place in the list: %zu bytes (report %zu, analysis %zu, hand-off %zu, "
                "clip %zu, environment %zu)\n",
                sizeof(BugCapture), sizeof(std::optional<BugReport>),
                sizeof(std::optional<AnalysisInfo>), sizeof(std::optional<HandoffInfo>),
                sizeof(std::optional<ClipInfo>), sizeof(EnvironmentInfo));
    const double whole = heapPerCapture(texts, [](BugCapture &) {});
    std::printf("heap a listed capture holds: %.0f bytes\n", whole);
    const std::pair<const char *, std::function<void(BugCapture &)>> parts[] = {
        {"held details", [](BugCapture &c) { c.heldDetails = {}; }},
        {"issue links", [](BugCapture &c) { c.issues = {}; }},
        {"analysis", [](BugCapture &c) { c.analysis.reset(); }},
        {"hand-off", [](BugCapture &c) { c.handoff.reset(); }},
        {"report (rest)", [](BugCapture &c) { c.report.reset(); }},
        {"clip", [](BugCapture &c) { c.clip.reset(); }},
        {"status", [](BugCapture &c) { c.status = BugStatus::analyzed(); }},
        {"comment and voice",
         [](BugCapture &c) {
             c.comment = {};
             c.voiceTranscript.reset();
             c.voiceNoteFileName.reset();
         }},
        {"file names",
         [](BugCapture &c) {
             c.folderName = {};
             c.thumbnailFileName.reset();
             c.evidenceClipFileName.reset();
             c.evidenceImageFileName.reset();
             c.pastedImageFileNames = {};
         }},
        {"error keys, evidence, fix target",
         [](BugCapture &c) {
             c.attachedErrorKeys = {};
             c.evidence.reset();
             c.fixTarget.reset();
         }},
    };
    for (const auto &[name, strip] : parts)
        std::printf("  %-34s %6.0f bytes\n", name, whole - heapPerCapture(texts, strip));
    return 0;
}
