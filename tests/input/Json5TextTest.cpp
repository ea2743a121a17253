#include "input/leader/Json5Text.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include "InputTestPrinting.h"

using namespace tollix;

TEST(Json5Text, ReadsTheRelaxedFormAsPlainJson)
{
    const struct
    {
        const char *text;
        const char *json; // compact; nullptr: not read
    } cases[] = {
        {R"({"a": [1, 2]})", R"({"a":[1,2]})"},
        {"// head\n{\"a\": 1 // tail\n}", R"({"a":1})"},
        {"{\"a\": /* x, } */ 1}", R"({"a":1})"},
        {"{\"a\": 1 /* never closed }", nullptr},
        {R"({"a": [1, 2,], "b": {"c": 1,},})", R"({"a":[1,2],"b":{"c":1}})"},
        {"{\"a\": [1, /* last */\n],}", R"({"a":[1]})"},
        {R"({a: 1, $b_2: true, _c: null})", R"({"$b_2":true,"_c":null,"a":1})"},
        {R"({a /* name */ : 1})", R"({"a":1})"},
        {R"({ü: 1})", R"({"ü":1})"},
        {R"({'a': 'it\'s', b: 'say "hi"'})", R"({"a":"it's","b":"say \"hi\""})"},
        {R"({"a": "it\'s \"so\" \\ \u0041"})", R"({"a":"it's \"so\" \\ A"})"},
        {R"({"a": "// not a comment", 'b': '/* nor this */'})",
         R"({"a":"// not a comment","b":"/* nor this */"})"},
        {"{\"a\": \"one \\\ntwo\"}", R"({"a":"one two"})"},
        {"\xef\xbb\xbf{\"a\":\xc2\xa0"
         "1}",
         R"({"a":1})"},
        {R"({"a": 'open)", nullptr},
        {R"({a: b})", nullptr},
        {R"({"a": 0x1F})", nullptr},
        {R"({"a": Infinity})", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        const auto document = Json5Text::parse(QString::fromUtf8(c.text));
        if (!c.json) {
            EXPECT_FALSE(document) << c.text;
            continue;
        }
        ASSERT_TRUE(document) << c.text;
        EXPECT_EQ(document->toJson(QJsonDocument::Compact), QByteArray(c.json)) << c.text;
    }
}
