#include "model/CaptureEvidence.h"
#include "model/CaptureAction.h"
#include "model/InputEvent.h"
#include "model/JsonCoding.h"
#include "model/MutedErrors.h"
#include "model/RetainDuration.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

QJsonObject evidenceObject()
{
    return QJsonObject{{"screenshot", true}, {"replay", false},  {"retain", "oneMinute"},
                       {"logs", true},       {"network", false}, {"errors", true}};
}

InputEvent event(InputEventKind kind, std::optional<QString> text = std::nullopt,
                 std::optional<QString> url = std::nullopt,
                 std::optional<QString> method = std::nullopt)
{
    InputEvent e;
    e.kind = kind;
    e.text = std::move(text);
    e.url = std::move(url);
    e.method = std::move(method);
    return e;
}

QList<InputEventKind> kindsOf(const QList<InputEvent> &events)
{
    QList<InputEventKind> kinds;
    for (const InputEvent &e : events)
        kinds.append(e.kind);
    return kinds;
}

} // namespace

TEST(CaptureAction, StoredTexts)
{
    EXPECT_EQ(captureActionText.allCases(),
              (QList<CaptureAction>{CaptureAction::saveForLater, CaptureAction::issue,
                                    CaptureAction::fix}));
    for (CaptureAction action : captureActionText.allCases())
        EXPECT_EQ(captureActionText.decode(captureActionText.encode(action)), action);
    EXPECT_EQ(toText(CaptureAction::saveForLater), QStringLiteral("saveForLater"));
    EXPECT_EQ(fromText<CaptureAction>(u"fix"), CaptureAction::fix);
    for (const char16_t *text :
         {u"SaveForLater", u"save_for_later", u"Issue", u" fix", u"fix ", u"none", u""}) {
        EXPECT_FALSE(fromText<CaptureAction>(text)) << QString::fromUtf16(text).toStdString();
        EXPECT_THROW(captureActionText.decode(QString::fromUtf16(text)), json::DecodeError);
    }
    EXPECT_THROW(captureActionText.decode(QJsonValue(1)), json::DecodeError);
}

TEST(RetainDuration, StoredTexts)
{
    const QList<std::pair<RetainDuration, const char *>> expected{
        {RetainDuration::twentySeconds, "twentySeconds"},
        {RetainDuration::oneMinute, "oneMinute"},
        {RetainDuration::fiveMinutes, "fiveMinutes"},
        {RetainDuration::fullBuffer, "fullBuffer"},
    };
    ASSERT_EQ(retainDurationText.allCases().size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(retainDurationText.allCases().at(i), expected.at(i).first);
        EXPECT_EQ(toText(expected.at(i).first), QString::fromUtf8(expected.at(i).second));
        EXPECT_EQ(fromText<RetainDuration>(QString::fromUtf8(expected.at(i).second)),
                  expected.at(i).first);
    }
    for (const char16_t *text : {u"TwentySeconds", u"20", u"fullbuffer", u"oneMinute "})
        EXPECT_FALSE(fromText<RetainDuration>(text)) << QString::fromUtf16(text).toStdString();
    EXPECT_EQ(retainSeconds(RetainDuration::twentySeconds), 20.0);
    EXPECT_EQ(retainSeconds(RetainDuration::oneMinute), 60.0);
    EXPECT_EQ(retainSeconds(RetainDuration::fiveMinutes), 300.0);
    EXPECT_EQ(retainSeconds(RetainDuration::fullBuffer), std::nullopt);
}

