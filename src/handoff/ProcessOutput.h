#pragma once

#include <QString>

namespace tollix {

// One item of a child's output: a line of standard output or standard error
// (without its line end), or the exit status, which always comes last.
struct ProcessOutput
{
    enum class Kind { standardOutput, standardError, exited };

    Kind kind = Kind::standardOutput;
    QString line;
    // The exit code, or the number of the signal that ended the child.
    int status = 0;

    static ProcessOutput output(QString line) { return {Kind::standardOutput, std::move(line), 0}; }
    static ProcessOutput error(QString line) { return {Kind::standardError, std::move(line), 0}; }
    static ProcessOutput exit(int status) { return {Kind::exited, {}, status}; }

    bool operator==(const ProcessOutput &) const = default;
};

} // namespace tollix
