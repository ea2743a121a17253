#pragma once

#include <QByteArray>

#include <optional>

#include <netinet/in.h>
#include <sys/types.h>

// Who is at the other end of a TCP connection on this machine's loopback
// address. Every user of the machine may connect to 127.0.0.1, so a server
// that hands out one user's data asks this before it answers.
namespace tollix::LoopbackPeer {

// The user owning the peer's socket of the accepted connection descriptor;
// nothing when it cannot be found: the peer is not on this machine, it has
// closed its socket already (a closed socket keeps no owner), or the system
// answers neither through socket diagnostics nor /proc/net/tcp. TCP sockets
// carry no peer credentials of their own (SO_PEERCRED is for local sockets),
// so the peer's socket is looked up by the connection's two addresses.
std::optional<uid_t> owner(int socketDescriptor);

// The same for a server that asks about every connection it accepts: keeps
// its channel to the kernel's socket diagnostics open. Used on one thread.
class Finder
{
public:
    Finder();
    Finder(const Finder &) = delete;
    Finder &operator=(const Finder &) = delete;
    ~Finder();

    std::optional<uid_t> owner(int socketDescriptor) const;
    // The same from the connection's two addresses, as accept gave them.
    std::optional<uid_t> owner(const sockaddr_in &peer, const sockaddr_in &local) const;

private:
    int m_diagnostics;
};

// The owner of the socket bound to localPort whose peer is remotePort, both
// on 127.0.0.1, read from a /proc/net/tcp table; nothing for a closed one.
std::optional<uid_t> ownerInTable(const QByteArray &table, quint16 localPort, quint16 remotePort);

} // namespace tollix::LoopbackPeer