TEST(RetainDuration, ChoicesForClipLengths)
{
    using R = RetainDuration;
    const struct
    {
        double seconds;
        QList<R> choices;
    } cases[] = {
        {0, {R::fullBuffer}},
        {-5, {R::fullBuffer}},
        {20, {R::fullBuffer}},
        {20.5, {R::twentySeconds, R::fullBuffer}},
        {60, {R::twentySeconds, R::fullBuffer}},
        {60.001, {R::twentySeconds, R::oneMinute, R::fullBuffer}},
        {300, {R::twentySeconds, R::oneMinute, R::fullBuffer}},
        {301, {R::twentySeconds, R::oneMinute, R::fiveMinutes, R::fullBuffer}},
        {std::nan(""), {R::fullBuffer}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(retainChoices(c.seconds), c.choices) << c.seconds;
}

TEST(CaptureEvidence, ReadsAndWritesAllSixKeys)
{
    const CaptureEvidence evidence = CaptureEvidence::fromJson(evidenceObject());
    EXPECT_EQ(evidence,
              (CaptureEvidence{true, false, RetainDuration::oneMinute, true, false, true}));
    EXPECT_EQ(evidence.toJson(), evidenceObject());
    EXPECT_EQ(evidence.toJson().keys(),
              (QStringList{"errors", "logs", "network", "replay", "retain", "screenshot"}));

    // Every value, written and read back, is equal; unknown keys are ignored.
    for (RetainDuration retain : retainDurationText.allCases()) {
        for (int bits = 0; bits < 32; ++bits) {
            const CaptureEvidence value{bool(bits & 1), bool(bits & 2), retain,
                                        bool(bits & 4), bool(bits & 8), bool(bits & 16)};
            QJsonObject written = value.toJson();
            written.insert("extra", 1);
            EXPECT_EQ(CaptureEvidence::fromJson(written), value);
        }
    }
}

TEST(CaptureEvidence, ReadingIsStrict)
{
    const struct
    {
        const char *key;
        QJsonValue value; // Undefined: key removed
    } cases[] = {
        {"screenshot", QJsonValue::Undefined},
        {"replay", QJsonValue::Undefined},
        {"retain", QJsonValue::Undefined},
        {"logs", QJsonValue::Undefined},
        {"network", QJsonValue::Undefined},
        {"errors", QJsonValue::Undefined},
        {"errors", QJsonValue::Null},
        {"screenshot", QJsonValue(1)},
        {"replay", QJsonValue("true")},
        {"logs", QJsonValue(0)},
        {"network", QJsonValue(QJsonArray{})},
        {"retain", QJsonValue("OneMinute")},
        {"retain", QJsonValue("")},
        {"retain", QJsonValue(60)},
        {"retain", QJsonValue::Null},
    };
    for (const auto &c : cases) {
        QJsonObject object = evidenceObject();
        if (c.value.isUndefined())
            object.remove(c.key);
        else
            object.insert(c.key, c.value);
        EXPECT_THROW(CaptureEvidence::fromJson(object), json::DecodeError) << c.key;
    }
    EXPECT_THROW(CaptureEvidence::fromJson(QJsonValue(QJsonArray{})), json::DecodeError);
    EXPECT_THROW(CaptureEvidence::fromJson(QJsonValue("evidence")), json::DecodeError);
}

TEST(CaptureEvidence, EqualityAndHashing)
{
    const CaptureEvidence a{true, true, RetainDuration::fiveMinutes, false, false, true};
    CaptureEvidence b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a, 3), qHash(b, 3));
    b.retain = RetainDuration::fullBuffer;
    EXPECT_NE(a, b);
    b = a;
    b.errors = false;
    EXPECT_NE(a, b);
    EXPECT_EQ((QSet<CaptureEvidence>{a, a, b}).size(), 2);
}

TEST(CaptureEvidence, ErrorKeys)
{
    EXPECT_EQ(CaptureEvidence::errorKey(
                  event(InputEventKind::consoleError, "Boom", "https://shop.test/app.js?v=3")),
              QStringLiteral("consoleError|https://shop.test/app.js|Boom"));
    EXPECT_EQ(CaptureEvidence::errorKey(event(InputEventKind::jsError, "x is undefined")),
              QStringLiteral("jsError|page|x is undefined"));
    // A network error without text: an empty normalised message.
    EXPECT_EQ(CaptureEvidence::errorKey(event(InputEventKind::networkError, std::nullopt,
                                              "https://api.test/cart", "POST")),
              QStringLiteral("networkError|POST https://api.test/cart|"));

    // The key is the muted-error key of the exact error without "sig:".
    const InputEvent e = event(InputEventKind::consoleError, "Order 12345 failed at app.js:10:20",
                               "https://shop.test/");
    EXPECT_EQ(QStringLiteral("sig:") + CaptureEvidence::errorKey(e),
              MutedErrors::key(MutedErrors::signature(e), MutedErrorScope::exactError));
}

TEST(CaptureEvidence, FilterWithoutEvidenceKeepsEverything)
{
    QList<InputEvent> events;
    for (InputEventKind kind : inputEventKindText.allCases())
        events.append(event(kind, "text"));
    EXPECT_EQ(CaptureEvidence::filterEvents(events, std::nullopt, {}), events);
    EXPECT_EQ(CaptureEvidence::filterEvents({}, std::nullopt, {}), QList<InputEvent>{});
}

