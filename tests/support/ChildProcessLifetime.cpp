#include "support/ChildProcessLifetime.h"

#include <sys/prctl.h>
#include <unistd.h>

namespace tollix::test {

void endWithTheTest(QProcess &process, int signal)
{
    const pid_t parent = getpid();
    process.setChildProcessModifier([parent, signal] {
        prctl(PR_SET_PDEATHSIG, signal);
        // The test may have ended between the fork and the line above.
        if (getppid() != parent)
            _exit(1);
    });
}

} // namespace tollix::test
