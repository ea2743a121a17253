#pragma once

#include "handoff/FileChecks.h"
#include "handoff/HandoffCaptures.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// The four tools the MCP server offers coding agents over the captures:
// list the waiting bugs, read one, claim one and report back.
namespace tollix::MCPTools {

struct ToolResult
{
    QString text;
    bool isError = false;

    bool operator==(const ToolResult &) const = default;
};

// A tool's result as the response carries it: the text in UTF-8.
struct ToolText
{
    QByteArray utf8;
    bool isError = false;
    // The tools/call response up to its id, when written already: kept
    // answers carry it, so that a repeated call costs no escaping.
    QByteArray responseHead;
    // The files the answer looked for: a kept answer holds while they stay.
    FileChecks files;
};

// A tool's answer before its text is written: a success carries its
// document, so that the JSON can be written on another thread than the one
// the captures live on.
struct ToolAnswer
{
    ToolResult result;
    std::optional<QJsonObject> document;
    FileChecks files;

    // The result, with a success's document written as indented JSON.
    ToolResult finished() const;
    // The same in UTF-8, as it goes on the wire.
    ToolText written() const;
};

// The tools/list entries, built once.
const QJsonArray &definitions();

// Runs one tool. Successful calls answer with a JSON document; failures,
// an unknown tool among them, with a sentence and isError set. now stamps
// claims and results.
ToolResult call(const QString &name, const QJsonObject &arguments, HandoffCaptures &captures,
                const QDateTime &now = QDateTime::currentDateTimeUtc());
// The same, before the text is written.
ToolAnswer answer(const QString &name, const QJsonObject &arguments, HandoffCaptures &captures,
                  const QDateTime &now = QDateTime::currentDateTimeUtc());

// The key under which a read-only call's answer may be kept: calls with the
// same key answer alike while the captures stay the same. Nothing for calls
// that change the captures and for those not worth keeping.
std::optional<QString> readOnlyKey(const QString &name, const QJsonObject &arguments);
// The capture whose brief the call answers with, if any.
std::optional<QUuid> briefCapture(const QString &name, const QJsonObject &arguments);

// A JSON true or false, a number (true unless zero), or one of the texts
// true/yes/1 and false/no/0 in any case with spaces around; else nothing.
std::optional<bool> boolArgument(const QJsonValue &value);

// The summary and the report of one capture; the files they look for go
// into files.
QJsonObject handoffSummary(const BugCapture &capture, const HandoffCaptures &captures,
                           FileChecks &files);
QJsonObject handoffSummary(const CaptureSummary &capture, const HandoffCaptures &captures,
                           FileChecks &files);
QJsonObject reportPayload(const BugCapture &capture, const HandoffCaptures &captures,
                          FileChecks &files);

} // namespace tollix::MCPTools
