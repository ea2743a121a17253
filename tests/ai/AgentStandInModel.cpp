#include "AgentStandInModel.h"

#include <QJsonDocument>

namespace tollix::test::StandInModel {

namespace {

QByteArray event(const char *type, QJsonObject data)
{
    data.insert(QStringLiteral("type"), QString::fromUtf8(type));
    return QByteArray("event: ") + type +
           "\ndata: " + QJsonDocument(data).toJson(QJsonDocument::Compact);
}

// The events of one message with one content block.
FakeResponse message(const QJsonObject &block, const QJsonObject &delta, const char *stopReason)
{
    const QJsonObject usage{{"input_tokens", 10}, {"output_tokens", 1}};
    const QJsonObject start{{"id", "msg_standin"},
                            {"type", "message"},
                            {"role", "assistant"},
                            {"model", "stand-in"},
                            {"content", QJsonArray()},
                            {"stop_reason", QJsonValue::Null},
                            {"stop_sequence", QJsonValue::Null},
                            {"usage", usage}};
    return FakeResponse::eventStream({
        event("message_start", {{"message", start}}),
        event("content_block_start", {{"index", 0}, {"content_block", block}}),
        event("content_block_delta", {{"index", 0}, {"delta", delta}}),
        event("content_block_stop", {{"index", 0}}),
        event("message_delta", {{"delta", QJsonObject{{"stop_reason", stopReason},
                                                      {"stop_sequence", QJsonValue::Null}}},
                                {"usage", QJsonObject{{"output_tokens", 20}}}}),
        event("message_stop", {}),
    });
}

// The text of a content value: a string, or the text blocks of an array.
QString textOf(const QJsonValue &content)
{
    if (content.isString())
        return content.toString();
    QStringList parts;
    for (const QJsonValue &block : content.toArray())
        if (block[QStringLiteral("type")] == QStringLiteral("text"))
            parts.append(block[QStringLiteral("text")].toString());
    return parts.join(u'\n');
}

} // namespace

FakeResponse text(const QString &text)
{
    return message(QJsonObject{{"type", "text"}, {"text", ""}},
                   QJsonObject{{"type", "text_delta"}, {"text", text}}, "end_turn");
}

FakeResponse toolCall(const QString &tool, const QJsonObject &input)
{
    return message(QJsonObject{{"type", "tool_use"},
                               {"id", "toolu_standin"},
                               {"name", tool},
                               {"input", QJsonObject()}},
                   QJsonObject{{"type", "input_json_delta"},
                               {"partial_json", QString::fromUtf8(QJsonDocument(input).toJson(
                                                    QJsonDocument::Compact))}},
                   "tool_use");
}

FakeResponse responsesText(const QString &text)
{
    const QJsonObject item{
        {"type", "message"},
        {"role", "assistant"},
        {"id", "msg_standin"},
        {"content", QJsonArray{QJsonObject{{"type", "output_text"}, {"text", text}}}}};
    const QJsonObject usage{{"input_tokens", 10},
                            {"input_tokens_details", QJsonValue::Null},
                            {"output_tokens", 20},
                            {"output_tokens_details", QJsonValue::Null},
                            {"total_tokens", 30}};
    return FakeResponse::eventStream({
        event("response.created", {{"response", QJsonObject{{"id", "resp_standin"}}}}),
        event("response.output_item.done", {{"output_index", 0}, {"item", item}}),
        event("response.completed",
              {{"response", QJsonObject{{"id", "resp_standin"}, {"usage", usage}}}}),
    });
}

QString responsesInputText(const RecordedRequest &request)
{
    QStringList parts;
    for (const QJsonValue &item : body(request)[QStringLiteral("input")].toArray())
        for (const QJsonValue &content : item[QStringLiteral("content")].toArray())
            if (content[QStringLiteral("type")] == QStringLiteral("input_text"))
                parts.append(content[QStringLiteral("text")].toString());
    return parts.join(u'\n');
}

QJsonObject body(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

QStringList toolNames(const RecordedRequest &request)
{
    QStringList names;
    for (const QJsonValue &tool : body(request)[QStringLiteral("tools")].toArray())
        names.append(tool[QStringLiteral("name")].toString());
    return names;
}

QStringList toolResults(const RecordedRequest &request)
{
    QStringList results;
    for (const QJsonValue &message : body(request)[QStringLiteral("messages")].toArray())
        for (const QJsonValue &block : message[QStringLiteral("content")].toArray())
            if (block[QStringLiteral("type")] == QStringLiteral("tool_result"))
                results.append(textOf(block[QStringLiteral("content")]));
    return results;
}

QString userText(const RecordedRequest &request)
{
    QStringList parts;
    for (const QJsonValue &message : body(request)[QStringLiteral("messages")].toArray())
        if (message[QStringLiteral("role")] == QStringLiteral("user"))
            parts.append(textOf(message[QStringLiteral("content")]));
    return parts.join(u'\n');
}

} // namespace tollix::test::StandInModel
