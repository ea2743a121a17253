#include "RecordTestSupport.h"

#include "model/BugCapture.h"
#include "model/CaptureSummary.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <functional>

using namespace tollix;
using namespace tollix::test;

namespace {

QJsonObject fixtureObject(const char *name)
{
    return readFixture(QStringLiteral("bugs/") + QLatin1String(name)).toObject();
}

// Timestamp note ids live in memory only; copy them over to compare reports
// read separately.
void adoptNoteIds(BugCapture &capture, const BugCapture &from)
{
    if (!capture.report || !from.report)
        return;
    auto &notes = capture.report->relevantTimestamps;
    for (qsizetype i = 0; i < notes.size() && i < from.report->relevantTimestamps.size(); ++i)
        notes[i].id = from.report->relevantTimestamps[i].id;
}

bool containsNull(const QJsonValue &value)
{
    if (value.isNull())
        return true;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (containsNull(it.value()))
                return true;
    }
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            if (containsNull(element))
                return true;
    }
    return false;
}

BugCapture blankCapture(const QUuid &id, const QUuid &sessionID, const QDateTime &createdAt)
{
    BugCapture capture;
    capture.id = id;
    capture.sessionID = sessionID;
    capture.createdAt = createdAt;
    return capture;
}

const QStringList alwaysWrittenKeys{
    "annotations",          "attachedErrorKeys",  "comment",   "createdAt", "environment",
    "eventCount",           "folderName",         "id",        "issues",    "number",
    "pastedImageFileNames", "reportEditedByUser", "sessionID", "status"};

} // namespace

TEST(BugCapture, RichFileReadsEveryFieldAndWritesItBackUnchanged)
{
    const QJsonObject stored = fixtureObject("bug.json");
    const BugCapture capture = BugCapture::fromJson(stored);

    EXPECT_EQ(capture.id, QUuid(QStringLiteral("9F8E7D6C-5B4A-4392-8170-6F5E4D3C2B1A")));
    EXPECT_EQ(capture.number, 7);
    EXPECT_EQ(capture.status, BugStatus::failed(u"The provider timed out"_qs));
    ASSERT_TRUE(capture.clip);
    EXPECT_EQ(capture.clip->fileSize, 3'000'000'000LL);
    ASSERT_TRUE(capture.report);
    EXPECT_EQ(capture.report->additionalItems->size(), 1);
    EXPECT_EQ(capture.annotations.size(), 1);
    EXPECT_EQ(capture.issues.size(), 1);
    EXPECT_EQ(capture.handoff->state, HandoffInfo::State::done);
    EXPECT_EQ(capture.action, CaptureAction::fix);
    EXPECT_EQ(capture.evidence->retain, RetainDuration::oneMinute);
    EXPECT_EQ(capture.fixTarget, FixTarget::local(u"claude"_qs));
    EXPECT_EQ(capture.sweep, false) << "a false optional flag is present, not absent";
    EXPECT_EQ(capture.pastedImageFileNames, QStringList({"pasted-1.png", "pasted-2.png"}));
    EXPECT_EQ(capture.displayTitle(), QStringLiteral("Bug #7"));

    EXPECT_EQ(capture.toJson(), stored);

    BugCapture again = BugCapture::fromJson(capture.toJson());
    adoptNoteIds(again, capture);
    EXPECT_EQ(again, capture);
    EXPECT_EQ(qHash(again), qHash(capture));
}

TEST(BugCapture, FileWithOnlyIdTakesEveryDefault)
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const BugCapture capture = BugCapture::fromJson(fixtureObject("only-id.json"));
    const QDateTime after = QDateTime::currentDateTimeUtc();

    EXPECT_EQ(capture.id, QUuid(QStringLiteral("9F8E7D6C-5B4A-4392-8170-6F5E4D3C2B1A")));
    EXPECT_FALSE(capture.sessionID.isNull());
    EXPECT_GE(capture.createdAt, before);
    EXPECT_LE(capture.createdAt, after);
    EXPECT_EQ(capture, blankCapture(capture.id, capture.sessionID, capture.createdAt));
    EXPECT_EQ(capture.status, BugStatus::analyzed());
    EXPECT_EQ(capture.displayTitle(), QStringLiteral("Item #0"));

    const QJsonObject written = capture.toJson();
    EXPECT_EQ(written.keys(), alwaysWrittenKeys);
    EXPECT_EQ(written.value(u"id").toString(),
              QStringLiteral("9F8E7D6C-5B4A-4392-8170-6F5E4D3C2B1A"));
    EXPECT_EQ(written.value(u"comment"), QJsonValue(QString()));
    EXPECT_EQ(written.value(u"issues"), QJsonArray());
    EXPECT_EQ(written.value(u"environment"), parseJson(R"({"entries": []})"));
    EXPECT_FALSE(containsNull(written));
    EXPECT_FALSE(containsNull(BugCapture::fromJson(fixtureObject("bug.json")).toJson()));
}

