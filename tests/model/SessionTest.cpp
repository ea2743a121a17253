#include "model/Session.h"
#include "model/JsonCoding.h"

#include <QFile>
#include <QJsonArray>
#include <QSet>

#include <functional>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

const QUuid sessionID("5C1E9A3B-7D24-4F0B-8E61-2A9D3F4B6C70");

QDateTime at(const char *text)
{
    return *json::parseDate(QString::fromUtf8(text));
}

QJsonObject parseObject(const QByteArray &text)
{
    return json::parseDocument(text).toObject();
}

QSet<QString> keysOf(const QJsonObject &object)
{
    const QStringList keys = object.keys();
    return QSet<QString>(keys.begin(), keys.end());
}

const char *segmentOne =
    R"({"fileName": "n1.m4a", "startDate": "2026-03-14T10:00:00Z", "endDate": "2026-03-14T10:01:00.000Z"})";

Session fullSession()
{
    Session session;
    session.id = sessionID;
    session.name = QStringLiteral("Session 14 Mar 2026, 10:15");
    session.startedAt = at("2026-03-14T10:15:00.125Z");
    session.endedAt = at("2026-03-14T10:42:07.250Z");
    session.sourceDescription = QStringLiteral("Display 1");
    session.folderName = QStringLiteral("2026-03-14_101500_5C1E9A3B");
    session.narrationSegments = QList<NarrationSegment>{
        {QStringLiteral("n1.m4a"), at("2026-03-14T10:16:00Z"), at("2026-03-14T10:17:00Z")}};
    session.projectID = QUuid("A1B2C3D4-E5F6-4789-ABCD-0123456789EF");
    return session;
}

} // namespace

TEST(NarrationSegment, StrictReading)
{
    const struct
    {
        const char *key;
        QJsonValue value; // Undefined removes the key
        bool readable;
    } cases[] = {
        {"fileName", "other.m4a", true},
        {"startDate", "2026-03-14T10:00:00.5+01:00", true},
        {"extra", 1, true},
        {"fileName", QJsonValue::Undefined, false},
        {"fileName", QJsonValue::Null, false},
        {"fileName", 3, false},
        {"startDate", QJsonValue::Undefined, false},
        {"startDate", "yesterday", false},
        {"startDate", 794880000, false},
        {"endDate", QJsonValue::Undefined, false},
        {"endDate", QJsonValue::Null, false},
        {"endDate", "2026-03-14T10:00:00", false},
    };
    for (const auto &c : cases) {
        QJsonObject object = parseObject(segmentOne);
        if (c.value.isUndefined())
            object.remove(c.key);
        else
            object.insert(c.key, c.value);
        bool readable = true;
        try {
            NarrationSegment::fromJson(object);
        } catch (const json::DecodeError &) {
            readable = false;
        }
        EXPECT_EQ(readable, c.readable) << c.key;
    }
}

TEST(NarrationSegment, RoundTrip)
{
    const NarrationSegment segment = NarrationSegment::fromJson(parseObject(segmentOne));
    EXPECT_EQ(segment.fileName, "n1.m4a");
    EXPECT_EQ(segment.startDate, at("2026-03-14T10:00:00Z"));
    const QJsonObject object = segment.toJson();
    EXPECT_EQ(keysOf(object), (QSet<QString>{"fileName", "startDate", "endDate"}));
    EXPECT_EQ(object.value("endDate").toString(), "2026-03-14T10:01:00.000Z");
    EXPECT_EQ(NarrationSegment::fromJson(object), segment);
    EXPECT_EQ(qHash(NarrationSegment::fromJson(object)), qHash(segment));
}

TEST(Session, OnlyIdGivesDefaults)
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const Session session =
        Session::fromJson(parseObject(R"({"id": "5c1e9a3b-7d24-4f0b-8e61-2a9d3f4b6c70"})"));
    const QDateTime after = QDateTime::currentDateTimeUtc();

    EXPECT_EQ(session.id, sessionID);
    EXPECT_EQ(session.name, "Session");
    EXPECT_GE(session.startedAt, before);
    EXPECT_LE(session.startedAt, after);
    EXPECT_EQ(session.endedAt, std::nullopt);
    EXPECT_EQ(session.sourceDescription, "");
    EXPECT_EQ(session.folderName, "");
    EXPECT_EQ(session.narrationSegments, std::nullopt);
    EXPECT_EQ(session.projectID, std::nullopt);

    const QJsonObject written = session.toJson();
    EXPECT_EQ(keysOf(written),
              (QSet<QString>{"id", "name", "startedAt", "sourceDescription", "folderName"}));
    EXPECT_EQ(written.value("id").toString(), "5C1E9A3B-7D24-4F0B-8E61-2A9D3F4B6C70");
    EXPECT_EQ(written.value("sourceDescription"), QJsonValue(""));
}