TEST(CaptureEvidence, FilterByChoices)
{
    using K = InputEventKind;
    QList<InputEvent> events;
    for (K kind : inputEventKindText.allCases())
        events.append(event(kind, "text", "https://shop.test/page", "GET"));

    QList<K> alwaysKept;
    for (K kind : inputEventKindText.allCases())
        if (kind != K::consoleLog && kind != K::networkRequest && kind != K::consoleError &&
            kind != K::jsError && kind != K::networkError)
            alwaysKept.append(kind);
    ASSERT_EQ(alwaysKept.size(), 13);

    const auto keysOf = [&](std::initializer_list<K> kinds) {
        QList<QString> keys;
        for (const InputEvent &e : events)
            if (std::find(kinds.begin(), kinds.end(), e.kind) != kinds.end())
                keys.append(CaptureEvidence::errorKey(e));
        return keys;
    };
    const auto with = [&](QList<K> kinds) {
        // Expected kinds in the order of the input.
        QList<K> ordered;
        for (K kind : inputEventKindText.allCases())
            if (alwaysKept.contains(kind) || kinds.contains(kind))
                ordered.append(kind);
        return ordered;
    };
    const auto evidence = [](bool logs, bool network, bool errors) {
        // screenshot, replay and retain never change the filter
        return CaptureEvidence{false, true, RetainDuration::twentySeconds, logs, network, errors};
    };

    const struct
    {
        const char *name;
        CaptureEvidence evidence;
        QList<QString> attached;
        QList<K> kept;
    } cases[] = {
        {"logs on, network off, errors on, nothing attached",
         evidence(true, false, true),
         {},
         with({K::consoleLog})},
        {"all off", evidence(false, false, false), {}, with({})},
        {"all off, every error attached", evidence(false, false, false),
         keysOf({K::consoleError, K::jsError, K::networkError}), with({})},
        {"network on", evidence(false, true, false), {}, with({K::networkRequest})},
        {"errors on, js error attached", evidence(false, false, true), keysOf({K::jsError}),
         with({K::jsError})},
        {"errors on, every error attached", evidence(true, true, true),
         keysOf({K::consoleError, K::jsError, K::networkError}),
         with({K::consoleLog, K::networkRequest, K::consoleError, K::jsError, K::networkError})},
        {"errors on, key in other case",
         evidence(false, false, true),
         {keysOf({K::consoleError}).first().toUpper()},
         with({})},
        {"errors on, key of another kind",
         evidence(false, false, true),
         {QStringLiteral("consoleLog|https://shop.test/page|text")},
         with({})},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kindsOf(CaptureEvidence::filterEvents(events, c.evidence, c.attached)), c.kept)
            << c.name;
}

TEST(CaptureEvidence, FilterKeepsOrderAndMatchesNormalisedErrors)
{
    const CaptureEvidence evidence{true, true, RetainDuration::fullBuffer, false, false, true};
    const InputEvent click = event(InputEventKind::click);
    const InputEvent first =
        event(InputEventKind::consoleError, "Order 1234 failed", "https://a.test/x");
    const InputEvent second =
        event(InputEventKind::consoleError, "Order 98765 failed", "https://a.test/x?y=1");
    const InputEvent other =
        event(InputEventKind::consoleError, "Order 12 failed", "https://a.test/x");
    const InputEvent key = event(InputEventKind::keyPress, "a");
    const InputEvent silent =
        event(InputEventKind::networkError, std::nullopt, "https://a.test/api", "GET");

    // Numbers of three or more digits normalise alike: attaching one attaches both.
    EXPECT_EQ(CaptureEvidence::errorKey(first), CaptureEvidence::errorKey(second));
    EXPECT_NE(CaptureEvidence::errorKey(first), CaptureEvidence::errorKey(other));

    const QList<InputEvent> events{first, click, other, second, key, silent};
    EXPECT_EQ(CaptureEvidence::filterEvents(events, evidence, {CaptureEvidence::errorKey(first)}),
              (QList<InputEvent>{first, click, second, key}));
    EXPECT_EQ(CaptureEvidence::filterEvents(
                  events, evidence, {QStringLiteral("networkError|GET https://a.test/api|")}),
              (QList<InputEvent>{click, key, silent}));
}
