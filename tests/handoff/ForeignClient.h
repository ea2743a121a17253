#pragma once

#include <QByteArray>

#include <sys/types.h>

namespace tollix::test {

// A loopback connection made by a child process under another user's ids
// (setting them takes root): it connects to port, sends its request, says
// so, and keeps its socket open until closed. The child calls nothing but
// system calls between fork and exit, as a child of a process with threads
// must.
class ForeignClient
{
public:
    // The ids of the user "nobody", or nothing when there is none.
    struct Ids
    {
        uid_t user;
        gid_t group;
    };
    static bool canRunAsNobody(Ids &ids);

    ForeignClient(Ids ids, int port, const QByteArray &request);
    ForeignClient(const ForeignClient &) = delete;
    ForeignClient &operator=(const ForeignClient &) = delete;
    // Closes the connection if it is still open.
    ~ForeignClient();

    // Whether the child has connected and sent its request, waiting for it
    // to tell (or to end without having done so).
    bool sent() const { return m_sent; }
    // Closes the child's socket and waits for the child to end.
    void close();

private:
    pid_t m_child = -1;
    int m_release = -1;
    bool m_sent = false;
};

} // namespace tollix::test
