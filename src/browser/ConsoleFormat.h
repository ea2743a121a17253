#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tollix {

// The text a console call shows for its argument strings. When the first
// argument is a string holding "%", it is a format: %s, %d, %i, %f, %o and %O
// take the next argument as it is, %c takes one and writes nothing, %% is
// "%"; the arguments left over follow, one space apart. Otherwise the
// arguments are joined with one space.
QString formatConsoleArgs(const QStringList &arguments, bool firstIsString);

// A value the page handed over (a console argument or a thrown value), as
// the browser's own console shows it in one line: a string as it is, other
// primitives as JavaScript writes them ("undefined", "null", "12n", "NaN"),
// an object with a preview by its properties ("{a: 1, b: 'x'}",
// "Array(3) [1, 2, 3]", "Map(1) {1 => 2}", "Foo {x: 1}", "…" for what the
// preview left out), any other object by its description ("Error: …" with its
// stack, "/re/g", "Array(3)").
QString remoteObjectText(const QJsonObject &object);

// The text of a console call's notification parameters: its arguments
// formatted as above; a failed assertion starts with "Assertion failed:".
// Empty without arguments.
QString consoleCallText(const QJsonObject &params);

// The text of an exception notification's parameters. A thrown value the
// console writes out follows the browser's words ("Uncaught text",
// "Uncaught (in promise) {code: 5}"); an error or function is its
// description. Either is cut to its first three lines of message and the
// first three lines of its stack after them.
QString exceptionText(const QJsonObject &params);

} // namespace tollix
