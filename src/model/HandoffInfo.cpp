#include "model/HandoffInfo.h"

#include "model/Hashing.h"
#include "model/JsonCoding.h"

namespace tollix {

namespace {

constexpr EnumText<HandoffInfo::State, 3> stateTexts({{
    {HandoffInfo::State::pending, u"pending"},
    {HandoffInfo::State::claimed, u"claimed"},
    {HandoffInfo::State::done, u"done"},
}});

HandoffInfo::State decodeState(const QJsonValue &value)
{
    return stateTexts.decode(value);
}

namespace Key {
const QString state = QStringLiteral("state");
const QString agent = QStringLiteral("agent");
const QString claimedAt = QStringLiteral("claimedAt");
const QString resolvedAt = QStringLiteral("resolvedAt");
const QString branch = QStringLiteral("branch");
const QString pullRequest = QStringLiteral("pullRequest");
const QString notes = QStringLiteral("notes");
} // namespace Key

} // namespace

QString toText(HandoffInfo::State state)
{
    return stateTexts.text(state);
}

template<> std::optional<HandoffInfo::State> fromText<HandoffInfo::State>(QStringView text)
{
    return stateTexts.value(text);
}

HandoffInfo HandoffInfo::fromJson(const QJsonValue &value)
{
    using namespace json;
    const QJsonObject object = decodeObject(value);
    HandoffInfo handoff;
    handoff.state = required(object, Key::state, decodeState);
    handoff.agent = optional(object, Key::agent, decodeString);
    handoff.claimedAt = optional(object, Key::claimedAt, decodeDate);
    handoff.resolvedAt = optional(object, Key::resolvedAt, decodeDate);
    handoff.branch = optional(object, Key::branch, decodeString);
    handoff.pullRequest = optional(object, Key::pullRequest, decodeString);
    handoff.notes = optional(object, Key::notes, decodeString);
    return handoff;
}

QJsonObject HandoffInfo::toJson() const
{
    QJsonObject object{{Key::state, toText(state)}};
    json::putOptional(object, Key::agent, agent);
    json::putOptional(object, Key::claimedAt, claimedAt, json::encodeDate);
    json::putOptional(object, Key::resolvedAt, resolvedAt, json::encodeDate);
    json::putOptional(object, Key::branch, branch);
    json::putOptional(object, Key::pullRequest, pullRequest);
    json::putOptional(object, Key::notes, notes);
    return object;
}

size_t qHash(const HandoffInfo &handoff, size_t seed)
{
    return hashFields(seed, handoff.state, handoff.agent, handoff.claimedAt, handoff.resolvedAt,
                      handoff.branch, handoff.pullRequest, handoff.notes);
}

} // namespace tollix
