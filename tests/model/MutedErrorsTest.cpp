#include "model/MutedErrors.h"
#include "model/InputEvent.h"
#include "model/JsonCoding.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace tollix;

namespace {

QString repeated(QChar c, int n)
{
    return QString(n, c);
}

InputEvent errorEvent(InputEventKind kind, std::optional<QString> url,
                      std::optional<QString> method = std::nullopt,
                      std::optional<QString> text = std::nullopt)
{
    InputEvent event;
    event.kind = kind;
    event.url = std::move(url);
    event.method = std::move(method);
    event.text = std::move(text);
    return event;
}

const QUuid projectA("A1B2C3D4-E5F6-4789-ABCD-0123456789EF");
const QUuid projectB("0F0E0D0C-0B0A-4909-8807-060504030201");

} // namespace

TEST(MutedErrors, NormalizedMessage)
{
    const struct
    {
        QString message;
        QString normalized;
    } cases[] = {
        {"", ""},
        {"   \n\t  ", ""},
        {"  Something failed.  ", "Something failed"},
        {"Order 3f2504e0-4f89-11d3-9a0c-0305e82c3301 missing", "Order <id> missing"},
        {"Order 3F2504E0-4F89-11D3-9A0C-0305E82C3301 missing", "Order <id> missing"},
        {"Timed out after 30001 ms", "Timed out after <n> ms"},
        {"Retried 42 times", "Retried 42 times"},
        {"Took 100 ms", "Took <n> ms"},
        {"Error at https://example.com/app.js:10:20 in main", "Error at <url> in main"},
        {"Error at https://example.com/app.js:10:20", "Error at <url>"},
        {"app.3f9a1c2b7d4e.js failed", "app.<id>.js failed"},
        {"chunk deadbeefcafe1234 bad", "chunk <id> bad"},
        {"id 123456789012345 unknown", "id <id> unknown"},
        {"main.js:12:7 TypeError", "main.js TypeError"},
        {"Line one\n   line two\r\n\tthree", "Line one line two three"},
        {"Failed \"https://a.b/c?q=1\" now", "Failed \"<url>\" now"},
        {"Failed 'http://a.b/c' now", "Failed '<url>' now"},
        {"(see https://x.y/z)", "(see <url>)"},
        {"...Error: x;:", "Error: x"},
        {". a .", " a "},
        {":;,.", ""},
        {"x12345", "x12345"},
        {"v1.2.3", "v1.2.3"},
        {"code 404: Not Found", "code <n>: Not Found"},
        // A word goes on across combining marks and format characters.
        {"Item e\u0301123 gone", "Item e\u0301123 gone"},
        {"Item a\u200b12345 gone", "Item a\u200b12345 gone"},
        {"id deadbeefcafe\u0301 x", "id deadbeefcafe\u0301 x"},
        {"Took \u0661\u0662\u0663 ms", "Took <n> ms"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MutedErrors::normalizedMessage(c.message), c.normalized)
            << c.message.toStdString();
}

TEST(MutedErrors, NormalizedMessageIsCutTo200Characters)
{
    EXPECT_EQ(MutedErrors::normalizedMessage(repeated(u'x', 250)), repeated(u'x', 200));
    EXPECT_EQ(MutedErrors::normalizedMessage(repeated(u'x', 200)), repeated(u'x', 200));

    // User-perceived characters: a combining mark stays with its letter.
    const QString combined = QStringLiteral("e\u0301");
    const QString longText = repeated(u'x', 199) + combined + QStringLiteral("bbb");
    EXPECT_EQ(MutedErrors::normalizedMessage(longText), repeated(u'x', 199) + combined);
    const QString emoji = QStringLiteral("\U0001F600");
    EXPECT_EQ(MutedErrors::normalizedMessage(repeated(u'x', 199) + emoji + emoji),
              repeated(u'x', 199) + emoji);

    // Nothing is trimmed after the cut.
    EXPECT_EQ(MutedErrors::normalizedMessage(repeated(u'x', 199) + QStringLiteral(" b")),
              repeated(u'x', 199) + u' ');
}

TEST(MutedErrors, SignatureSource)
{
    using K = InputEventKind;
    const struct
    {
        InputEvent event;
        QString source;
    } cases[] = {
        {errorEvent(K::consoleError, "https://a.b/app.js?v=3"), "https://a.b/app.js"},
        {errorEvent(K::consoleError, std::nullopt), "page"},
        {errorEvent(K::jsError, ""), "page"},
        {errorEvent(K::networkError, "https://a.b/api?x=1", "GET"), "GET https://a.b/api"},
        {errorEvent(K::networkError, std::nullopt, "GET"), "page"},
        {errorEvent(K::networkError, "", "POST"), "page"},
        {errorEvent(K::networkError, "https://a.b/api", ""), "https://a.b/api"},
        {errorEvent(K::networkError, "https://a.b/api"), "https://a.b/api"},
        {errorEvent(K::jsError, "https://a.b/api", "GET"), "https://a.b/api"},
        {errorEvent(K::consoleError, "?abc"), "abc"},
        // Cut at the first question mark only; with nothing before it, the
        // text after it is the source.
        {errorEvent(K::consoleError, "?abc?def"), "abc?def"},
        {errorEvent(K::consoleError, "?a=1?b=2"), "a=1?b=2"},
        {errorEvent(K::consoleError, "??x?y"), "?x?y"},
        {errorEvent(K::consoleError, "?"), "?"},
        {errorEvent(K::consoleError, "??"), "?"},
        {errorEvent(K::consoleError, "a?b?c"), "a"},
        {errorEvent(K::consoleError, "https://a.b/x?"), "https://a.b/x"},
        {errorEvent(K::networkError, "?", "GET"), "GET ?"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MutedErrors::signatureSource(c.event), c.source)
            << c.event.url.value_or("(none)").toStdString();
}

TEST(MutedErrors, SignatureOfAnEvent)
{
    const InputEvent event =
        errorEvent(InputEventKind::consoleError, "https://a.b/app.js?v=3", std::nullopt,
                   "  Failed at https://a.b/app.js:1:2 for 12345.  ");
    EXPECT_EQ(MutedErrors::signature(event),
              (ErrorSignature{InputEventKind::consoleError, "Failed at <url> for <n>",
                              "https://a.b/app.js"}));
    const InputEvent silent = errorEvent(InputEventKind::jsError, std::nullopt);
    EXPECT_EQ(MutedErrors::signature(silent),
              (ErrorSignature{InputEventKind::jsError, "", "page"}));
}

TEST(MutedErrors, Keys)
{
    const ErrorSignature signature{InputEventKind::networkError, "bad | worse", "GET https://a/b"};
    const struct
    {
        MutedErrorScope scope;
        std::optional<QUuid> project;
        std::optional<QString> key;
    } cases[] = {
        {MutedErrorScope::exactError, std::nullopt, "sig:networkError|GET https://a/b|bad | worse"},
        {MutedErrorScope::exactError, projectA, "sig:networkError|GET https://a/b|bad | worse"},
        {MutedErrorScope::scriptOrRequest, std::nullopt, "src:GET https://a/b"},
        {MutedErrorScope::project, std::nullopt, std::nullopt},
        {MutedErrorScope::project, QUuid("a1b2c3d4-e5f6-4789-abcd-0123456789ef"),
         "prj:A1B2C3D4-E5F6-4789-ABCD-0123456789EF"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MutedErrors::key(signature, c.scope, c.project), c.key)
            << toText(c.scope).toStdString();
}

TEST(MutedErrors, IsMuted)
{
    using K = InputEventKind;
    const ErrorSignature pageError{K::jsError, "boom", "page"};
    const ErrorSignature otherPageError{K::consoleError, "other", "page"};
    const ErrorSignature scriptError{K::consoleError, "boom", "https://a/app.js"};
    const struct
    {
        QSet<QString> keys;
        ErrorSignature signature;
        std::optional<QUuid> project;
        bool muted;
    } cases[] = {
        {{}, pageError, std::nullopt, false},
        {{}, pageError, projectA, false},
        {{"src:page"}, pageError, std::nullopt, true},
        {{"src:page"}, otherPageError, projectB, true},
        {{"src:page"}, scriptError, std::nullopt, false},
        {{"sig:jsError|page|boom"}, pageError, std::nullopt, true},
        {{"sig:jsError|page|boom"},
         (ErrorSignature{K::consoleError, "boom", "page"}),
         std::nullopt,
         false},
        {{"sig:jsError|page|boom"},
         (ErrorSignature{K::jsError, "boom!", "page"}),
         std::nullopt,
         false},
        {{"prj:A1B2C3D4-E5F6-4789-ABCD-0123456789EF"}, scriptError, projectA, true},
        {{"prj:A1B2C3D4-E5F6-4789-ABCD-0123456789EF"}, scriptError, projectB, false},
        {{"prj:A1B2C3D4-E5F6-4789-ABCD-0123456789EF"}, scriptError, std::nullopt, false},
        {{"prj:a1b2c3d4-e5f6-4789-abcd-0123456789ef"}, scriptError, projectA, false},
        {{"page", "boom", "src: page", "junk"}, pageError, projectA, false},
    };
    for (const auto &c : cases) {
        const MutedErrors muted{c.keys};
        EXPECT_EQ(muted.isMuted(c.signature, c.project), c.muted)
            << QStringList(c.keys.values()).join(',').toStdString() << " / "
            << c.signature.message.toStdString();
    }
}

TEST(MutedErrors, MuteAddsTheScopesKey)
{
    const ErrorSignature signature{InputEventKind::consoleError, "boom", "https://a/app.js"};
    MutedErrors muted;
    EXPECT_FALSE(muted.mute(signature, MutedErrorScope::project));
    EXPECT_TRUE(muted.keys.isEmpty());

    EXPECT_TRUE(muted.mute(signature, MutedErrorScope::scriptOrRequest));
    EXPECT_FALSE(muted.mute(signature, MutedErrorScope::scriptOrRequest));
    EXPECT_TRUE(muted.mute(signature, MutedErrorScope::project, projectA));
    EXPECT_EQ(muted.keys,
              (QSet<QString>{"src:https://a/app.js", "prj:A1B2C3D4-E5F6-4789-ABCD-0123456789EF"}));
    EXPECT_TRUE(muted.isMuted({InputEventKind::jsError, "else", "https://a/app.js"}));
    EXPECT_TRUE(muted.isMuted({InputEventKind::jsError, "else", "page"}, projectA));
}

TEST(MutedErrors, KeysMadeFromEventsMatchAgain)
{
    // The same error seen twice with other details is muted by the first key.
    const InputEvent first =
        errorEvent(InputEventKind::consoleError, "https://a.b/app.js?v=1", std::nullopt,
                   "Order 11111111-2222-4333-8444-555555555555 "
                   "failed at https://a.b/app.js:10:3");
    const InputEvent second =
        errorEvent(InputEventKind::consoleError, "https://a.b/app.js?v=2", std::nullopt,
                   "Order AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE "
                   "failed at https://a.b/app.js:99:1\n");
    MutedErrors muted;
    ASSERT_TRUE(muted.mute(MutedErrors::signature(first), MutedErrorScope::exactError));
    EXPECT_TRUE(muted.isMuted(MutedErrors::signature(second)));
}

TEST(MutedErrors, Json)
{
    EXPECT_EQ(json::encodeCompact(MutedErrors().toJson()), QByteArray(R"({"keys":[]})"));

    const MutedErrors muted{{"src:page", "sig:jsError|page|boom", "something else"}};
    const QJsonObject object = muted.toJson();
    EXPECT_EQ(object.value("keys").toArray(),
              (QJsonArray{"sig:jsError|page|boom", "something else", "src:page"}));
    EXPECT_EQ(MutedErrors::fromJson(object), muted);
    EXPECT_EQ(qHash(MutedErrors::fromJson(object)), qHash(muted));

    const MutedErrors duplicates =
        MutedErrors::fromJson(json::parseDocument(R"({"keys": ["a", "b", "a"], "extra": 1})"));
    EXPECT_EQ(duplicates.keys, (QSet<QString>{"a", "b"}));
}

TEST(MutedErrors, UnreadableJson)
{
    for (const char *text :
         {R"({})", R"({"keys": null})", R"({"keys": "src:page"})", R"({"keys": ["src:page", 1]})",
          R"({"keys": [null]})", R"({"keys": {"a": "b"}})", R"(["src:page"])"}) {
        EXPECT_THROW(MutedErrors::fromJson(json::parseDocument(QByteArray(text))),
                     json::DecodeError)
            << text;
    }
}

TEST(MutedErrorScope, StoredTexts)
{
    EXPECT_EQ(mutedErrorScopeText.allCases(),
              (QList<MutedErrorScope>{MutedErrorScope::exactError, MutedErrorScope::scriptOrRequest,
                                      MutedErrorScope::project}));
    EXPECT_EQ(fromText<MutedErrorScope>(u"project"), MutedErrorScope::project);
    EXPECT_EQ(fromText<MutedErrorScope>(u"Project"), std::nullopt);
}

TEST(MutedErrors, DescribesEachFormOfKey)
{
    const QUuid checkout = QUuid::fromString(u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
    const auto projectName = [&](const QUuid &id) -> std::optional<QString> {
        if (id == checkout)
            return QStringLiteral("Checkout");
        return std::nullopt;
    };
    const struct
    {
        QString key;
        MutedErrors::Description description;
    } cases[] = {
        {"sig:jsError|app.js|boom", {"Exact error", "jsError|app.js|boom"}},
        {"src:GET https://api.example.com/cart",
         {"Script or request", "GET https://api.example.com/cart"}},
        {"prj:6F9619FF-8B86-D011-B42D-00C04FC964FF", {"All errors in a project", "Checkout"}},
        {"prj:00000000-0000-0000-0000-000000000001",
         {"All errors in a project", "A deleted project"}},
        {"prj:not-a-uuid", {"All errors in a project", "A deleted project"}},
        {"SIG:boom", {"Muted", "SIG:boom"}},
        {"something else", {"Muted", "something else"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MutedErrors::describe(c.key, projectName), c.description) << c.key.toStdString();
}