TEST(BugCapture, DamagedValuesFallBackFieldByField)
{
    const BugCapture capture = BugCapture::fromJson(fixtureObject("damaged.json"));
    EXPECT_EQ(capture.id, QUuid(QStringLiteral("9F8E7D6C-5B4A-4392-8170-6F5E4D3C2B1A")));
    EXPECT_FALSE(capture.sessionID.isNull());
    EXPECT_EQ(capture, blankCapture(capture.id, capture.sessionID, capture.createdAt))
        << "every damaged value takes its default; unknown keys are ignored";
    EXPECT_FALSE(capture.toJson().contains(u"futureField"));
}

TEST(BugCapture, OneDamagedKeyLeavesTheRestAlone)
{
    const QJsonObject stored = fixtureObject("bug.json");
    const BugCapture rich = BugCapture::fromJson(stored);

    using Change = std::function<void(BugCapture &)>;
    const auto without = [](const char *key, const QJsonValue &value, const QJsonObject &inside) {
        QJsonObject changed = inside;
        changed.insert(QLatin1String(key), value);
        return changed;
    };
    const auto removed = [](const char *key, const QJsonObject &inside) {
        QJsonObject changed = inside;
        changed.remove(QLatin1String(key));
        return changed;
    };
    const auto nested = [&](const char *name) {
        return stored.value(QLatin1String(name)).toObject();
    };
    QJsonArray badIssues = stored.value(u"issues").toArray();
    badIssues.append(without("url", u"not an address"_qs, badIssues[0].toObject()));
    QJsonArray badAnnotations = stored.value(u"annotations").toArray();
    badAnnotations.append(removed("createdAt", badAnnotations[0].toObject()));

    const struct
    {
        const char *key;
        QJsonValue value;
        Change expected;
    } cases[] = {
        {"status", u"queued"_qs, [](BugCapture &c) { c.status = BugStatus::analyzed(); }},
        {"status", parseJson(R"({"state": "queued"})"),
         [](BugCapture &c) { c.status = BugStatus::queued(); }},
        {"status", parseJson(R"({"savedForLater": {}})"),
         [](BugCapture &c) { c.status = BugStatus::savedForLater(); }},
        {"status", QJsonValue::Null, [](BugCapture &c) { c.status = BugStatus::analyzed(); }},
        {"number", u"7"_qs, [](BugCapture &c) { c.number = 0; }},
        {"eventCount", 3.5, [](BugCapture &c) { c.eventCount = 0; }},
        {"reportEditedByUser", u"true"_qs, [](BugCapture &c) { c.reportEditedByUser = false; }},
        {"folderName", 12, [](BugCapture &c) { c.folderName.clear(); }},
        {"comment", QJsonValue::Null, [](BugCapture &c) { c.comment.clear(); }},
        {"clip", removed("postRollSeconds", nested("clip")), [](BugCapture &c) { c.clip.reset(); }},
        {"analysis", without("inputTokens", u"1200"_qs, nested("analysis")),
         [](BugCapture &c) { c.analysis.reset(); }},
        {"handoff", without("state", u"Done"_qs, nested("handoff")),
         [](BugCapture &c) { c.handoff.reset(); }},
        {"handoff", removed("state", nested("handoff")), [](BugCapture &c) { c.handoff.reset(); }},
        {"evidence", removed("errors", nested("evidence")),
         [](BugCapture &c) { c.evidence.reset(); }},
        {"environment", parseJson(R"({"entries": [{"key": "os"}]})"),
         [](BugCapture &c) { c.environment = {}; }},
        {"report", QJsonArray(), [](BugCapture &c) { c.report.reset(); }},
        {"report", parseJson(R"({"title": "T", "severity": "High"})"),
         [](BugCapture &c) {
             c.report = BugReport();
             c.report->title = u"T"_qs;
         }},
        {"action", u"later"_qs, [](BugCapture &c) { c.action.reset(); }},
        {"fixTarget", u"Shell"_qs, [](BugCapture &c) { c.fixTarget.reset(); }},
        {"fixTarget", u"local:"_qs, [](BugCapture &c) { c.fixTarget.reset(); }},
        {"fixTarget", 3, [](BugCapture &c) { c.fixTarget.reset(); }},
        {"fixTarget", u"amp-orbs"_qs, [](BugCapture &c) { c.fixTarget = FixTarget::ampOrbs(); }},
        {"issues", badIssues, [](BugCapture &c) { c.issues.clear(); }},
        {"annotations", badAnnotations, [](BugCapture &c) { c.annotations.clear(); }},
        {"attachedErrorKeys", parseJson(R"(["a", 1])"),
         [](BugCapture &c) { c.attachedErrorKeys.clear(); }},
        {"pastedImageFileNames", QJsonValue::Null,
         [](BugCapture &c) { c.pastedImageFileNames.clear(); }},
        {"thumbnailFileName", 5, [](BugCapture &c) { c.thumbnailFileName.reset(); }},
        {"autoTriggered", u"yes"_qs, [](BugCapture &c) { c.autoTriggered.reset(); }},
        {"trimStart", u"1.5"_qs, [](BugCapture &c) { c.trimStart.reset(); }},
        {"spokenStart", QJsonValue::Null, [](BugCapture &c) { c.spokenStart.reset(); }},
        {"parentID", u"parent"_qs, [](BugCapture &c) { c.parentID.reset(); }},
        {"parentID", u"1a2b3c4d-5e6f-4708-9a1b-2c3d4e5f6a7b"_qs, [](BugCapture &) {}},
    };
    for (const auto &c : cases) {
        BugCapture read = BugCapture::fromJson(without(c.key, c.value, stored));
        adoptNoteIds(read, rich);
        BugCapture expected = rich;
        c.expected(expected);
        EXPECT_EQ(read, expected)
            << c.key << " = "
            << QString::fromUtf8(json::encodeCompact(QJsonArray{c.value})).toStdString();
    }
}

