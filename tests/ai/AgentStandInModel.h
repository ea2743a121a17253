#pragma once

#include "support/FakeResponse.h"
#include "support/RecordedRequest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tollix::test {

// Just enough of the Anthropic Messages API and of the OpenAI Responses API,
// as streamed server-sent events, to drive a real coding-agent tool from a
// loopback FakeHttpServer.
namespace StandInModel {

// One streamed assistant message whose only content is text.
FakeResponse text(const QString &text);
// One streamed assistant message that calls tool with input.
FakeResponse toolCall(const QString &tool, const QJsonObject &input);

// One streamed response of the Responses API whose only output is text.
FakeResponse responsesText(const QString &text);
// Every input text of a Responses API request, joined.
QString responsesInputText(const RecordedRequest &request);

// The request's body as a JSON object.
QJsonObject body(const RecordedRequest &request);
// The names of the tools the request offers the model.
QStringList toolNames(const RecordedRequest &request);
// The text of every tool result the request carries back to the model.
QStringList toolResults(const RecordedRequest &request);
// Everything the user said in the request, joined.
QString userText(const RecordedRequest &request);

} // namespace StandInModel

} // namespace tollix::test
