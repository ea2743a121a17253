#include "RecordTestSupport.h"

#include "model/AnalysisInfo.h"
#include "model/ClipInfo.h"
#include "model/HandoffInfo.h"
#include "model/IssueLink.h"

#include <gtest/gtest.h>

using namespace tollix;
using namespace tollix::test;

namespace {

ClipInfo sampleClip()
{
    return {QStringLiteral("capture.mp4"),   65.5,  1920, 1080, 3'000'000'000LL,
            utc("2025-03-04T09:14:00.250Z"), 58.25, 300,  5};
}

template<class Record> bool reads(const QJsonValue &value)
{
    try {
        Record::fromJson(value);
        return true;
    } catch (const json::DecodeError &) {
        return false;
    }
}

} // namespace

TEST(ClipInfo, RoundTripKeepsLargeFileSize)
{
    const ClipInfo clip = sampleClip();
    const QJsonObject written = clip.toJson();
    EXPECT_EQ(written.value(u"fileSize").toInteger(), 3'000'000'000LL);
    EXPECT_EQ(written.value(u"startDate").toString(), QStringLiteral("2025-03-04T09:14:00.250Z"));
    EXPECT_EQ(ClipInfo::fromJson(written), clip);
    EXPECT_EQ(qHash(ClipInfo::fromJson(written)), qHash(clip));
}

TEST(ClipInfo, EveryKeyIsRequired)
{
    const QJsonObject complete = sampleClip().toJson();
    ASSERT_EQ(complete.size(), 9);
    for (const QString &key : complete.keys()) {
        QJsonObject missing = complete;
        missing.remove(key);
        EXPECT_FALSE(reads<ClipInfo>(missing)) << "without " << key.toStdString();
        QJsonObject null = complete;
        null.insert(key, QJsonValue::Null);
        EXPECT_FALSE(reads<ClipInfo>(null)) << "null " << key.toStdString();
    }
}

TEST(ClipInfo, WrongTypesAreUnreadable)
{
    const struct
    {
        const char *key;
        QJsonValue value;
    } cases[] = {
        {"fileName", 3},
        {"width", QStringLiteral("1920")},
        {"width", 19.5},
        {"fileSize", true},
        {"startDate", QStringLiteral("yesterday")},
        {"startDate", 12345},
        {"markOffset", QStringLiteral("1.5")},
    };
    for (const auto &c : cases) {
        QJsonObject object = sampleClip().toJson();
        object.insert(QLatin1String(c.key), c.value);
        EXPECT_FALSE(reads<ClipInfo>(object)) << c.key;
    }
    EXPECT_FALSE(reads<ClipInfo>(QJsonValue(QStringLiteral("capture.mp4"))));
}

TEST(ClipInfo, DatesReadWithOrWithoutFractionsAndUnknownKeysAreIgnored)
{
    QJsonObject object = sampleClip().toJson();
    object.insert(u"startDate", QStringLiteral("2025-03-04T10:14:00+01:00"));
    object.insert(u"codec", QStringLiteral("h264"));
    EXPECT_EQ(ClipInfo::fromJson(object).startDate, utc("2025-03-04T09:14:00Z"));
}

TEST(AnalysisInfo, RunInProgressWritesOnlyItsFourKeys)
{
    const QJsonObject stored = parseObject(R"({"providerID": "agent", "model": "Claude Code",
        "startedAt": "2025-03-04T09:15:02.000Z", "frameCount": 0})");
    const AnalysisInfo analysis = AnalysisInfo::fromJson(stored);
    EXPECT_EQ(analysis.providerID, QStringLiteral("agent"));
    EXPECT_EQ(analysis.model, QStringLiteral("Claude Code"));
    EXPECT_FALSE(analysis.finishedAt);
    EXPECT_FALSE(analysis.inputTokens);
    EXPECT_FALSE(analysis.outputTokens);
    EXPECT_FALSE(analysis.progressMessage);
    EXPECT_FALSE(analysis.error);
    EXPECT_EQ(analysis.toJson(), stored);
}

