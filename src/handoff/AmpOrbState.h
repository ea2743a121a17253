#pragma once

#include <QString>

namespace tollix {

// Where one Amp run stands. finished and failed are final.
struct AmpOrbState
{
    enum class Kind { starting, running, finished, failed };

    Kind kind = Kind::starting;
    // running: the thread's address; finished: the pull request's, or empty
    // when none was reported.
    QString url;
    // failed: why, for the user.
    QString message;

    static AmpOrbState starting() { return {}; }
    static AmpOrbState running(QString threadURL)
    {
        return {Kind::running, std::move(threadURL), {}};
    }
    static AmpOrbState finished(QString pullRequestURL)
    {
        return {Kind::finished, std::move(pullRequestURL), {}};
    }
    static AmpOrbState failed(QString message) { return {Kind::failed, {}, std::move(message)}; }

    bool isFinal() const { return kind == Kind::finished || kind == Kind::failed; }
    bool operator==(const AmpOrbState &) const = default;
};

// One thing that happened in an Amp run.
struct AmpOrbEvent
{
    enum class Kind { state, json, output, standardError, pullRequest };

    Kind kind = Kind::state;
    AmpOrbState state;
    // json, output, standardError: the line as received; pullRequest: its
    // address.
    QString text;

    static AmpOrbEvent stateChange(AmpOrbState state)
    {
        return {Kind::state, std::move(state), {}};
    }
    static AmpOrbEvent line(Kind kind, QString text) { return {kind, {}, std::move(text)}; }

    bool operator==(const AmpOrbEvent &) const = default;
};

} // namespace tollix