TEST(Session, UnreadableOnlyWithoutObjectOrId)
{
    for (const char *text : {R"({})", R"({"id": null})", R"({"id": 7})", R"({"id": "5C1E9A3B"})",
                             R"({"name": "x", "startedAt": "2026-03-14T10:15:00Z"})", R"([])"}) {
        EXPECT_THROW(Session::fromJson(json::parseDocument(QByteArray(text))), json::DecodeError)
            << text;
    }
    EXPECT_THROW(Session::fromJson(QJsonValue("session")), json::DecodeError);
}

TEST(Session, LenientKeys)
{
    const Session full = fullSession();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const struct
    {
        const char *key;
        QJsonValue value; // Undefined removes the key
        std::function<bool(const Session &)> check;
    } cases[] = {
        {"name", "", [](const Session &s) { return s.name == "Session"; }},
        {"name", " ", [](const Session &s) { return s.name == " "; }},
        {"name", QJsonValue::Null, [](const Session &s) { return s.name == "Session"; }},
        {"name", 12, [](const Session &s) { return s.name == "Session"; }},
        {"name", QJsonValue::Undefined, [](const Session &s) { return s.name == "Session"; }},
        {"startedAt", "not a date", [&](const Session &s) { return s.startedAt >= now; }},
        {"startedAt", 12345, [&](const Session &s) { return s.startedAt >= now; }},
        {"startedAt", "2026-03-14T10:15:00Z",
         [](const Session &s) { return s.startedAt == at("2026-03-14T10:15:00.000Z"); }},
        {"endedAt", "soon", [](const Session &s) { return !s.endedAt; }},
        {"endedAt", QJsonValue::Null, [](const Session &s) { return !s.endedAt; }},
        {"sourceDescription", false, [](const Session &s) { return s.sourceDescription == ""; }},
        {"folderName", QJsonArray{"a"}, [](const Session &s) { return s.folderName == ""; }},
        {"folderName", "../elsewhere",
         [](const Session &s) { return s.folderName == "../elsewhere"; }},
        {"projectID", "project", [](const Session &s) { return !s.projectID; }},
        {"projectID", "a1b2c3d4-e5f6-4789-abcd-0123456789ef",
         [](const Session &s) {
             return s.projectID == QUuid("A1B2C3D4-E5F6-4789-ABCD-0123456789EF");
         }},
        {"narrationSegments", QJsonArray(),
         [](const Session &s) { return s.narrationSegments == QList<NarrationSegment>(); }},
        {"narrationSegments", QJsonValue::Null,
         [](const Session &s) { return !s.narrationSegments; }},
        {"narrationSegments", QJsonObject(), [](const Session &s) { return !s.narrationSegments; }},
        {"narrationSegments",
         QJsonArray{json::parseDocument(segmentOne),
                    QJsonObject{{"fileName", "n2.m4a"}, {"startDate", "2026-03-14T10:02:00Z"}}},
         [](const Session &s) { return !s.narrationSegments; }},
        {"narrationSegments", QJsonArray{json::parseDocument(segmentOne), "n2.m4a"},
         [](const Session &s) { return !s.narrationSegments; }},
        {"narrationSegments", QJsonArray{json::parseDocument(segmentOne)},
         [](const Session &s) {
             return s.narrationSegments && s.narrationSegments->size() == 1 &&
                    s.narrationSegments->first().fileName == "n1.m4a";
         }},
    };
    for (const auto &c : cases) {
        QJsonObject object = full.toJson();
        if (c.value.isUndefined())
            object.remove(c.key);
        else
            object.insert(c.key, c.value);
        const Session session = Session::fromJson(object);
        EXPECT_TRUE(c.check(session)) << c.key;
        EXPECT_EQ(session.id, full.id) << c.key;
    }
}

TEST(Session, RoundTripAndOptionalKeys)
{
    const Session full = fullSession();
    const QJsonObject object = full.toJson();
    EXPECT_EQ(keysOf(object),
              (QSet<QString>{"id", "name", "startedAt", "endedAt", "sourceDescription",
                             "folderName", "narrationSegments", "projectID"}));
    EXPECT_EQ(object.value("startedAt").toString(), "2026-03-14T10:15:00.125Z");
    EXPECT_EQ(Session::fromJson(object), full);
    EXPECT_EQ(Session::fromJson(json::parseDocument(json::encodeDocument(object))), full);
    EXPECT_EQ(qHash(Session::fromJson(object)), qHash(full));

    Session empty = full;
    empty.narrationSegments = QList<NarrationSegment>();
    EXPECT_EQ(empty.toJson().value("narrationSegments"), QJsonValue(QJsonArray()));
    EXPECT_EQ(Session::fromJson(empty.toJson()), empty);
    EXPECT_NE(empty, full);

    Session absent = full;
    absent.narrationSegments.reset();
    absent.endedAt.reset();
    absent.projectID.reset();
    EXPECT_NE(absent, empty);
    const QJsonObject written = absent.toJson();
    EXPECT_FALSE(written.contains("narrationSegments"));
    EXPECT_FALSE(written.contains("endedAt"));
    EXPECT_FALSE(written.contains("projectID"));
    EXPECT_EQ(Session::fromJson(written), absent);
}