TEST(AnalysisInfo, OptionalKeysMayBeNullButNotOfAnotherType)
{
    const struct
    {
        const char *text;
        bool readable;
    } cases[] = {
        {R"({"providerID":"p","model":"m","startedAt":"2025-01-01T00:00:00Z","frameCount":3,
            "inputTokens":null,"error":null})",
         true},
        {R"({"providerID":"p","model":"m","startedAt":"2025-01-01T00:00:00Z","frameCount":3,
            "inputTokens":"1200"})",
         false},
        {R"({"providerID":"p","model":"m","startedAt":"2025-01-01T00:00:00Z","frameCount":3,
            "finishedAt":"soon"})",
         false},
        {R"({"providerID":"p","model":"m","startedAt":"2025-01-01T00:00:00Z"})", false},
        {R"({"model":"m","startedAt":"2025-01-01T00:00:00Z","frameCount":3})", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(reads<AnalysisInfo>(parseJson(c.text)), c.readable) << c.text;
}

TEST(AnalysisInfo, FinishedRunRoundTrips)
{
    AnalysisInfo analysis{QStringLiteral("openai"),
                          QStringLiteral("gpt-5"),
                          utc("2025-03-04T09:15:02.125Z"),
                          utc("2025-03-04T09:15:40.500Z"),
                          12,
                          45'000,
                          900,
                          std::nullopt,
                          QStringLiteral("")};
    EXPECT_EQ(AnalysisInfo::fromJson(analysis.toJson()), analysis);
    EXPECT_TRUE(analysis.toJson().contains(u"error")) << "an empty error is still present";
}

TEST(HandoffInfo, NewRecordWritesOnlyPendingState)
{
    const QJsonObject written = HandoffInfo{}.toJson();
    EXPECT_EQ(written, parseObject(R"({"state": "pending"})"));
    EXPECT_EQ(HandoffInfo::fromJson(written), HandoffInfo{});
}

