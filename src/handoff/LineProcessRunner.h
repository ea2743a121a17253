#pragma once

#include "handoff/LineProcessRunning.h"

#include <chrono>

namespace tollix {

// Starts each child through the platform's child process runner: in a
// process group of its own without a terminal, behind a guard process that
// ends whatever the child leaves behind, with pipes for its output and no
// other descriptor of the app, read on a thread of its own. The stream ends
// once the child has exited and both pipes are closed, or lingerAfterExit
// after the exit when something still holds a pipe. Stopping sends SIGTERM
// to the child's group and SIGKILL after terminationGrace.
class LineProcessRunner : public LineProcessRunning
{
public:
    struct Timing
    {
        std::chrono::milliseconds lingerAfterExit{2000};
        std::chrono::milliseconds terminationGrace{2000};
    };

    LineProcessRunner() = default;
    explicit LineProcessRunner(Timing timing) : m_timing(timing) {}

    std::shared_ptr<ProcessStream> start(const LineProcessRequest &request) override;

private:
    Timing m_timing;
};

} // namespace tollix
