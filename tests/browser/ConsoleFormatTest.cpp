#include "browser/ConsoleFormat.h"
#include "support/QtTextPrinting.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tollix;

TEST(ConsoleFormat, AppliesTheFormatDirectivesOfTheFirstString)
{
    const struct
    {
        QStringList arguments;
        bool firstIsString;
        QString text;
    } cases[] = {
        {{"%d items", "three"}, true, "three items"},
        {{"%c styled", "color: red"}, true, "styled"},
        {{"total %s", "a", "b"}, true, "total a b"},
        {{"a", "b"}, true, "a b"},
        {{"100%"}, true, "100%"},
        {{"%%"}, true, "%"},
        {{"%x"}, true, "%x"},
        {{"%s and %s", "one"}, true, "one and %s"},
        {{"%i/%f/%o/%O", "1", "2.5", "{}", "[]"}, true, "1/2.5/{}/[]"},
        {{"%c", "color: red"}, true, ""},
        {{"%c%c", "a"}, true, ""},
        {{"%s", "", "b"}, true, "b"},
        {{"  %s  ", "x", "", "y"}, true, "x y"},
        // Not a format: an object first, or no "%" in it.
        {{"%d items", "three"}, false, "%d items three"},
        {{"", "b", ""}, true, " b "},
        {{}, true, ""},
        {{""}, true, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatConsoleArgs(c.arguments, c.firstIsString), c.text)
            << c.arguments.join('|').toStdString();
}

namespace {

QJsonObject params(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// Console calls as the browser sent them (recorded from Chromium), and the
// text its own console shows for each, in one line.
TEST(ConsoleFormat, ConsoleCallsReadAsTheBrowsersConsoleShowsThem)
{
    const struct
    {
        const char *params;
        QString text;
    } cases[] = {
        // An undefined argument has neither value nor description.
        {R"j({"type":"log","args":[{"type":"string","value":"a"},{"type":"undefined"},
             {"type":"number","value":1,"description":"1"}]})j",
         "a undefined 1"},
        {R"j({"type":"log","args":[{"type":"string","value":"%o and %O"},
             {"type":"object","className":"Object","description":"Object","preview":{
               "type":"object","description":"Object","overflow":false,"properties":[
                 {"name":"a","type":"number","value":"1"},
                 {"name":"b","type":"string","value":"x"}]}},
             {"type":"object","subtype":"array","className":"Array","description":"Array(3)",
              "preview":{"type":"object","subtype":"array","description":"Array(3)",
                "overflow":false,"properties":[{"name":"0","type":"number","value":"1"},
                  {"name":"1","type":"number","value":"2"},
                  {"name":"2","type":"number","value":"3"}]}}]})j",
         "{a: 1, b: 'x'} and Array(3) [1, 2, 3]"},
        // Nested objects folded, null kept, and what the preview left out.
        {R"j({"type":"log","args":[{"type":"object","className":"Object","description":"Object",
             "preview":{"type":"object","description":"Object","overflow":true,"properties":[
               {"name":"c","type":"object","value":"Object"},
               {"name":"e","type":"object","value":"Array(2)","subtype":"array"},
               {"name":"f","type":"object","value":"null","subtype":"null"},
               {"name":"odd key","type":"boolean","value":"true"}]}}]})j",
         "{c: {…}, e: Array(2), f: null, 'odd key': true, …}"},
        {R"j({"type":"log","args":[{"type":"object","subtype":"array","className":"Array",
             "description":"Array(3)","preview":{"type":"object","subtype":"array",
             "description":"Array(3)","overflow":false,"properties":[
               {"name":"0","type":"undefined","value":"undefined"},
               {"name":"1","type":"object","value":"null","subtype":"null"},
               {"name":"2","type":"string","value":"x"}]}}]})j",
         "Array(3) [undefined, null, 'x']"},
        {R"j({"type":"log","args":[{"type":"object","subtype":"map","className":"Map",
             "description":"Map(1)","preview":{"type":"object","subtype":"map",
             "description":"Map(1)","overflow":false,"properties":[
               {"name":"size","type":"number","value":"1"}],"entries":[
               {"key":{"type":"string","description":"k","overflow":false,"properties":[]},
                "value":{"type":"number","description":"2","overflow":false,"properties":[]}}]}},
             {"type":"object","subtype":"set","className":"Set","description":"Set(1)",
              "preview":{"type":"object","subtype":"set","description":"Set(1)",
              "overflow":false,"properties":[{"name":"size","type":"number","value":"1"}],
              "entries":[{"value":{"type":"number",
              "description":"1","overflow":false,"properties":[]}}]}}]})j",
         "Map(1) {'k' => 2} Set(1) {1}"},
        {R"j({"type":"log","args":[{"type":"object","className":"Point","description":"Point",
             "preview":{"type":"object","description":"Point","overflow":false,
             "properties":[{"name":"x","type":"number","value":"1"}]}}]})j",
         "Point {x: 1}"},
        // Without a preview (a message replayed at attach), the description.
        {R"j({"type":"log","args":[{"type":"object","className":"Object",
             "description":"Object"}]})j",
         "Object"},
        {R"j({"type":"log","args":[{"type":"object","subtype":"null","value":null},
             {"type":"boolean","value":true},
             {"type":"bigint","unserializableValue":"12n","description":"12n"},
             {"type":"symbol","description":"Symbol(s)"},
             {"type":"number","unserializableValue":"NaN","description":"NaN"},
             {"type":"number","unserializableValue":"-0","description":"-0"}]})j",
         "null true 12n Symbol(s) NaN -0"},
        // An error keeps its whole description, stack and all.
        {R"j({"type":"error","args":[{"type":"object","subtype":"error","className":"Error",
             "description":"Error: multi\nline\n    at <anonymous>:1:15","preview":{
             "type":"object","subtype":"error","description":"Error: multi\nline",
             "overflow":false,"properties":[]}}]})j",
         "Error: multi\nline\n    at <anonymous>:1:15"},
        {R"j({"type":"assert","args":[{"type":"string","value":"it broke"},
             {"type":"number","value":3,"description":"3"}]})j",
         "Assertion failed: it broke 3"},
        {R"j({"type":"assert","args":[{"type":"string","value":"console.assert"}]})j",
         "Assertion failed: console.assert"},
        {R"j({"type":"assert","args":[]})j", "Assertion failed"},
        {R"j({"type":"log","args":[{"type":"string","value":"%s|%s"},
             {"type":"undefined"},{"type":"string","value":"y"}]})j",
         "undefined|y"},
        // An argument that is no object spoils the call.
        {R"j({"type":"log","args":[{"type":"string","value":"x"}, 3]})j", ""},
        {R"j({"type":"log"})j", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(consoleCallText(params(c.params)), c.text) << c.params;
}