TEST(Session, EqualityTakesEveryField)
{
    const Session base = fullSession();
    const std::function<void(Session &)> changes[] = {
        [](Session &s) { s.id = QUuid::createUuid(); },
        [](Session &s) { s.name += u'!'; },
        [](Session &s) { s.startedAt = s.startedAt.addMSecs(1); },
        [](Session &s) { s.endedAt.reset(); },
        [](Session &s) { s.sourceDescription.clear(); },
        [](Session &s) { s.folderName = "other"; },
        [](Session &s) { (*s.narrationSegments)[0].fileName = "n9.m4a"; },
        [](Session &s) { s.projectID = QUuid::createUuid(); },
    };
    for (const auto &change : changes) {
        Session other = base;
        change(other);
        EXPECT_NE(other, base);
    }
}

TEST(Session, ReadsTheSessionFixture)
{
    QFile file(QStringLiteral(TOLLIX_TEST_DATA_DIR "/sessions/session.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Session session = Session::fromJson(json::parseDocument(file.readAll()));
    EXPECT_EQ(session.id, sessionID);
    EXPECT_EQ(session.name, "Session 14 Mar 2026, 10:15");
    EXPECT_EQ(session.startedAt, at("2026-03-14T10:15:00Z"));
    EXPECT_EQ(session.endedAt, at("2026-03-14T10:42:07.250Z"));
    EXPECT_EQ(session.sourceDescription, QStringLiteral("Display 1 (1920×1080)"));
    EXPECT_EQ(session.folderName, "2026-03-14_101500_5C1E9A3B");
    EXPECT_EQ(session.projectID, QUuid("A1B2C3D4-E5F6-4789-ABCD-0123456789EF"));
    ASSERT_TRUE(session.narrationSegments.has_value());
    ASSERT_EQ(session.narrationSegments->size(), 2);
    EXPECT_EQ(session.narrationSegments->at(0).startDate, at("2026-03-14T10:16:02.125Z"));
    EXPECT_EQ(session.narrationSegments->at(1).fileName, "narration-2.m4a");

    const QJsonObject written = session.toJson();
    EXPECT_FALSE(written.contains("unknownKey"));
    EXPECT_EQ(written.value("projectID").toString(), "A1B2C3D4-E5F6-4789-ABCD-0123456789EF");
    EXPECT_EQ(Session::fromJson(written), session);

    // A moment in the second narration file.
    const auto position =
        narrationPosition(*session.narrationSegments, at("2026-03-14T10:35:00.500Z"));
    ASSERT_TRUE(position.has_value());
    EXPECT_EQ(position->fileName, "narration-2.m4a");
    EXPECT_DOUBLE_EQ(position->offset, 300.5);
}

TEST(NarrationPosition, FindsTheCoveringSegment)
{
    const QList<NarrationSegment> segments = {
        {"first.m4a", at("2026-03-14T10:00:00Z"), at("2026-03-14T10:01:00Z")},
        {"second.m4a", at("2026-03-14T10:01:00Z"), at("2026-03-14T10:02:00Z")},
    };
    const struct
    {
        const char *moment;
        std::optional<NarrationPosition> position;
    } cases[] = {
        {"2026-03-14T10:00:00Z", NarrationPosition{"first.m4a", 0}},
        {"2026-03-14T10:00:30.5Z", NarrationPosition{"first.m4a", 30.5}},
        {"2026-03-14T10:01:00Z", NarrationPosition{"first.m4a", 60}},
        {"2026-03-14T10:01:00.2Z", NarrationPosition{"first.m4a", 60.2}},
        {"2026-03-14T10:01:00.25Z", NarrationPosition{"first.m4a", 60.25}},
        {"2026-03-14T10:01:00.3Z", NarrationPosition{"second.m4a", 0.3}},
        {"2026-03-14T10:02:00.2Z", NarrationPosition{"second.m4a", 60.2}},
        {"2026-03-14T10:02:00.25Z", NarrationPosition{"second.m4a", 60.25}},
        {"2026-03-14T10:02:00.3Z", std::nullopt},
        {"2026-03-14T09:59:59.999Z", std::nullopt},
        {"2026-03-14T11:00:00+01:00", NarrationPosition{"first.m4a", 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(narrationPosition(segments, at(c.moment)), c.position) << c.moment;
}

TEST(NarrationPosition, OverlapsAndEmptyLists)
{
    const QList<NarrationSegment> overlapping = {
        {"late.m4a", at("2026-03-14T10:00:30Z"), at("2026-03-14T10:02:00Z")},
        {"early.m4a", at("2026-03-14T10:00:00Z"), at("2026-03-14T10:01:00Z")},
    };
    EXPECT_EQ(narrationPosition(overlapping, at("2026-03-14T10:00:45Z")),
              (NarrationPosition{"late.m4a", 15}));
    EXPECT_EQ(narrationPosition(overlapping, at("2026-03-14T10:00:15Z")),
              (NarrationPosition{"early.m4a", 15}));
    EXPECT_EQ(narrationPosition({}, at("2026-03-14T10:00:15Z")), std::nullopt);
}
