#include "handoff/LoopbackPeer.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tollix::LoopbackPeer {

namespace {

int openDiagnostics()
{
    return ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
}

// Asks the kernel for the one socket with the peer's address as its source
// and ours as its destination: the peer's own end of the connection. The
// kernel answers each request at once, found or not, so the channel can
// serve the next one. A peer that has closed its end has no owner left to
// find; its process may have been anybody's.
struct DiagnosticsAnswer
{
    // The kernel knew the peer's socket: nothing else can tell more.
    bool found = false;
    std::optional<uid_t> owner;
};

DiagnosticsAnswer askDiagnostics(int fd, const sockaddr_in &peer, const sockaddr_in &local)
{
    if (fd < 0)
        return {};
    struct Request
    {
        nlmsghdr header;
        inet_diag_req_v2 body;
    } request;
    std::memset(&request, 0, sizeof request);
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.body.sdiag_family = AF_INET;
    request.body.sdiag_protocol = IPPROTO_TCP;
    request.body.idiag_states = ~0U;
    request.body.id.idiag_sport = peer.sin_port;
    request.body.id.idiag_dport = local.sin_port;
    request.body.id.idiag_src[0] = peer.sin_addr.s_addr;
    request.body.id.idiag_dst[0] = local.sin_addr.s_addr;
    request.body.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    request.body.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;

    DiagnosticsAnswer answer;
    sockaddr_nl kernel;
    std::memset(&kernel, 0, sizeof kernel);
    kernel.nl_family = AF_NETLINK;
    if (::sendto(fd, &request, sizeof request, 0, reinterpret_cast<sockaddr *>(&kernel),
                 sizeof kernel) == static_cast<ssize_t>(sizeof request)) {
        alignas(nlmsghdr) char buffer[8192];
        const ssize_t length = ::recv(fd, buffer, sizeof buffer, 0);
        if (length > 0) {
            auto *header = reinterpret_cast<nlmsghdr *>(buffer);
            auto remaining = static_cast<unsigned int>(length);
            if (NLMSG_OK(header, remaining) && header->nlmsg_type == SOCK_DIAG_BY_FAMILY) {
                const auto *message = static_cast<const inet_diag_msg *>(NLMSG_DATA(header));
                answer.found = true;
                // A socket its process has closed has no inode left, and the
                // kernel names user 0 as its owner, whoever made it.
                if (message->idiag_inode != 0)
                    answer.owner = message->idiag_uid;
            }
        }
    }
    return answer;
}

std::optional<uid_t> ownerOf(int diagnostics, const sockaddr_in &peer, const sockaddr_in &local)
{
    if (peer.sin_family != AF_INET || local.sin_family != AF_INET)
        return std::nullopt;
    if (const DiagnosticsAnswer answer = askDiagnostics(diagnostics, peer, local); answer.found)
        return answer.owner;
    if (peer.sin_addr.s_addr != htonl(INADDR_LOOPBACK) ||
        local.sin_addr.s_addr != htonl(INADDR_LOOPBACK))
        return std::nullopt;
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ownerInTable(table.readAll(), ntohs(peer.sin_port), ntohs(local.sin_port));
}

std::optional<uid_t> ownerThrough(int diagnostics, int socketDescriptor)
{
    sockaddr_in peer, local;
    socklen_t peerLength = sizeof peer, localLength = sizeof local;
    if (::getpeername(socketDescriptor, reinterpret_cast<sockaddr *>(&peer), &peerLength) != 0 ||
        ::getsockname(socketDescriptor, reinterpret_cast<sockaddr *>(&local), &localLength) != 0)
        return std::nullopt;
    return ownerOf(diagnostics, peer, local);
}

} // namespace

std::optional<uid_t> ownerInTable(const QByteArray &table, quint16 localPort, quint16 remotePort)
{
    // "0100007F:1F95": the address in the kernel's byte order, then the port.
    const QByteArray local =
        "0100007F:" + QByteArray::number(localPort, 16).toUpper().rightJustified(4, '0');
    const QByteArray remote =
        "0100007F:" + QByteArray::number(remotePort, 16).toUpper().rightJustified(4, '0');
    const QList<QByteArray> lines = table.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout
        // inode ...; a closed socket has inode 0 and names user 0.
        if (fields.size() < 10 || fields[1] != local || fields[2] != remote || fields[9] == "0")
            continue;
        bool ok = false;
        const uint uid = fields[7].toUInt(&ok);
        if (ok)
            return static_cast<uid_t>(uid);
    }
    return std::nullopt;
}

std::optional<uid_t> owner(int socketDescriptor)
{
    const int diagnostics = openDiagnostics();
    const auto found = ownerThrough(diagnostics, socketDescriptor);
    if (diagnostics >= 0)
        ::close(diagnostics);
    return found;
}

Finder::Finder() : m_diagnostics(openDiagnostics()) {}

Finder::~Finder()
{
    if (m_diagnostics >= 0)
        ::close(m_diagnostics);
}

std::optional<uid_t> Finder::owner(int socketDescriptor) const
{
    return ownerThrough(m_diagnostics, socketDescriptor);
}

std::optional<uid_t> Finder::owner(const sockaddr_in &peer, const sockaddr_in &local) const
{
    return ownerOf(m_diagnostics, peer, local);
}

} // namespace tollix::LoopbackPeer