// Exceptions as the browser sent them (recorded from Chromium).
TEST(ConsoleFormat, ExceptionsKeepTheThrownValueAndTheStack)
{
    const struct
    {
        const char *params;
        QString text;
    } cases[] = {
        {R"j({"exceptionDetails":{"text":"Uncaught","exception":{"type":"string",
             "value":"text thrown"}}})j",
         "Uncaught text thrown"},
        {R"j({"exceptionDetails":{"text":"Uncaught (in promise)","exception":{
             "type":"string","value":"rejected text"}}})j",
         "Uncaught (in promise) rejected text"},
        {R"j({"exceptionDetails":{"text":"Uncaught","exception":{"type":"object",
             "className":"Object","description":"Object","preview":{"type":"object",
             "description":"Object","overflow":false,"properties":[
               {"name":"code","type":"number","value":"5"}]}}}})j",
         "Uncaught {code: 5}"},
        {R"j({"exceptionDetails":{"text":"Uncaught","exception":{"type":"undefined"}}})j",
         "Uncaught undefined"},
        // A value carries no stack: where it was thrown comes from the
        // exception's own stack trace, or else the script's position.
        {R"j({"exceptionDetails":{"text":"Uncaught","url":"http://a.test/app.js",
             "lineNumber":12,"columnNumber":4,"exception":{"type":"string","value":"bad"},
             "stackTrace":{"callFrames":[
               {"functionName":"fail","url":"http://a.test/app.js","lineNumber":12,"columnNumber":4},
               {"functionName":"","url":"http://a.test/page.html","lineNumber":3,"columnNumber":8},
               {"functionName":"outer","url":"http://a.test/app.js","lineNumber":1,"columnNumber":0},
               {"functionName":"main","url":"http://a.test/app.js","lineNumber":0,"columnNumber":0}]}}})j",
         "Uncaught bad\n    at fail (http://a.test/app.js:13:5)\n"
         "    at http://a.test/page.html:4:9\n    at outer (http://a.test/app.js:2:1)"},
        {R"j({"exceptionDetails":{"text":"Uncaught (in promise)","url":"http://a.test/page.html",
             "lineNumber":3,"columnNumber":8,"exception":{"type":"object","className":"Object",
             "description":"Object","preview":{"type":"object","description":"Object",
             "overflow":false,"properties":[{"name":"code","type":"number","value":"5"}]}}}})j",
         "Uncaught (in promise) {code: 5}\n    at http://a.test/page.html:4:9"},
        {R"j({"exceptionDetails":{"text":"Uncaught","exception":{"type":"object",
             "subtype":"error","className":"Error",
             "description":"Error: boom\n    at a (x.js:1:1)\n    at b (x.js:2:1)"}}})j",
         "Error: boom\n    at a (x.js:1:1)\n    at b (x.js:2:1)"},
        // A long message is cut, and the stack's first frames still follow.
        {R"j({"exceptionDetails":{"text":"Uncaught","exception":{"type":"object",
             "subtype":"error","className":"Error","description":
             "Error: line one\nline two\nline three\nline four\n    at f (a.js:1:2)\n    at g (a.js:3:4)\n    at h (a.js:5:6)\n    at i (a.js:7:8)"}}})j",
         "Error: line one\nline two\nline three\n    at f (a.js:1:2)\n    at g (a.js:3:4)\n"
         "    at h (a.js:5:6)"},
        {R"j({"exceptionDetails":{"text":"Uncaught","exception":{"type":"object",
             "subtype":"error","className":"Error","description":"Error: a\nb\nc\nd\ne"}}})j",
         "Error: a\nb\nc"},
        {R"j({"exceptionDetails":{"text":"Uncaught SyntaxError: Unexpected token '}'"}})j",
         "Uncaught SyntaxError: Unexpected token '}'"},
        {R"j({"exceptionDetails":{}})j", "JavaScript exception"},
        {R"j({})j", "JavaScript exception"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(exceptionText(params(c.params)), c.text) << c.params;
}