TEST(BugCapture, DatesIdentityAndDefaultsThatComeFromNow)
{
    QJsonObject stored = fixtureObject("bug.json");
    stored.insert(u"sessionID", u"session"_qs);
    stored.insert(u"createdAt", u"2025-03-04 09:15"_qs);
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const BugCapture first = BugCapture::fromJson(stored);
    const BugCapture second = BugCapture::fromJson(stored);
    EXPECT_FALSE(first.sessionID.isNull());
    EXPECT_NE(first.sessionID, second.sessionID) << "a new random session id on each reading";
    EXPECT_GE(first.createdAt, before);
}

TEST(BugCapture, OlderFileReadsAndIsWrittenInTheCurrentShape)
{
    const BugCapture capture = BugCapture::fromJson(fixtureObject("old-shape.json"));
    EXPECT_EQ(capture.status, BugStatus::failed(u"Clip export failed"_qs));
    EXPECT_EQ(capture.createdAt, utc("2024-11-20T16:45:09Z"));
    EXPECT_EQ(capture.folderName, QStringLiteral("bug-03_4d5e6f70")) << "kept as plain text";

    const QJsonObject written = capture.toJson();
    EXPECT_EQ(written.keys(), alwaysWrittenKeys);
    EXPECT_EQ(written.value(u"status"),
              parseJson(R"({"state": "failed", "message": "Clip export failed"})"));
    EXPECT_EQ(written.value(u"id").toString(),
              QStringLiteral("4D5E6F70-8192-4A3B-9C4D-5E6F708192A3"));
    EXPECT_EQ(written.value(u"createdAt").toString(), QStringLiteral("2024-11-20T16:45:09.000Z"));
    EXPECT_EQ(BugCapture::fromJson(written), capture);
}

TEST(BugCapture, UnreadableWithoutAnId)
{
    const QJsonValue values[] = {
        parseJson(R"({"number": 1})"),
        parseJson(R"({"id": null})"),
        parseJson(R"({"id": "bug-01"})"),
        parseJson(R"({"id": 7})"),
        parseJson(R"([{"id": "9F8E7D6C-5B4A-4392-8170-6F5E4D3C2B1A"}])"),
        QJsonValue(u"9F8E7D6C-5B4A-4392-8170-6F5E4D3C2B1A"_qs),
    };
    for (const QJsonValue &value : values)
        EXPECT_THROW(BugCapture::fromJson(value), json::DecodeError)
            << QString::fromUtf8(json::encodeCompact(QJsonArray{value})).toStdString();
}

