#pragma once

#include "model/EnumText.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tollix {

// The hand-off of a capture to a coding agent. A new record is pending with
// every other field absent.
struct HandoffInfo
{
    enum class State { pending, claimed, done };

    State state = State::pending;
    // Who claimed the capture.
    std::optional<QString> agent;
    std::optional<QDateTime> claimedAt;
    std::optional<QDateTime> resolvedAt;
    // What the agent reported for its fix.
    std::optional<QString> branch;
    std::optional<QString> pullRequest;
    std::optional<QString> notes;

    bool operator==(const HandoffInfo &) const = default;

    // state is required and must be one of the stored texts exactly.
    static HandoffInfo fromJson(const QJsonValue &value);
    QJsonObject toJson() const;
};

QString toText(HandoffInfo::State state);
template<> std::optional<HandoffInfo::State> fromText<HandoffInfo::State>(QStringView text);

size_t qHash(const HandoffInfo &handoff, size_t seed = 0);

} // namespace tollix
