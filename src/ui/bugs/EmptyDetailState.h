#pragma once

#include <QString>

#include <optional>

namespace tollix {

class ActiveRecording;
class AppSettings;
class BugsPort;

// What the Bugs window's detail column says while no capture is selected:
// how to mark bugs while recording, how to start one otherwise, and the
// last recording error in every state.
struct EmptyDetailState
{
    QString headline;
    QString body;
    // "Start Recording…", offered unless a recording runs.
    bool offersStart = true;
    std::optional<QString> error;

    bool operator==(const EmptyDetailState &) const = default;

    static EmptyDetailState of(const ActiveRecording &recording, const AppSettings &settings,
                               const BugsPort &port);
};

} // namespace tollix