TEST(HandoffInfo, StateTextsAreExact)
{
    const struct
    {
        const char *text;
        std::optional<HandoffInfo::State> state;
    } cases[] = {
        {"pending", HandoffInfo::State::pending},
        {"claimed", HandoffInfo::State::claimed},
        {"done", HandoffInfo::State::done},
        {"Done", std::nullopt},
        {" done", std::nullopt},
        {"resolved", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(fromText<HandoffInfo::State>(text), c.state) << c.text;
        QJsonObject object{{QStringLiteral("state"), text}};
        EXPECT_EQ(reads<HandoffInfo>(object), c.state.has_value()) << c.text;
        if (c.state) {
            EXPECT_EQ(toText(*c.state), text);
        }
    }
    EXPECT_FALSE(reads<HandoffInfo>(parseJson(R"({"agent": "codex"})")));
}

TEST(HandoffInfo, FullRecordRoundTrips)
{
    HandoffInfo handoff;
    handoff.state = HandoffInfo::State::done;
    handoff.agent = QStringLiteral("claude-code (started by Tollix)");
    handoff.claimedAt = utc("2025-03-04T09:20:00.000Z");
    handoff.resolvedAt = utc("2025-03-04T09:40:00.999Z");
    handoff.branch = QStringLiteral("fix/login");
    handoff.pullRequest = QStringLiteral("https://example.com/pr/4");
    handoff.notes = QStringLiteral("Guarded the nil session.");
    EXPECT_EQ(HandoffInfo::fromJson(handoff.toJson()), handoff);
    EXPECT_EQ(qHash(HandoffInfo::fromJson(handoff.toJson())), qHash(handoff));
}

TEST(IssueLink, ReadsLowerCaseIdAndWritesUpperCase)
{
    const IssueLink link = IssueLink::fromJson(parseJson(R"({
        "id": "3f2504e0-4f89-11d3-9a0c-0305e82c3301", "tracker": "github",
        "identifier": "#42", "url": "https://github.com/acme/app/issues/42",
        "createdAt": "2025-03-04T09:30:00Z"})"));
    EXPECT_EQ(link.identifier, QStringLiteral("#42"));
    EXPECT_EQ(link.url, QUrl(QStringLiteral("https://github.com/acme/app/issues/42")));
    const QJsonObject written = link.toJson();
    EXPECT_EQ(written.value(u"id").toString(),
              QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
    EXPECT_EQ(written.value(u"createdAt").toString(), QStringLiteral("2025-03-04T09:30:00.000Z"));
    EXPECT_EQ(IssueLink::fromJson(written), link);
}

TEST(IssueLink, UnreadableValues)
{
    const QJsonObject good =
        IssueLink::create(QStringLiteral("jira"), QStringLiteral("APP-7"),
                          QUrl(QStringLiteral("https://acme.atlassian.net/browse/APP-7")))
            .toJson();
    ASSERT_TRUE(reads<IssueLink>(good));
    for (const char *address : {"http://tracker.test/issues/1", "HTTPS://Tracker.Test/1"}) {
        QJsonObject object = good;
        object.insert(QStringLiteral("url"), QString::fromUtf8(address));
        EXPECT_TRUE(reads<IssueLink>(object)) << address;
    }
    const struct
    {
        const char *key;
        QJsonValue value;
    } cases[] = {
        {"url", QStringLiteral("not an address")},
        {"url", QStringLiteral("")},
        {"url", QStringLiteral("http://exa mple.com/")},
        {"id", QStringLiteral("APP-7")},
        {"createdAt", QStringLiteral("2025-03-04")},
        {"tracker", QJsonValue::Null},
        // Opened in a browser: only an absolute web address will do.
        {"url", QStringLiteral("/acme/app/issues/42")},
        {"url", QStringLiteral("javascript:alert(1)")},
        {"url", QStringLiteral("file:///etc/passwd")},
        {"url", QStringLiteral("ftp://host/x")},
        {"url", QStringLiteral("https:issues/42")},
        {"url", QStringLiteral("//host/issues/42")},
    };
    for (const auto &c : cases) {
        QJsonObject object = good;
        object.insert(QLatin1String(c.key), c.value);
        EXPECT_FALSE(reads<IssueLink>(object))
            << c.key << " = " << c.value.toString().toStdString();
    }
}

// The address is kept as its text: it must read back as the address given,
// and be written as a parsed address would have been.
TEST(IssueLink, AnAddressKeptAsTextReadsAndIsWrittenAsTheAddressGiven)
{
    for (const char *address :
         {"https://github.com/acme/app/issues/42",
          "HTTPS://Tracker.Test:8443/a%20b/APP-7?x=1&y=%C3%A9#c",
          "https://b\u00fccher.example/issue/\u00e9t\u00e9", "https://xn--bcher-kva.example/1",
          "http://[::1]:8080/issues/3", "https://user@tracker.test/a/../b/%2F/c"}) {
        const QUrl url(QString::fromUtf8(address), QUrl::StrictMode);
        ASSERT_TRUE(url.isValid()) << address;
        IssueLink link = IssueLink::create(QStringLiteral("jira"), QStringLiteral("APP-7"), url);
        EXPECT_EQ(link.url, url) << address;
        EXPECT_EQ(QUrl(link.url), url) << address;
        EXPECT_EQ(link.url.toString(), url.toString()) << address;
        EXPECT_EQ(link.url.host(), url.host()) << address;
        const QJsonObject written = link.toJson();
        EXPECT_EQ(written.value(u"url").toString(), url.toString(QUrl::FullyEncoded)) << address;
        const IssueLink read = IssueLink::fromJson(written);
        EXPECT_EQ(read, link) << address;
        EXPECT_EQ(qHash(read), qHash(link)) << address;
    }
    const IssueLink other = IssueLink::create(QStringLiteral("jira"), QStringLiteral("APP-7"),
                                              QUrl(QStringLiteral("https://tracker.test/2")));
    EXPECT_FALSE(other.url == QUrl(QStringLiteral("https://tracker.test/1")));
    EXPECT_TRUE(IssueLink().url.isEmpty());
}

TEST(IssueLink, SeparateLinksToOneIssueDiffer)
{
    const QUrl url(QStringLiteral("https://gitlab.com/acme/app/-/issues/9"));
    const IssueLink first = IssueLink::create(QStringLiteral("gitlab"), QStringLiteral("#9"), url);
    const IssueLink second = IssueLink::create(QStringLiteral("gitlab"), QStringLiteral("#9"), url);
    EXPECT_NE(first, second);
    EXPECT_NE(first.id, second.id);
    IssueLink copy = first;
    EXPECT_EQ(copy, first);
    copy.createdAt = copy.createdAt.addSecs(1);
    EXPECT_NE(copy, first);
}
