#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace tollix::test {

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    struct sigaction ignore
    {};
    ignore.sa_handler = SIG_IGN;
    EXPECT_EQ(sigaction(SIGXFSZ, &ignore, &m_previousAction), 0) << std::strerror(errno);
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &m_previousLimit), 0) << std::strerror(errno);
    rlimit limited = m_previousLimit;
    limited.rlim_cur = rlim_t(bytes);
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0) << std::strerror(errno);
}

FileSizeLimit::~FileSizeLimit()
{
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &m_previousLimit), 0) << std::strerror(errno);
    EXPECT_EQ(sigaction(SIGXFSZ, &m_previousAction, nullptr), 0) << std::strerror(errno);
}

} // namespace tollix::test
