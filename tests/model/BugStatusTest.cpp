#include "RecordTestSupport.h"

#include "model/BugStatus.h"

#include <gtest/gtest.h>

using namespace tollix;
using namespace tollix::test;

TEST(BugStatus, ReadsCurrentAndOlderShapes)
{
    const struct
    {
        const char *stored;
        BugStatus status;
    } cases[] = {
        {R"({"state": "queued"})", BugStatus::queued()},
        {R"({"state": "queued", "message": "ignored"})", BugStatus::queued()},
        {R"({"state": "savedForLater"})", BugStatus::savedForLater()},
        {R"({"state": "waitingForProvider"})", BugStatus::waitingForProvider()},
        {R"({"state": "failed"})", BugStatus::failed(u"Analysis failed"_qs)},
        {R"({"state": "failed", "message": 7})", BugStatus::failed(u"Analysis failed"_qs)},
        {R"({"state": "failed", "message": ""})", BugStatus::failed(QString())},
        {R"({"state": "failed", "message": "Export failed"})",
         BugStatus::failed(u"Export failed"_qs)},
        {R"({"state": "archived"})",
         BugStatus::failed(u"Unknown status “archived” (saved by a newer version of Tollix)"_qs)},
        {R"({"state": "Queued"})",
         BugStatus::failed(u"Unknown status “Queued” (saved by a newer version of Tollix)"_qs)},
        {R"({"analyzing": {}})", BugStatus::analyzing()},
        {R"({"saving": {"ignored": 1}})", BugStatus::saving()},
        {R"({"failed": {"_0": "Clip export failed"}})",
         BugStatus::failed(u"Clip export failed"_qs)},
        {R"({"failed": {}})", BugStatus::failed(u"Analysis failed"_qs)},
        {R"({"failed": "Clip export failed"})", BugStatus::failed(u"Analysis failed"_qs)},
        {R"({"paused": {}})", BugStatus::failed(u"Unknown status “paused”"_qs)},
        {R"({})", BugStatus::failed(u"Unreadable status"_qs)},
        {R"({"state": 3})", BugStatus::failed(u"Unknown status “state”"_qs)},
        {R"({"state": null})", BugStatus::failed(u"Unknown status “state”"_qs)},
        {R"({"state": null, "analyzed": {}})", BugStatus::analyzed()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BugStatus::fromJson(parseJson(c.stored)), c.status)
            << c.stored << " read as "
            << BugStatus::fromJson(parseJson(c.stored)).message().toStdString();
}

TEST(BugStatus, OnlyObjectsCanBeRead)
{
    for (const QJsonValue &value :
         {QJsonValue(u"queued"_qs), QJsonValue(3), QJsonValue(QJsonArray()), QJsonValue()})
        EXPECT_THROW(BugStatus::fromJson(value), json::DecodeError);
}

TEST(BugStatus, WritesStateAndOnlyAFailuresMessage)
{
    const struct
    {
        BugStatus status;
        const char *written;
    } cases[] = {
        {BugStatus::saving(), R"({"state": "saving"})"},
        {BugStatus::queued(), R"({"state": "queued"})"},
        {BugStatus::savedForLater(), R"({"state": "savedForLater"})"},
        {BugStatus::waitingForProvider(), R"({"state": "waitingForProvider"})"},
        {BugStatus::analyzing(), R"({"state": "analyzing"})"},
        {BugStatus::analyzed(), R"({"state": "analyzed"})"},
        {BugStatus::failed(QString()), R"({"state": "failed", "message": ""})"},
        {BugStatus::failed(u"No provider"_qs), R"({"state": "failed", "message": "No provider"})"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.status.toJson(), parseObject(c.written)) << c.written;
        EXPECT_EQ(BugStatus::fromJson(c.status.toJson()), c.status) << c.written;
    }
}

TEST(BugStatus, EqualityAndHashing)
{
    EXPECT_EQ(BugStatus::failed(u"a"_qs), BugStatus::failed(u"a"_qs));
    EXPECT_NE(BugStatus::failed(u"a"_qs), BugStatus::failed(u"b"_qs));
    EXPECT_NE(BugStatus::failed(QString()), BugStatus::analyzed());
    EXPECT_EQ(qHash(BugStatus::failed(u"a"_qs)), qHash(BugStatus::failed(u"a"_qs)));
    EXPECT_NE(qHash(BugStatus::queued()), qHash(BugStatus::analyzing()));
}
