#include "handoff/ForeignClient.h"

#include <cerrno>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tollix::test {

bool ForeignClient::canRunAsNobody(Ids &ids)
{
    const passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        return false;
    ids = {nobody->pw_uid, nobody->pw_gid};
    return true;
}

ForeignClient::ForeignClient(Ids ids, int port, const QByteArray &request)
{
    int told[2], release[2];
    if (::pipe2(told, O_CLOEXEC) != 0)
        return;
    if (::pipe2(release, O_CLOEXEC) != 0) {
        ::close(told[0]);
        ::close(told[1]);
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const char *bytes = request.constData();
    const size_t size = static_cast<size_t>(request.size());

    m_child = ::fork();
    if (m_child == 0) {
        ::close(told[0]);
        ::close(release[1]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(ids.group) != 0 || ::setuid(ids.user) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address))
            ::_exit(3);
        for (size_t sent = 0; sent < size;) {
            const ssize_t count = ::send(fd, bytes + sent, size - sent, MSG_NOSIGNAL);
            if (count <= 0)
                ::_exit(4);
            sent += size_t(count);
        }
        const char done = 1;
        if (::write(told[1], &done, 1) != 1)
            ::_exit(5);
        char ignored;
        while (::read(release[0], &ignored, 1) < 0 && errno == EINTR) {
        }
        ::close(fd);
        ::_exit(0);
    }
    ::close(told[1]);
    ::close(release[0]);
    m_release = release[1];
    if (m_child > 0) {
        char done = 0;
        ssize_t count;
        while ((count = ::read(told[0], &done, 1)) < 0 && errno == EINTR) {
        }
        m_sent = count == 1;
    } else {
        ::close(m_release);
        m_release = -1;
    }
    ::close(told[0]);
}

ForeignClient::~ForeignClient()
{
    close();
}

void ForeignClient::close()
{
    if (m_release >= 0) {
        ::close(m_release);
        m_release = -1;
    }
    if (m_child > 0) {
        int status = 0;
        while (::waitpid(m_child, &status, 0) < 0 && errno == EINTR) {
        }
        m_child = -1;
    }
}

} // namespace tollix::test
