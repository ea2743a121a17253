#pragma once

#include <QtGlobal>

#include <signal.h>
#include <sys/resource.h>

namespace tollix::test {

// While it lives, a write that would take any regular file of this process
// past the given size fails with EFBIG, as on a disk that has just filled up:
// the data up to the limit is written, the rest is refused. SIGXFSZ, which
// would end the process, is ignored meanwhile. Only the soft limit changes,
// so the old one comes back when the object goes.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();

    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previousLimit{};
    struct sigaction m_previousAction
    {};
};

} // namespace tollix::test