TEST(BugCapture, DisplayTitle)
{
    const auto withReport = [](std::optional<ReportType> type, qint64 number) {
        BugCapture capture;
        capture.number = number;
        if (type) {
            capture.report = BugReport();
            capture.report->reportType = *type;
        }
        return capture;
    };
    const struct
    {
        std::optional<ReportType> type;
        qint64 number;
        const char *title;
    } cases[] = {
        {ReportType::bug, 3, "Bug #3"},
        {ReportType::improvement, 12, "Improvement #12"},
        {ReportType::feature, 100, "Feature #100"},
        {ReportType::improvement, 0, "Improvement #0"},
        {std::nullopt, 1, "Item #1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(withReport(c.type, c.number).displayTitle(), QString::fromUtf8(c.title));
}

TEST(BugCapture, EqualityCoversEveryField)
{
    const BugCapture rich = BugCapture::fromJson(fixtureObject("bug.json"));
    const std::function<void(BugCapture &)> changes[] = {
        [](BugCapture &c) { c.sweep.reset(); },
        [](BugCapture &c) { c.status = BugStatus::failed(u"other"_qs); },
        [](BugCapture &c) { c.clip->markOffset += 1; },
        [](BugCapture &c) { c.environment.entries.removeLast(); },
        [](BugCapture &c) { c.pastedImageFileNames.append(u"pasted-3.png"_qs); },
        [](BugCapture &c) { c.fixTarget = FixTarget::shell(); },
        [](BugCapture &c) { c.report->additionalItems.reset(); },
        [](BugCapture &c) { c.issueThenFix = false; },
    };
    for (const auto &change : changes) {
        BugCapture changed = rich;
        change(changed);
        EXPECT_NE(changed, rich);
        EXPECT_NE(qHash(changed), qHash(rich));
    }
}

// The list's form keeps what a row reads and gives the whole record back
// unchanged, written as the whole record; a progress line set on the list's
// form shows in the whole record.
TEST(CaptureSummary, KeepsWhatAListReadsAndGivesTheWholeRecordBack)
{
    const BugCapture rich = BugCapture::fromJson(fixtureObject("bug.json"));
    ASSERT_FALSE(rich.annotations.isEmpty());
    ASSERT_TRUE(rich.analysis.has_value());
    const CaptureSummary listed(rich);

    EXPECT_FALSE(listed.rest.isEmpty());
    EXPECT_EQ(listed.report->title, rich.report->title);
    EXPECT_EQ(listed.report->outcome, rich.report->outcome);
    EXPECT_EQ(listed.report->severity, rich.report->severity);
    EXPECT_EQ(listed.report->confidence, rich.report->confidence);
    EXPECT_EQ(listed.issues, rich.issues);
    EXPECT_EQ(listed.handoff, rich.handoff);
    EXPECT_EQ(listed.reportEditedByUser, rich.reportEditedByUser);
    EXPECT_EQ(listed.annotationCount(), rich.annotations.size());
    EXPECT_EQ(listed.displayTitle(), rich.displayTitle());

    EXPECT_EQ(listed.whole(), rich);
    EXPECT_EQ(listed.whole().toJson(), rich.toJson());
    EXPECT_EQ(CaptureSummary(listed.whole()), listed);

    CaptureSummary progressing = listed;
    progressing.analysis->progressMessage = u"Reading the clip"_qs;
    BugCapture expected = rich;
    expected.analysis->progressMessage = u"Reading the clip"_qs;
    EXPECT_EQ(progressing.whole(), expected);

    BugCapture bare = BugCapture::fromJson(fixtureObject("only-id.json"));
    EXPECT_EQ(CaptureSummary(bare).whole(), bare);
    bare.report.reset();
    bare.analysis.reset();
    EXPECT_EQ(CaptureSummary(bare).whole(), bare);
}

// Read as the list keeps it, a file gives back what reading it whole gives,
// damaged keys and all, and the list counts the annotations a whole read
// keeps.
TEST(CaptureSummary, AFileReadAsTheListKeepsItGivesWhatAWholeReadGives)
{
    QJsonObject emptyTexts = fixtureObject("bug.json");
    QJsonObject report = emptyTexts.value("report").toObject();
    report.insert("additional_items", QJsonArray());
    report.insert("summary", QString());
    emptyTexts.insert("report", report);
    const std::pair<const char *, QJsonObject> files[] = {
        {"bug.json", fixtureObject("bug.json")},
        {"damaged.json", fixtureObject("damaged.json")},
        {"only-id.json", fixtureObject("only-id.json")},
        {"old-shape.json", fixtureObject("old-shape.json")},
        {"empty texts and no additional items", emptyTexts},
    };
    for (const auto &[name, stored] : files) {
        SCOPED_TRACE(name);
        const BugCapture whole = BugCapture::fromJson(stored);
        const CaptureSummary listed = CaptureSummary::fromJson(stored);
        EXPECT_EQ(listed.annotationCount(), whole.annotations.size());
        BugCapture restored = listed.whole();
        adoptNoteIds(restored, whole);
        // A file without them takes a new session and the time of reading.
        restored.sessionID = whole.sessionID;
        restored.createdAt = whole.createdAt;
        EXPECT_EQ(restored, whole);
        EXPECT_EQ(restored.toJson(), whole.toJson());
    }
    EXPECT_FALSE(CaptureSummary::fromJson(fixtureObject("bug.json")).rest.isEmpty());
    EXPECT_THROW(CaptureSummary::fromJson(QJsonValue(3)), json::DecodeError);
}
